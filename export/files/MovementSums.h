#pragma once
// The movement tables the files sum, each by its item (FICHA), its amount and its date, and how a file's
// line sums them: a month's own movements, or all up to the month's end.
#include <span>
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

} // namespace lrf::movement
