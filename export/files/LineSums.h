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

// A statement of sums: its key columns (named as in the lines' records) and then `columns`, as named. Over
// several periods a movement table's statement gives instead one row per key and month, the month in MES
// (0: before the first period) and its sum in V; `columns` are then month 1's and month 2's, each the
// month's own sum or, `upToMonthEnd`, everything up to that month's end.
struct SumStatement {
    enum class Rows { Columns, PerMonth };
    std::string sql;
    std::vector<std::string_view> columns;
    Rows rows;
    bool upToMonthEnd;
};

class LineSums {
public:
    // No statements of sums: every amount is a column of the line's own record.
    LineSums() = default;
    explicit LineSums(std::span<const std::string_view> keys) : keys_(keys.begin(), keys.end()) {}

    // Takes every row of `sums` (open). A key seen again adds to what it has.
    void Add(TSQLClientDataSet& sums, std::span<const std::string_view> columns);
    // Takes the rows per month of a statement SumStatement::Rows::PerMonth for the months `month1` and
    // `month2`.
    void AddMonths(TSQLClientDataSet& sums, const SumStatement& statement, int month1, int month2);

    // The amount `column` of the line `record`: its own column, or the sum found under its key (zero
    // when no movement has that key, or a key column is NULL, as a sub-select over no rows gives).
    Currency Of(const TSQLClientDataSet& record, std::string_view column) const;

private:
    // The places of `columns` in a row, added to columns_ when new.
    std::vector<std::size_t> PlacesOf(std::span<const std::string_view> columns);
    // The key as the database compares it: trailing blanks do not count; NULL matches nothing.
    bool KeyOf(const TSQLClientDataSet& record, std::string& key) const;

    std::vector<std::string_view> keys_;
    std::vector<std::string> columns_;
    std::unordered_map<std::string, std::vector<Currency>> sums_;
};

} // namespace lrf
