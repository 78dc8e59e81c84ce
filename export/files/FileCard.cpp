#include "export/files/FileCard.h"

#include "database/ClientDataSet.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"

#include <utility>

namespace lrf {

FileLine WriteLine(const FileLayout& layout, const TSQLClientDataSet& record,
                   const RegionalSettings& regional, const LineSums& sums) {
    LineBuilder line;
    for (std::size_t i = 0; i < layout.FieldCount(); ++i) {
        const Field& field = layout.fields[i];
        if (field.kind == FieldKind::Key) {
            const std::string text = record.FieldByName(field.column).AsString();
            line.Field(field.form == KeyForm::RevenueCode ? RevenueCodeText(text) : text);
            continue;
        }
        Currency amount = sums.Of(record, field.column);
        if (!field.base.empty())
            amount = sums.Of(record, field.base) + amount;
        line.Field(MoneyText(field.negated ? -amount : amount, regional));
    }
    return line.Take();
}

std::vector<SumStatement> SumStatements(const FileCard& card, std::span<const Period> periods,
                                        const EntityClause& entities) {
    std::vector<SumStatement> statements;
    if (card.sums.fixed != nullptr)
        statements.push_back(card.sums.fixed(entities));
    const std::string clause = entities.For("E.EMPRESA");
    for (const MovementSum& sum : card.sums.movements)
        statements.push_back(
            movement::SumsStatement({*sum.table, sum.span, card.sums.items, card.sums.keys,
                                     std::string(card.sums.condition), sum.month1, sum.month2},
                                    periods, clause));
    return statements;
}

std::vector<LineSums> ReadLineSums(const FileCard& card, TSQLClientDataSet& cds,
                                   std::span<const Period> periods, const EntityClause& entities) {
    if (!card.HasSums() || periods.empty())
        return std::vector<LineSums>(periods.size());
    std::vector<std::string_view> keys;
    for (const movement::Key& key : card.sums.keys)
        keys.push_back(key.name);
    std::vector<LineSums> sums(periods.size(), LineSums(keys));
    for (const SumStatement& statement : SumStatements(card, periods, entities)) {
        cds.Close();
        cds.CommandText = statement.sql;
        cds.Open();
        for (std::size_t p = 0; p < periods.size(); ++p) {
            if (statement.rows == SumStatement::Rows::PerMonth)
                sums[p].AddMonths(cds, statement, periods[p].month1Start.month(),
                                  periods[p].month2Start.month());
            else
                sums[p].Add(cds, statement.columns);
        }
        cds.Close();
    }
    return sums;
}

LineSums ReadLineSums(const FileCard& card, TSQLClientDataSet& cds, const Period& period,
                      const EntityClause& entities) {
    return std::move(ReadLineSums(card, cds, std::span(&period, 1), entities).front());
}

} // namespace lrf
