#pragma once
// The lines of the two health statements: each line's code and the CATEC prefixes it takes, all of
// function 10.
#include <span>
#include <string>
#include <string_view>

namespace lrf::health {

struct StatementLine {
    std::string_view code;
    std::span<const std::string_view> patterns; // each tested with LIKE
};

// In branch order: 1.11, 1.12, 1.13, 1.20, 1.30, 2.10, 2.20, 2.30.
std::span<const StatementLine> StatementLines();

// "              (" + the LIKE terms joined by " OR " (a line break of 15 spaces after the second,
// fourth and sixth) + ")" + tail. `alias` is "", "Z." or "D.".
std::string ElementCondition(const StatementLine& line, std::string_view alias, std::string_view tail);

// "CASE WHEN ... THEN '1.11' ... END": the line an item of function 10 falls in, by its CATEC; NULL for
// none. `alias` is "E." or "Z.".
std::string LineOfItem(std::string_view alias);

// One branch per statement line over the one-row CADCLI, joined by UNION. `columns(line, first)` writes
// a branch's columns, the first branch naming them. Only DSA_ORCD's last branch ends without a blank.
template <typename Columns> std::string BranchPerLine(Columns columns, bool blankAtEnd) {
    std::string sql;
    const auto lines = StatementLines();
    for (std::size_t branch = 0; branch < lines.size(); ++branch) {
        const StatementLine& line = lines[branch];
        const bool first = branch == 0;
        sql += first ? "SELECT '" : "UNION SELECT '";
        sql += line.code;
        sql += first ? "' COD, " : "', ";
        sql += columns(line, first);
        sql += branch + 1 < lines.size() || blankAtEnd ? "FROM CADCLI " : "FROM CADCLI";
    }
    return sql;
}

} // namespace lrf::health
