/*
 * Writes one file line from a card's layout and the dataset's current record. Key fields take the
 * record's text, and amounts come from the line's sums, formatted for the regional settings.
 */
#include "export/files/FileCard.h"

#include "database/ClientDataSet.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"

namespace lrf {

FileLine WriteLine(const FileLayout& layout, const TSQLClientDataSet& record,
                   const RegionalSettings& regional, const LineSums& sums) {
    LineBuilder line;
    // FieldCount stops at the first field without a name, so the unused slots of the eight are
    // never written.
    for (std::size_t i = 0; i < layout.FieldCount(); ++i) {
        const Field& field = layout.fields[i];
        if (field.kind == FieldKind::Key) {
            const std::string text = record.FieldByName(field.column).AsString();
            line.Field(field.form == KeyForm::RevenueCode ? RevenueCodeText(text) : text);
            continue;
        }
        Currency amount = sums.Of(record, field.column);
        // An updated amount is its base plus the column, for example DOTAC 1000 plus ATU_MES1 -50,
        // written as 950.
        if (!field.base.empty())
            amount = sums.Of(record, field.base) + amount;
        line.Field(MoneyText(field.negated ? -amount : amount, regional));
    }
    return line.Take();
}

std::vector<std::string_view> SumKeyNames(const FileCard& card) {
    std::vector<std::string_view> keys;
    for (const movement::Key& key : card.sums.keys)
        keys.push_back(key.name);
    return keys;
}

} // namespace lrf
