#include "export/files/FileCard.h"

#include "database/ClientDataSet.h"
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

LineSums ReadLineSums(const FileCard& card, TSQLClientDataSet& cds, const Period& period,
                      const EntityClause& entities) {
    if (card.buildSums == nullptr)
        return {};
    LineSums sums(card.sumKeys);
    for (const SumStatement& statement : card.buildSums(period, entities)) {
        cds.Close();
        cds.CommandText = statement.sql;
        cds.Open();
        sums.Add(cds, statement.columns);
        cds.Close();
    }
    return sums;
}

} // namespace lrf
