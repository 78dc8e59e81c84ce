#pragma once
// The per-key sums a file's lines look up when its amounts come from statements of their own: each of
// those statements sums a movement table once, grouped in the database, and the lines find their key.
#include "database/Currency.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lrf {

class TSQLClientDataSet;

// A statement of sums: its key columns (named as in the lines' records) and then `columns`.
struct SumStatement {
    std::string sql;
    std::vector<std::string_view> columns;
};

class LineSums {
public:
    // No statements of sums: every amount is a column of the line's own record.
    LineSums() = default;
    explicit LineSums(std::span<const std::string_view> keys) : keys_(keys.begin(), keys.end()) {}

    // Takes every row of `sums` (open). A key seen again adds to what it has.
    void Add(TSQLClientDataSet& sums, std::span<const std::string_view> columns);
    // Takes `columns` as columns of the sums, whether a key comes with them or not.
    void AddColumns(std::span<const std::string_view> columns) { PlacesOf(columns); }
    // Adds `amounts` to `columns` of the key `key` (as KeyOf gives it).
    void Add(const std::string& key, std::span<const std::string_view> columns,
             std::span<const Currency> amounts);

    // The amount `column` of the line `record`: its own column, or the sum found under its key (zero
    // when no movement has that key, or a key column is NULL, as a sub-select over no rows gives).
    Currency Of(const TSQLClientDataSet& record, std::string_view column) const;

    // The key of `record`'s key columns as the database compares it: trailing blanks do not count; false
    // when one is NULL, which matches nothing.
    bool KeyOf(const TSQLClientDataSet& record, std::string& key) const;

private:
    // The places of `columns` in a row, added to columns_ when new.
    std::vector<std::size_t> PlacesOf(std::span<const std::string_view> columns);

    std::vector<std::string_view> keys_;
    std::vector<std::string> columns_;
    std::unordered_map<std::string, std::vector<Currency>> sums_;
};

} // namespace lrf
