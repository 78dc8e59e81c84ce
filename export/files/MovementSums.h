#pragma once
// Statements that sum one movement table in one pass: per item (FICHA) the amount of each of the two
// months, then joined to every item row of that FICHA and grouped per key, all in the database. They stand
// for the export's correlated sub-selects, whose cost grows with items times movements.
#include "export/base/Period.h"
#include "export/files/LineSums.h"

#include <span>
#include <string>
#include <string_view>

namespace lrf::movement {

struct Table {
    std::string_view from;   // "RECEIT R", or a join down to the row that holds the FICHA
    std::string_view ficha;  // "R.FICHA"
    std::string_view amount; // "R.VAREC"
    std::string_view date;   // "R.DTLAN"
};

inline constexpr Table kReceipts{"RECEIT R", "R.FICHA", "R.VAREC", "R.DTLAN"};
inline constexpr Table kRevenueChanges{"RECALP A", "A.FICHA", "A.VALOR", "A.DTLAN"};
inline constexpr Table kCommitments{"DESPES D", "D.FICHA", "D.VADEM", "D.DATAE"};
inline constexpr Table kLiquidations{"VIEWLIQ V INNER JOIN DESPES G ON G.PKEMP = V.PKEMP", "G.FICHA",
                                     "V.VADEM", "V.DATAE"};
inline constexpr Table kExpenseChanges{"DESALD A", "A.FICHA", "A.VALOR", "A.DTLAN"};

// Each month's own days, or everything up to each month's last day (the changes that update a budget).
enum class Span { MonthOnly, UpToMonthEnd };

// What the sums are grouped by: expressions over the item E, each named as the lines' key column.
struct Key {
    std::string_view expression; // "E.CATEC"
    std::string_view name;       // "CATEC"
};

struct Sums {
    Table table;
    Span span;
    std::string_view items; // the item table joined as E: "RECDIS" or "DESDIS"
    std::span<const Key> keys;
    std::string condition;           // on E, before the entity clause: "E.CATEC IS NOT NULL"
    std::string_view month1, month2; // names of the two sums
};

// "SELECT keys, SUM month 1 AS month1, SUM month 2 AS month2 FROM (per FICHA) LEFT JOIN items ... GROUP BY
// keys". `entityClause` is the clause written for E.EMPRESA.
SumStatement SumsStatement(const Sums& sums, const Period& period, const std::string& entityClause);

} // namespace lrf::movement
