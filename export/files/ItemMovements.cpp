#include "export/files/ItemMovements.h"

#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"
#include "settings/Join.h"

#include <algorithm>
#include <utility>

namespace lrf {

namespace {

std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

ItemMovements::ItemMovements(TCRSQLConnection& connection, std::span<const Period> periods)
    : connection_(connection), periods_(periods.begin(), periods.end()) {}

// The same rows a card's statement of sums groups per key, before the grouping: the movements up to the
// last period's end, per FICHA and month.
const std::unordered_map<std::string, ItemMovements::Months>& ItemMovements::Table(const movement::Table& t) {
    if (const auto known = tables_.find(&t); known != tables_.end())
        return known->second;
    // Kept only once read whole: a failed read is read again, never taken for a table without movements.
    std::unordered_map<std::string, Months> byItem;
    if (periods_.empty())
        return tables_[&t];
    const PeriodTexts first(*std::ranges::min_element(periods_, {}, &Period::month1Start));
    const PeriodTexts last(*std::ranges::max_element(periods_, {}, &Period::month2End));
    const std::string month = Join({"CASE WHEN ", t.date, "<'", first.month1Start,
                                    "' THEN 0 ELSE EXTRACT(MONTH FROM ", t.date, ") END"});
    TSQLClientDataSet rows(&connection_);
    rows.CommandText =
        Join({"SELECT ", t.ficha, " AS FICHA, ", month, " AS MES, SUM(", t.amount, ") AS V FROM ", t.from,
              " WHERE ", t.date, "<='", last.month2End, "' GROUP BY ", t.ficha, ", ", month});
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const TField item = rows.FieldByName("FICHA");
        const std::int64_t m = rows.FieldByName("MES").AsInteger();
        if (item.IsNull() || m < 0 || m > 12)
            continue;
        byItem[Trimmed(item.AsString())][static_cast<std::size_t>(m)] += rows.FieldByName("V").AsCurrency();
    }
    rows.Close();
    return tables_[&t] = std::move(byItem);
}

std::vector<LineSums> ItemMovements::SumsOf(const FileCard& card, std::span<const Period> periods,
                                            const EntityClause& entities) {
    if (!card.HasSums())
        return std::vector<LineSums>(periods.size());
    std::vector<LineSums> sums(periods.size(), LineSums(SumKeyNames(card)));
    // Every column a line may look up is the sums', whether any item has movements or not.
    for (LineSums& period : sums)
        for (const MovementSum& sum : card.sums.movements)
            period.AddColumns(std::array{sum.month1, sum.month2});
    if (card.sums.fixed != nullptr) {
        const SumStatement fixed = card.sums.fixed(entities);
        TSQLClientDataSet rows(&connection_);
        rows.CommandText = fixed.sql;
        rows.Open();
        for (LineSums& period : sums)
            period.Add(rows, fixed.columns);
        rows.Close();
    }
    if (card.sums.movements.empty())
        return sums;
    // The items as the statements join them: each row of the item table that meets the condition, with
    // its key; an item that comes twice counts twice, as in the join.
    std::string columns;
    for (const movement::Key& key : card.sums.keys)
        columns += Join({", ", key.expression, " AS ", key.name});
    TSQLClientDataSet items(&connection_);
    items.CommandText = Join({"SELECT E.FICHA AS ITEM_FICHA", columns, " FROM ", card.sums.items, " E WHERE ",
                              card.sums.condition, entities.For("E.EMPRESA")});
    items.Open();
    std::vector<const std::unordered_map<std::string, Months>*> tables;
    for (const MovementSum& sum : card.sums.movements)
        tables.push_back(&Table(*sum.table));
    const LineSums keys(SumKeyNames(card));
    std::string key;
    for (items.First(); !items.Eof(); items.Next()) {
        if (!keys.KeyOf(items, key))
            continue; // a NULL key groups apart, and no line looks it up
        const std::string item = Trimmed(items.FieldByName("ITEM_FICHA").AsString());
        for (std::size_t s = 0; s < card.sums.movements.size(); ++s) {
            const MovementSum& sum = card.sums.movements[s];
            const auto found = tables[s]->find(item);
            if (found == tables[s]->end())
                continue;
            const Months& months = found->second;
            const auto upTo = [&](int month) {
                Currency total;
                for (int m = 0; m <= month; ++m)
                    total += months[static_cast<std::size_t>(m)];
                return total;
            };
            for (std::size_t p = 0; p < periods.size(); ++p) {
                const int m1 = periods[p].month1Start.month(), m2 = periods[p].month2Start.month();
                const bool toEnd = sum.span == movement::Span::UpToMonthEnd;
                const Currency amounts[] = {toEnd ? upTo(m1) : months[static_cast<std::size_t>(m1)],
                                            toEnd ? upTo(m2) : months[static_cast<std::size_t>(m2)]};
                const std::string_view names[] = {sum.month1, sum.month2};
                sums[p].Add(key, names, amounts);
            }
        }
    }
    items.Close();
    return sums;
}

} // namespace lrf
