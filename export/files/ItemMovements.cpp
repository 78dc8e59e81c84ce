#include "export/files/ItemMovements.h"

#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"
#include "export/files/OutputFiles.h"
#include "settings/Join.h"

#include <QDate>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace lrf {

namespace {

std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A table some card sums up to a month's end (the changes that update a budget) is read from its start;
// the others only from the first month asked for.
bool ReadFromStart(const movement::Table& table) {
    for (const OutputFile& file : kOutputFiles) {
        if (file.card == nullptr)
            continue;
        for (const MovementSum& sum : file.card->sums.movements)
            if (sum.table == &table && sum.span == movement::Span::UpToMonthEnd)
                return true;
    }
    return false;
}

// Movements up to `end` per FICHA and month, all before `first` in month 0: the small tables of changes.
std::string FromStartSql(const movement::Table& t, const QDate& first, const QDate& end) {
    const std::string month = Join({"CASE WHEN ", t.date, "<'", SqlDateText(first),
                                    "' THEN 0 ELSE EXTRACT(MONTH FROM ", t.date, ") END"});
    return Join({"SELECT ", t.ficha, " AS FICHA, ", month, " AS MES, SUM(", t.amount,
                 ") AS V, COUNT(*) AS N FROM ", t.from, " WHERE ", t.date, "<='", SqlDateText(end),
                 "' GROUP BY ", t.ficha, ", ", month});
}

// One month's movements per FICHA. A month at a time, the engine sorts one month's rows by item, a small
// sort, where the whole year grouped by item and month would sort every row of the year at once. The
// month is taken from the dates too, so that dates the database cannot read as dates fail the reading
// instead of comparing as text.
std::string MonthSql(const movement::Table& t, const QDate& month) {
    return Join({"SELECT ", t.ficha, " AS FICHA, MIN(EXTRACT(MONTH FROM ", t.date, ")) AS MES, SUM(",
                 t.amount, ") AS V, COUNT(*) AS N FROM ", t.from, " WHERE ", t.date, ">='",
                 SqlDateText(month), "' AND ", t.date, "<='", SqlDateText(month.addMonths(1).addDays(-1)),
                 "' GROUP BY ", t.ficha});
}

} // namespace

Currency ItemMovements::Item::Between(std::size_t from, std::size_t to) const {
    Currency total;
    for (std::size_t m = from; m <= to && m < amounts.size(); ++m)
        total += amounts[m];
    return total;
}

const ItemMovements::Item* ItemMovements::Find(const ByItem& table, const TField& ficha) {
    if (ficha.IsNull())
        return nullptr;
    const auto found = table.find(Trimmed(ficha.AsString()));
    return found == table.end() ? nullptr : &found->second;
}

std::vector<std::string> ItemMovements::Statements(const movement::Table& table, const QDate& first,
                                                   const QDate& last) {
    if (ReadFromStart(table))
        return {FromStartSql(table, first, last)};
    std::vector<std::string> months;
    for (QDate month = first; month <= last; month = month.addMonths(1))
        months.push_back(MonthSql(table, month));
    return months;
}

ItemMovements::ItemMovements(TCRSQLConnection& connection, std::span<const Period> periods)
    : connection_(connection) {
    if (periods.empty())
        return;
    first_ = std::ranges::min_element(periods, {}, &Period::month1Start)->month1Start;
    last_ = std::ranges::max_element(periods, {}, &Period::month2End)->month2End;
}

bool ItemMovements::Covers(const Period& period) const {
    return first_.isValid() && period.month1Start >= first_ && period.month2End <= last_ &&
           period.month1Start.year() == first_.year();
}

const ItemMovements::ByItem& ItemMovements::Table(const movement::Table& t) {
    if (const auto known = tables_.find(&t); known != tables_.end())
        return known->second;
    // Kept only once read whole: a failed read is read again, never taken for a table without movements.
    ByItem byItem;
    if (!first_.isValid())
        return tables_[&t];
    TSQLClientDataSet rows(&connection_);
    for (const std::string& statement : Statements(t, first_, last_)) {
        rows.CommandText = statement;
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const TField item = rows.FieldByName("FICHA");
            const std::int64_t m = rows.FieldByName("MES").AsInteger();
            if (item.IsNull() || m < 0 || m > 12)
                continue;
            Item& moved = byItem[Trimmed(item.AsString())];
            moved.amounts[static_cast<std::size_t>(m)] += rows.FieldByName("V").AsCurrency();
            moved.postings[static_cast<std::size_t>(m)] += rows.FieldByName("N").AsInteger();
        }
        rows.Close();
    }
    return tables_[&t] = std::move(byItem);
}

std::vector<LineSums> ItemMovements::SumsOf(const FileCard& card, std::span<const Period> periods,
                                            const EntityClause& entities) {
    if (!card.HasSums())
        return std::vector<LineSums>(periods.size());
    if (!card.sums.movements.empty() &&
        !std::ranges::all_of(periods, [&](const Period& p) { return Covers(p); }))
        throw std::logic_error("a bimester outside the movements read");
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
    std::vector<const ByItem*> tables;
    for (const MovementSum& sum : card.sums.movements)
        tables.push_back(&Table(*sum.table));
    const LineSums keys(SumKeyNames(card));
    std::string key;
    for (items.First(); !items.Eof(); items.Next()) {
        if (!keys.KeyOf(items, key))
            continue; // a NULL key groups apart, and no line looks it up
        const TField item = items.FieldByName("ITEM_FICHA");
        for (std::size_t s = 0; s < card.sums.movements.size(); ++s) {
            const MovementSum& sum = card.sums.movements[s];
            const Item* moved = Find(*tables[s], item);
            if (moved == nullptr)
                continue;
            const auto month = [&](int m, bool upTo) {
                const auto at = static_cast<std::size_t>(m);
                return upTo ? moved->Between(0, at) : moved->amounts[at];
            };
            for (std::size_t p = 0; p < periods.size(); ++p) {
                const int m1 = periods[p].month1Start.month(), m2 = periods[p].month2Start.month();
                const bool toEnd = sum.span == movement::Span::UpToMonthEnd;
                const Currency amounts[] = {month(m1, toEnd), month(m2, toEnd)};
                const std::string_view names[] = {sum.month1, sum.month2};
                sums[p].Add(key, names, amounts);
            }
        }
    }
    items.Close();
    return sums;
}

} // namespace lrf
