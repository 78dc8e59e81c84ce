/*
 * LineSums keeps, for each key, one row of Currency sums, with a slot for every column it has been
 * told of. A key is built from a record's key columns, each trimmed of trailing blanks and ended
 * by '\0'. PlacesOf maps column names, upper-cased, to slots in columns_ and appends new ones. The
 * two Add overloads use it to fold dataset rows or given amounts into sums_, and Of reads a line's
 * amount back. A row made before a column was added is shorter than columns_, which Of checks.
 */
#include "export/files/LineSums.h"

#include "database/ClientDataSet.h"

#include <algorithm>
#include <string>
#include <utility>

namespace lrf {

namespace {

// Upper-cases ASCII letters only, by subtracting 32 from 'a'..'z': "rea_mes1" gives "REA_MES1".
std::string Upper(std::string_view name) {
    std::string text(name);
    std::ranges::transform(text, text.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return text;
}

} // namespace

bool LineSums::KeyOf(const TSQLClientDataSet& record, std::string& key) const {
    key.clear();
    for (std::string_view name : keys_) {
        const TField field = record.FieldByName(name);
        if (field.IsNull())
            return false;
        std::string text = field.AsString();
        // find_last_not_of returns npos for an all-blank value, and npos + 1 wraps to 0, so the
        // whole text is erased. "AB  " becomes "AB".
        text.erase(text.find_last_not_of(' ') + 1);
        key += text;
        // The separator keeps ("A","BC") and ("AB","C") from making the same key.
        key += '\0';
    }
    return true;
}

std::vector<std::size_t> LineSums::PlacesOf(std::span<const std::string_view> columns) {
    std::vector<std::size_t> places;
    for (std::string_view column : columns) {
        const std::string name = Upper(column);
        auto found = std::ranges::find(columns_, name);
        // The slot is taken before the push, so for a new name found == end() and the difference
        // is the index that name is about to get.
        places.push_back(static_cast<std::size_t>(found - columns_.begin()));
        if (found == columns_.end())
            columns_.push_back(name);
    }
    return places;
}

void LineSums::Add(TSQLClientDataSet& sums, std::span<const std::string_view> columns) {
    const std::vector<std::size_t> places = PlacesOf(columns);
    std::string key;
    for (sums.First(); !sums.Eof(); sums.Next()) {
        if (!KeyOf(sums, key))
            continue;
        std::vector<Currency>& row = sums_[key];
        // Grows a row made before later columns were added. Growing it never drops slots it
        // already has.
        row.resize(columns_.size());
        for (std::size_t i = 0; i < columns.size(); ++i)
            row[places[i]] += sums.FieldByName(columns[i]).AsCurrency();
    }
}

void LineSums::Add(const std::string& key, std::span<const std::string_view> columns,
                   std::span<const Currency> amounts) {
    const std::vector<std::size_t> places = PlacesOf(columns);
    std::vector<Currency>& row = sums_[key];
    row.resize(columns_.size());
    for (std::size_t i = 0; i < columns.size() && i < amounts.size(); ++i)
        row[places[i]] += amounts[i];
}

Currency LineSums::Of(const TSQLClientDataSet& record, std::string_view column) const {
    if (keys_.empty())
        return record.FieldByName(column).AsCurrency();
    // The lookup is upper-cased, so column names match in any letter case.
    const auto slot = std::ranges::find(columns_, Upper(column));
    if (slot == columns_.end())
        return record.FieldByName(column).AsCurrency();
    std::string key;
    if (!KeyOf(record, key))
        return {};
    const auto row = sums_.find(key);
    const auto index = static_cast<std::size_t>(slot - columns_.begin());
    // An index past the row's size means the row was made before that column existed, so its sum
    // reads as zero.
    if (row == sums_.end() || index >= row->second.size())
        return {};
    return row->second[index];
}

} // namespace lrf
