/*
 * Reads the entities of TABEMPRESA, formats their codes for display and builds the SQL clause that
 * limits a query to the ticked entities. ReadEntityList scans the rows twice: once for the widest
 * code and once to fill the list, so every code can be padded to one width. EntitiesOfCodes maps
 * codes given from elsewhere onto the list's entities.
 */
#include "export/base/EntityFilter.h"

#include "database/ClientDataSet.h"
#include "export/base/Windows1252.h"

#include <algorithm>

namespace lrf {

std::string EntityCodeText(const Entity& entity, std::size_t width) {
    if (!entity.code)
        return std::string(width, ' ');
    const std::int64_t code = *entity.code;
    const bool negative = code < 0;
    // Negating code+1 and then adding 1 avoids overflow for the smallest int64, whose magnitude
    // fits only in the unsigned type.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(code + 1)) + 1 : static_cast<std::uint64_t>(code);
    std::string digits = std::to_string(magnitude);
    // The sign takes one of the width's characters: at width 3, code -7 gives "-07" and code 7
    // gives "007"; a code longer than the width is not cut.
    const std::size_t digitWidth = negative && width > 0 ? width - 1 : width;
    if (digits.size() < digitWidth)
        digits.insert(0, digitWidth - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string EntityLine(const Entity& entity, std::size_t width) {
    return EntityCodeText(entity, width) + " - " + entity.name;
}

EntityClause::EntityClause(const std::vector<Entity>& ticked) {
    codes_.reserve(ticked.size());
    for (const Entity& entity : ticked)
        codes_.push_back(entity.code);
}

std::string EntityClause::For(std::string_view columnReference) const {
    if (codes_.empty())
        return {};
    std::string clause = " and (";
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        if (i > 0)
            clause += " or ";
        clause += "  ";
        clause += columnReference;
        // An entity without a code matches rows whose column is NULL. Codes are written as plain
        // integers, so no quoting is needed.
        clause += codes_[i] ? " = " + std::to_string(*codes_[i]) : std::string(" IS NULL");
    }
    return clause + ")";
}

std::optional<std::int64_t> EntitiesOfCodes(const EntityList& list, const std::vector<std::int64_t>& codes,
                                            std::vector<Entity>& chosen) {
    chosen.clear();
    // Every requested code must exist before anything is chosen: with codes {1, 9} and no entity
    // 9, the function returns 9 and chosen stays empty.
    for (const std::int64_t wanted : codes)
        if (std::ranges::none_of(list.entities, [&](const Entity& entity) { return entity.code == wanted; }))
            return wanted;
    // Walking the list rather than the codes keeps the list's order, and a code repeated in the
    // request adds its entity only once.
    for (const Entity& entity : list.entities)
        if (entity.code && std::ranges::find(codes, *entity.code) != codes.end())
            chosen.push_back(entity);
    return std::nullopt;
}

EntityList ReadEntityList(TSQLClientDataSet& cds) {
    cds.Close();
    cds.CommandText = "SELECT * FROM TABEMPRESA ORDER BY EMPRESA ASCENDING";
    cds.Open();

    EntityList list;
    for (cds.First(); !cds.Eof(); cds.Next())
        list.codeWidth = std::max(list.codeWidth, cds.FieldByName("EMPRESA").AsString().size());
    // RecordCount is used only to reserve space; the loop decides how many entities are added.
    list.entities.reserve(cds.RecordCount());
    for (cds.First(); !cds.Eof(); cds.Next()) {
        const TField code = cds.FieldByName("EMPRESA");
        Entity& entity = list.entities.emplace_back();
        if (!code.IsNull())
            entity.code = code.AsInteger();
        entity.name = FromWindows1252(cds.FieldByName("NOME").AsString()).toStdString();
    }
    // Leaves the data set open and on its first row for the caller.
    cds.First();
    return list;
}

} // namespace lrf
