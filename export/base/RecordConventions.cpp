/*
 * Formats values as the bytes of the output files and the text of SQL statements: money rounded to
 * cents with the regional decimal separator, dates as mm/dd/yyyy, quoted SQL strings, and dotted
 * revenue codes. Only the separator goes through the Windows-1252 conversion. The rest is ASCII
 * built here, or the given bytes copied as they are.
 */
#include "export/base/RecordConventions.h"

#include "export/base/Windows1252.h"

#include <cstdint>

namespace lrf {

namespace {

// The separator as the single byte a file holds.
std::string SeparatorBytes(QChar separator) {
    // An ASCII separator is already its single byte; any other separator goes through the
    // Windows-1252 conversion.
    if (separator.unicode() < 0x80)
        return std::string(1, static_cast<char>(separator.unicode()));
    return ToWindows1252(QString(separator));
}

void AppendTwoDigits(std::string& text, unsigned value) {
    // Only the last two decimal digits of value are written: 7 gives "07" and 2024 gives "24".
    text.push_back(static_cast<char>('0' + value / 10 % 10));
    text.push_back(static_cast<char>('0' + value % 10));
}

} // namespace

std::int64_t RoundedCents(Currency value) {
    const std::uint64_t magnitude = Magnitude(value.Units());
    constexpr auto kUnits = static_cast<std::uint64_t>(kUnitsPerCent);
    // Rounding works on the magnitude, and a remainder of at least half a cent rounds up. The sign
    // is put back afterwards, so a negative value rounds away from zero just as its positive
    // counterpart does.
    const auto cents =
        static_cast<std::int64_t>(magnitude / kUnits + (magnitude % kUnits >= kUnits / 2 ? 1 : 0));
    return value.Units() < 0 ? -cents : cents;
}

std::string MoneyText(Currency value, const RegionalSettings& regional) {
    const std::int64_t cents = RoundedCents(value);
    // With a comma separator, 12345 cents gives "123,45" and -5 cents gives "-0,05".
    const std::uint64_t magnitude = Magnitude(cents);
    std::string text;
    if (cents < 0)
        text.push_back('-');
    text += std::to_string(magnitude / 100);
    text += SeparatorBytes(regional.decimalSeparator);
    AppendTwoDigits(text, static_cast<unsigned>(magnitude % 100));
    return text;
}

std::string SqlDateText(QDate date) {
    std::string text;
    AppendTwoDigits(text, static_cast<unsigned>(date.month()));
    text.push_back('/');
    AppendTwoDigits(text, static_cast<unsigned>(date.day()));
    text.push_back('/');
    const int year = date.year();
    // The year is written as two two-digit halves: 2024 gives "20" then "24".
    AppendTwoDigits(text, static_cast<unsigned>(year / 100));
    AppendTwoDigits(text, static_cast<unsigned>(year % 100));
    return text;
}

PeriodTexts::PeriodTexts(const Period& period)
    : month1Start(SqlDateText(period.month1Start)), month1End(SqlDateText(period.month1End)),
      month2Start(SqlDateText(period.month2Start)), month2End(SqlDateText(period.month2End)) {}

std::string SqlStringText(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        // Each single quote is doubled, so d'água becomes 'd''água'.
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

// For example, "123456789012" gives "1.2.3.4.67.90". Every dot is always written: "12" gives
// "1.2...".
std::string RevenueCodeText(std::string_view code) {
    // Positions counted from 0: characters 5 and 8 (counted from 1) are dropped, as is all after 10.
    const auto piece = [code](std::size_t start, std::size_t length) {
        return start < code.size() ? code.substr(start, length) : std::string_view();
    };
    std::string text;
    text.reserve(15);
    for (std::size_t i = 0; i < 4; ++i) {
        text.append(piece(i, 1));
        text.push_back('.');
    }
    text.append(piece(5, 2));
    text.push_back('.');
    text.append(piece(8, 2));
    return text;
}

} // namespace lrf
