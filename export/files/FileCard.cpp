#include "export/files/FileCard.h"

#include "database/ClientDataSet.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"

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

std::vector<SumStatement> SumStatements(const FileCard& card, const Period& period,
                                        const EntityClause& entities) {
    std::vector<SumStatement> statements;
    if (card.sums.fixed != nullptr)
        statements.push_back(card.sums.fixed(entities));
    const std::string clause = entities.For("E.EMPRESA");
    for (const MovementSum& sum : card.sums.movements)
        statements.push_back(
            movement::SumsStatement({*sum.table, sum.span, card.sums.items, card.sums.keys,
                                     std::string(card.sums.condition), sum.month1, sum.month2},
                                    period, clause));
    return statements;
}

std::vector<std::string_view> SumKeyNames(const FileCard& card) {
    std::vector<std::string_view> keys;
    for (const movement::Key& key : card.sums.keys)
        keys.push_back(key.name);
    return keys;
}

LineSums ReadLineSums(const FileCard& card, TSQLClientDataSet& cds, const Period& period,
                      const EntityClause& entities) {
    if (!card.HasSums())
        return {};
    LineSums sums(SumKeyNames(card));
    for (const SumStatement& statement : SumStatements(card, period, entities)) {
        cds.Close();
        cds.CommandText = statement.sql;
        cds.Open();
        sums.Add(cds, statement.columns);
        cds.Close();
    }
    return sums;
}

} // namespace lrf
