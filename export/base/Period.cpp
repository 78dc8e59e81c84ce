/*
 * Turns a fiscal-year text and a bimester number into the four month boundary dates, and gives
 * Portuguese month names. FiscalYearNumber reads the year text. FirstDayOf builds a month's first
 * day from it, or throws ExportError with the day-first text. PeriodOfBimester derives every other
 * date from those first days.
 */
#include "export/base/Period.h"

#include "export/base/ExportError.h"

namespace lrf {

// As the Windows short-date reading takes a year: four digits as written, one or two digits within
// 1950 to 2049.
int FiscalYearNumber(const QString& fiscalYear) {
    // Only lengths 1, 2 and 4 can give a year; an empty text, 3 characters or more than 4 give 0.
    if (fiscalYear.isEmpty() || fiscalYear.size() == 3 || fiscalYear.size() > 4)
        return 0;
    for (QChar c : fiscalYear)
        if (c < u'0' || c > u'9')
            return 0;
    // Every character is already known to be a digit, so toInt reads the whole text.
    const int year = fiscalYear.toInt();
    if (fiscalYear.size() == 4)
        return year;
    // Short years pivot at 50: "24" gives 2024, "50" gives 1950 and "7" gives 2007.
    return year < 50 ? 2000 + year : 1900 + year;
}

namespace {

// Day 1 of `month` read from the text "01/mm/<year text>", day first, as the run has always formed it.
QDate FirstDayOf(int month, const QString& fiscalYear) {
    const int year = FiscalYearNumber(fiscalYear);
    // Year 0 gives an invalid date, so bad year text and an impossible month both reach the throw
    // below.
    const QDate date = year > 0 ? QDate(year, month, 1) : QDate();
    if (!date.isValid()) {
        const QString text = QStringLiteral("01/%1/").arg(month, 2, 10, QLatin1Char('0')) + fiscalYear;
        throw ExportError("'" + text.toStdString() + "' is not a valid date");
    }
    return date;
}

} // namespace

Period PeriodOfBimester(int bimester, const QString& fiscalYear) {
    if (!IsBimester(bimester))
        throw ExportError("bimester " + std::to_string(bimester) + " is not between 1 and 6");
    // For example, bimester 3 covers months 5 and 6 and ends the day before 1 July.
    const int firstMonth = 2 * bimester - 1;
    Period period;
    period.month1Start = FirstDayOf(firstMonth, fiscalYear);
    period.month2Start = FirstDayOf(firstMonth + 1, fiscalYear);
    // Each month's end is the day before the next month's start, so leap years follow: in 2024,
    // bimester 1 ends its first month on 31 January and its second on 29 February.
    period.month1End = period.month2Start.addDays(-1);
    // Bimester 6 would need month 13, so its end is set to 31 December directly.
    period.month2End = bimester < 6 ? FirstDayOf(firstMonth + 2, fiscalYear).addDays(-1)
                                    : QDate(period.month1Start.year(), 12, 31);
    return period;
}

std::optional<ReferenceBimester> ReferenceOf(int number, const QString& fiscalYear) {
    if (!IsBimester(number))
        return std::nullopt;
    // A number outside 1..6 gives nullopt without reading the year; a valid number with a bad year
    // still throws.
    return ReferenceBimester{number, PeriodOfBimester(number, fiscalYear)};
}

QString MonthName(int month) {
    static constexpr const char* kMonths[12] = {"janeiro",  "fevereiro", "março",    "abril",
                                                "maio",     "junho",     "julho",    "agosto",
                                                "setembro", "outubro",   "novembro", "dezembro"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(kMonths[month - 1]) : QString();
}

} // namespace lrf
