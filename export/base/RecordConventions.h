#pragma once
// How values are written into the files and into the SQL texts.
#include "database/Currency.h"
#include "export/base/Period.h"
#include "export/base/Regional.h"

#include <QDate>
#include <cstdint>
#include <string>
#include <string_view>

namespace lrf {

// The magnitude of `value` in unsigned arithmetic, so that INT64_MIN has one too.
constexpr std::uint64_t Magnitude(std::int64_t value) {
    return value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
}
inline constexpr std::int64_t kUnitsPerCent = Currency::kUnitsPerWhole / 100;
// The most cents, of either sign, that a Currency holds.
inline constexpr std::int64_t kLargestCents = INT64_MAX / kUnitsPerCent;
// `value` to the cent, half away from zero: as the files write it and the report shows it.
std::int64_t RoundedCents(Currency value);
// `cents` as a Currency; within kLargestCents of zero.
constexpr Currency FromCents(std::int64_t cents) {
    return Currency::FromUnits(cents * kUnitsPerCent);
}
// Two decimals, half away from zero, no thousands separator, "-" only when it does not round to zero.
std::string MoneyText(Currency value, const RegionalSettings& regional);
// "mm/dd/yyyy". Always "/", whatever the regional settings: Firebird reads "." as day.month.year and
// would take another date, or none.
std::string SqlDateText(QDate date);
// `text` as a SQL string literal: in single quotes, each quote inside doubled, so that a code read from
// the database cannot end the literal.
std::string SqlStringText(std::string_view text);
// The four dates of a period as the statements quote them, each written once with SqlDateText.
struct PeriodTexts {
    explicit PeriodTexts(const Period& period);
    std::string month1Start, month1End, month2Start, month2End;
};
// Characters 1, 2, 3, 4, 6-7 and 9-10 of the code, joined by ".".
std::string RevenueCodeText(std::string_view code);

} // namespace lrf
