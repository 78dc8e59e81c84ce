// The four dates of each bimester.
#include "export/base/Period.h"
#include "export/base/ExportError.h"

#include <gtest/gtest.h>

namespace lrf {
namespace {

// The four dates expected for one bimester: the first and last day of each of its two months.
struct PeriodCase {
    int year;
    int bimester;
    QDate month1Start, month1End, month2Start, month2End;
};

class PeriodOfBimesterTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodOfBimesterTest, GivesBothMonthsWithTheirLastDays) {
    const PeriodCase& c = GetParam();
    // The year is passed as text, the form in which the settings hold it.
    const Period period = PeriodOfBimester(c.bimester, QString::number(c.year));
    EXPECT_EQ(period.month1Start, c.month1Start);
    EXPECT_EQ(period.month1End, c.month1End);
    EXPECT_EQ(period.month2Start, c.month2Start);
    EXPECT_EQ(period.month2End, c.month2End);
}

// The first month is 2*bimester-1, so bimester 3 gives May and June. Only the last days vary:
// Case(2024, 1, 31, 29) expects 29 February in a leap year.
PeriodCase Case(int year, int bimester, int lastDay1, int lastDay2) {
    const int m = 2 * bimester - 1;
    return {year,
            bimester,
            QDate(year, m, 1),
            QDate(year, m, lastDay1),
            QDate(year, m + 1, 1),
            QDate(year, m + 1, lastDay2)};
}

// Leap and common years differ only in bimester 1, where February ends on the 29th or the 28th.
INSTANTIATE_TEST_SUITE_P(LeapYear, PeriodOfBimesterTest,
                         ::testing::Values(Case(2024, 1, 31, 29), Case(2024, 2, 31, 30),
                                           Case(2024, 3, 31, 30), Case(2024, 4, 31, 31),
                                           Case(2024, 5, 30, 31), Case(2024, 6, 30, 31)));
INSTANTIATE_TEST_SUITE_P(CommonYear, PeriodOfBimesterTest,
                         ::testing::Values(Case(2023, 1, 31, 28), Case(2023, 2, 31, 30),
                                           Case(2023, 3, 31, 30), Case(2023, 4, 31, 31),
                                           Case(2023, 5, 30, 31), Case(2023, 6, 30, 31)));

// The fiscal year as typed, and the four-digit year it must be read as.
struct ShortYearCase {
    const char* text;
    int year;
};

class ShortFiscalYearTest : public ::testing::TestWithParam<ShortYearCase> {};

// One or two digits are read as the Windows short date reads them: 00 to 49 in this century, 50 to 99 in
// the last.
TEST_P(ShortFiscalYearTest, TakesTheCenturyOfTheShortDateReading) {
    const ShortYearCase& c = GetParam();
    const Period first = PeriodOfBimester(1, QString::fromLatin1(c.text));
    EXPECT_EQ(first.month1Start, QDate(c.year, 1, 1)) << c.text;
    // The end of February is taken as the day before 1 March, so the check holds in both leap and
    // common years without a fixed 28 or 29.
    EXPECT_EQ(first.month2End, QDate(c.year, 3, 1).addDays(-1)) << c.text;
    // Bimester 6 must end on 31 December of the same century-resolved year.
    EXPECT_EQ(PeriodOfBimester(6, QString::fromLatin1(c.text)).month2End, QDate(c.year, 12, 31)) << c.text;
}

// The cases cover both sides of the split: "49" reads as 2049, "50" as 1950; one-digit texts and
// four-digit years are included too.
INSTANTIATE_TEST_SUITE_P(Years, ShortFiscalYearTest,
                         ::testing::Values(ShortYearCase{"24", 2024}, ShortYearCase{"0", 2000},
                                           ShortYearCase{"00", 2000}, ShortYearCase{"7", 2007},
                                           ShortYearCase{"49", 2049}, ShortYearCase{"50", 1950},
                                           ShortYearCase{"99", 1999}, ShortYearCase{"2024", 2024},
                                           ShortYearCase{"1999", 1999}));

// A year text that must be refused, the bimester it is tried with, and the exact message expected.
struct BadYearCase {
    const char* year;
    int bimester;
    const char* message;
};

class BadFiscalYearTest : public ::testing::TestWithParam<BadYearCase> {};

// The message quotes the date text that was built: day 01, the bimester's first month, then the
// year text as given. Bimester 2 with an empty year gives '01/03/', bimester 6 gives '01/11/'.
TEST_P(BadFiscalYearTest, NamesTheDateTextThatWasTried) {
    const BadYearCase& c = GetParam();
    try {
        PeriodOfBimester(c.bimester, QString::fromLatin1(c.year));
        // FAIL returns from the test body, so the check in the catch is reached only when an
        // ExportError is thrown.
        FAIL() << "no error for '" << c.year << "'";
    } catch (const ExportError& error) {
        // Compares the message's characters, not the pointers.
        EXPECT_STREQ(error.what(), c.message);
    }
}

// Three-digit and five-digit years, 0000, negative years and embedded spaces are all refused,
// though one, two and four digits are taken.
INSTANTIATE_TEST_SUITE_P(Years, BadFiscalYearTest,
                         ::testing::Values(BadYearCase{"abc", 1, "'01/01/abc' is not a valid date"},
                                           BadYearCase{"", 2, "'01/03/' is not a valid date"},
                                           BadYearCase{"20 24", 6, "'01/11/20 24' is not a valid date"},
                                           BadYearCase{"0000", 1, "'01/01/0000' is not a valid date"},
                                           BadYearCase{"-2024", 1, "'01/01/-2024' is not a valid date"},
                                           BadYearCase{"024", 1, "'01/01/024' is not a valid date"},
                                           BadYearCase{"20245", 1, "'01/01/20245' is not a valid date"},
                                           BadYearCase{"-4", 1, "'01/01/-4' is not a valid date"}));

// A number offered as a choice, and whether it lies in 1..6.
struct ChoiceCase {
    int number;
    bool bimester;
};

class ReferenceOfTest : public ::testing::TestWithParam<ChoiceCase> {};

// A number that is no bimester is refused before the year is read: the operator is asked for the
// bimester, not told of a year, whatever the settings hold. A bimester is dated as PeriodOfBimester dates it.
TEST_P(ReferenceOfTest, RefusesNoBimesterBeforeTheYear) {
    const ChoiceCase& c = GetParam();
    if (!c.bimester) {
        // A year that cannot be read and a year that can both yield an empty result, with no
        // exception, which shows the number is rejected before the year is read.
        EXPECT_FALSE(ReferenceOf(c.number, QStringLiteral("abc")).has_value()) << c.number;
        EXPECT_FALSE(ReferenceOf(c.number, QStringLiteral("2024")).has_value()) << c.number;
        return;
    }
    // "24" goes through the short-year rule, so Year() must come out as 2024.
    const auto chosen = ReferenceOf(c.number, QStringLiteral("24"));
    ASSERT_TRUE(chosen.has_value()) << c.number;
    EXPECT_EQ(chosen->number, c.number);
    EXPECT_EQ(chosen->Year(), 2024);
    EXPECT_EQ(chosen->period.month2End, PeriodOfBimester(c.number, QStringLiteral("2024")).month2End);
    // For a real bimester a bad year throws instead of returning empty.
    EXPECT_THROW(ReferenceOf(c.number, QStringLiteral("abc")), ExportError) << c.number;
}

// -1, 0 and 7 lie just outside 1..6; 1 and 6 are its two ends.
INSTANTIATE_TEST_SUITE_P(Numbers, ReferenceOfTest,
                         ::testing::Values(ChoiceCase{-1, false}, ChoiceCase{0, false}, ChoiceCase{7, false},
                                           ChoiceCase{1, true}, ChoiceCase{6, true}));

} // namespace
} // namespace lrf
