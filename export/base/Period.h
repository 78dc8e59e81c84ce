#pragma once
// The four dates of a reference bimester.
#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace lrf {

struct Period {
    QDate month1Start, month1End, month2Start, month2End;
};

// Whether `number` names a bimester: 1 to 6. The one test of it, wherever a bimester comes from.
constexpr bool IsBimester(std::int64_t number) {
    return number >= 1 && number <= 6;
}

// The year of the text `fiscalYear` as the periods read it (see PeriodOfBimester); 0 when it gives none.
int FiscalYearNumber(const QString& fiscalYear);

// bimester 1..6 of the year text `fiscalYear`: four digits, or one or two read as 1950 to 2049 (24 is
// 2024, 50 is 1950). Throws ExportError "'<text>' is not a valid date" when the first date cannot be
// formed.
Period PeriodOfBimester(int bimester, const QString& fiscalYear);

// The bimester a job is for, checked and dated once: the run and its conferência carry this one value.
struct ReferenceBimester {
    int number = 0; // 1..6
    Period period;
    int Year() const { return period.month1Start.year(); }
};

// Bimester `number` of `fiscalYear`; none when `number` is no bimester, whatever the year. Throws as
// PeriodOfBimester when the year gives no date.
std::optional<ReferenceBimester> ReferenceOf(int number, const QString& fiscalYear);

// The name of month 1..12 as the program writes it ("março"); empty for any other number.
QString MonthName(int month);

} // namespace lrf
