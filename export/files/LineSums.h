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

// A statement of sums: its key columns (named as in the lines' records) and then `columns`. A statement
// `byPeriod` over several periods gives each column once per period, its name followed by
// PeriodSuffix; over one period, or when it does not depend on the period, by its name alone.
struct SumStatement {
    std::string sql;
    std::vector<std::string_view> columns;
    bool byPeriod;
};

// What follows a column's name for the period at `index` of `count` ("" for one period, "_2" for the
// second of several).
std::string PeriodSuffix(std::size_t index, std::size_t count);

class LineSums {
public:
    // No statements of sums: every amount is a column of the line's own record.
    LineSums() = default;
    explicit LineSums(std::span<const std::string_view> keys) : keys_(keys.begin(), keys.end()) {}

    // Takes every row of `sums` (open), each column read as its name followed by `suffix`. A key seen
    // again adds to what it has.
    void Add(TSQLClientDataSet& sums, std::span<const std::string_view> columns,
             std::string_view suffix = {});

    // The amount `column` of the line `record`: its own column, or the sum found under its key (zero
    // when no movement has that key, or a key column is NULL, as a sub-select over no rows gives).
    Currency Of(const TSQLClientDataSet& record, std::string_view column) const;

private:
    // The key as the database compares it: trailing blanks do not count; NULL matches nothing.
    bool KeyOf(const TSQLClientDataSet& record, std::string& key) const;

    std::vector<std::string_view> keys_;
    std::vector<std::string> columns_;
    std::unordered_map<std::string, std::vector<Currency>> sums_;
};

} // namespace lrf
