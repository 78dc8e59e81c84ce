// How amounts, dates and revenue codes are written into the files and the SQL texts.
#include "export/base/RecordConventions.h"
#include "export/base/FileLine.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace lrf {
namespace {

// Default settings with only the decimal separator replaced.
RegionalSettings WithDecimal(char16_t decimal) {
    RegionalSettings regional;
    regional.decimalSeparator = QChar(decimal);
    return regional;
}

struct MoneyCase {
    std::int64_t units; // ten-thousandths
    char16_t decimal;
    const char* expected;
};

class MoneyTextTest : public ::testing::TestWithParam<MoneyCase> {};

// Units are ten-thousandths: 50 is 0.0050 and rounds to 0,01; -40 is -0.0040 and rounds to zero,
// which is written without a minus sign.
TEST_P(MoneyTextTest, WritesTwoDecimalsRoundedHalfAwayFromZero) {
    const MoneyCase& c = GetParam();
    EXPECT_EQ(MoneyText(Currency::FromUnits(c.units), WithDecimal(c.decimal)), c.expected) << c.units;
}

// 12345000 units are 1234.5000, written as 1234,50. 9999950 units are 999.9950, and rounding
// carries into the whole part to give 1000,00.
INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyTextTest,
    ::testing::Values(MoneyCase{12345000, u',', "1234,50"},              // no thousands separator
                      MoneyCase{12345000, u'.', "1234.50"},              // the regional separator
                      MoneyCase{0, u',', "0,00"},                        // also what a NULL reads as
                      MoneyCase{50, u',', "0,01"},                       // 0.005 rounds up
                      MoneyCase{-50, u',', "-0,01"},                     // -0.005 rounds away from zero
                      MoneyCase{49, u',', "0,00"},                       // 0.0049 rounds down
                      MoneyCase{-40, u',', "0,00"},                      // rounds to zero: no sign
                      MoneyCase{-1, u',', "0,00"},                       //
                      MoneyCase{-12345, u',', "-1,23"},                  //
                      MoneyCase{-12350, u',', "-1,24"},                  //
                      MoneyCase{9999950, u',', "1000,00"},               // the carry reaches the whole part
                      MoneyCase{-9999950, u',', "-1000,00"},             //
                      MoneyCase{1000000, u',', "100,00"},                // zeros inside stay
                      MoneyCase{INT64_MAX, u',', "922337203685477,58"},  // 922337203685477.5807
                      MoneyCase{INT64_MIN, u',', "-922337203685477,58"}, // -922337203685477.5808
                      MoneyCase{INT64_MIN + 1, u',', "-922337203685477,58"}));

// Currency works on a signed 64-bit count of units; a sum or negation outside that range must
// throw CurrencyOverflow instead of wrapping round.
TEST(MoneyArithmeticTest, SumsAndSignChangesBeyondTheRangeThrowInsteadOfWrapping) {
    EXPECT_THROW(Currency::FromUnits(INT64_MAX) + Currency::FromUnits(1), CurrencyOverflow);
    EXPECT_THROW(Currency::FromUnits(INT64_MIN) + Currency::FromUnits(-1), CurrencyOverflow);
    // Negating INT64_MIN would need INT64_MAX + 1, which does not fit, while negating INT64_MAX
    // gives INT64_MIN + 1 exactly.
    EXPECT_THROW(-Currency::FromUnits(INT64_MIN), CurrencyOverflow);
    EXPECT_EQ((-Currency::FromUnits(INT64_MAX)).Units(), INT64_MIN + 1);
    // Starting one unit above the minimum, adding -1 reaches INT64_MIN exactly and is allowed; the
    // next -1 goes past it and throws.
    Currency total = Currency::FromUnits(INT64_MIN + 1);
    total += Currency::FromUnits(-1);
    EXPECT_EQ(total.Units(), INT64_MIN);
    EXPECT_THROW(total += Currency::FromUnits(-1), CurrencyOverflow);
    EXPECT_EQ(total.Units(), INT64_MIN); // a total that cannot take the amount keeps its value
}

struct CodeCase {
    const char* code;
    const char* expected;
};

class RevenueCodeTextTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(RevenueCodeTextTest, KeepsCharacters1To4And6To7And9To10) {
    EXPECT_EQ(RevenueCodeText(GetParam().code), GetParam().expected) << GetParam().code;
}

// Characters 5 and 8 are dropped whatever they hold. A short code still gets all five dots, so the
// empty code gives ".....". The last literal is split after \xC7 because a hex escape would
// otherwise swallow the 1 that follows as another hex digit.
INSTANTIATE_TEST_SUITE_P(Codes, RevenueCodeTextTest,
                         ::testing::Values(CodeCase{"1112.01.00", "1.1.1.2.01.00"},
                                           CodeCase{"9721.01.00", "9.7.2.1.01.00"},
                                           CodeCase{"1112", "1.1.1.2.."},    // dots kept past the end
                                           CodeCase{"11", "1.1...."},        //
                                           CodeCase{"97", "9.7...."},        //
                                           CodeCase{"", "....."},            //
                                           CodeCase{"1112.0", "1.1.1.2.0."}, // half a piece
                                           CodeCase{"1112.01.00.99", "1.1.1.2.01.00"}, // the rest is lost
                                           CodeCase{"1112X34Y56", "1.1.1.2.34.56"},    // 5 and 8 dropped
                                           CodeCase{"1114.\xC7"
                                                    "1.00",
                                                    "1.1.1.4.\xC7"
                                                    "1.00"})); // bytes kept

struct DateCase {
    int year, month, day;
    const char* expected;
};

class SqlDateTextTest : public ::testing::TestWithParam<DateCase> {};

// Month and day are padded to two digits and the year to four, so the year 999 is written as 0999.
TEST_P(SqlDateTextTest, MonthDayYearWithSlashes) {
    const DateCase& c = GetParam();
    EXPECT_EQ(SqlDateText(QDate(c.year, c.month, c.day)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Dates, SqlDateTextTest,
                         ::testing::Values(DateCase{2010, 3, 1, "03/01/2010"},
                                           DateCase{2010, 3, 31, "03/31/2010"},
                                           DateCase{2024, 12, 31, "12/31/2024"},
                                           DateCase{999, 1, 9, "01/09/0999"}));

// Each Field appends its value and then a semicolon, so an empty field still adds one; Take ends
// the building and Bytes gives the line's text.
TEST(LineBuilderTest, EveryFieldIsFollowedBySemicolon) {
    EXPECT_EQ(LineBuilder().Field("1.1.1.2.02.00").Field("200,00").Take().Bytes(), "1.1.1.2.02.00;200,00;");
    EXPECT_EQ(LineBuilder().Field("").Field("").Take().Bytes(), ";;");
}

struct LocaleCase {
    const char* locale;
    char16_t decimal;
};

class RegionalSettingsTest : public ::testing::TestWithParam<LocaleCase> {};

// The C locale must give the comma, the same as Portuguese (Brazil), rather than the C library's
// point.
TEST_P(RegionalSettingsTest, TakesTheLocalesDecimalSeparatorAndBrazilForC) {
    const LocaleCase& c = GetParam();
    const RegionalSettings regional = RegionalSettings::FromLocale(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(regional.decimalSeparator, QChar(c.decimal)) << c.locale;
}

INSTANTIATE_TEST_SUITE_P(Locales, RegionalSettingsTest,
                         ::testing::Values(LocaleCase{"C", u','}, LocaleCase{"pt_BR", u','},
                                           LocaleCase{"en_US", u'.'}, LocaleCase{"de_DE", u','},
                                           LocaleCase{"sv_SE", u','}));

#ifndef _WIN32
// The locale variables of this process, set for one case and given back as they were.
class LocaleEnvironment {
public:
    // The same order as the values in EnvironmentCase, which the constructor relies on when it
    // pairs names with values by index.
    static constexpr std::array<const char*, 4> kNames{"LC_ALL", "LC_NUMERIC", "LANG", "LC_MESSAGES"};

    // Copies each old value into a string before changing anything, because a later setenv may
    // overwrite the storage that getenv's pointer refers to.
    explicit LocaleEnvironment(const std::array<const char*, 4>& values) {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (const char* old = std::getenv(kNames[i]))
                saved_[i] = old;
            Set(kNames[i], values[i]);
        }
    }
    // Puts back every variable as it was found, unsetting those that were unset, so later cases
    // see an unchanged environment even after a failed expectation.
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < kNames.size(); ++i)
            Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    // Copying is deleted so that two objects can never both restore the same variables.
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    // A null value unsets the variable instead of setting it to an empty string.
    static void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty slot means the variable was unset before the case ran.
    std::array<std::optional<std::string>, 4> saved_;
};

struct EnvironmentCase {
    const char* name;
    std::array<const char*, 4> values; // LC_ALL, LC_NUMERIC, LANG, LC_MESSAGES; nullptr: unset
    char16_t decimal;
};

class DecimalFromEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {};

// The C library's order: LC_ALL, then LC_NUMERIC, then LANG, an empty value counting as unset; the
// messages' locale plays no part. A C, POSIX or unknown locale means Portuguese (Brazil).
TEST_P(DecimalFromEnvironmentTest, FollowsTheNumericLocaleOfTheCLibrary) {
    const EnvironmentCase& c = GetParam();
    // The environment object lives to the end of the body, so FromSystem reads the values while
    // they are still set.
    const LocaleEnvironment environment(c.values);
    EXPECT_EQ(RegionalSettings::FromSystem().decimalSeparator, QChar(c.decimal));
}

// Traces: under NumericUnderCLang, LC_NUMERIC en_US wins over LANG C and gives the point; under
// EmptyAllIsUnset the empty LC_ALL is skipped and en_US in LC_NUMERIC gives the point; under
// CAllMeansBrazil LC_ALL C wins and gives the comma.
INSTANTIATE_TEST_SUITE_P(
    Environments, DecimalFromEnvironmentTest,
    ::testing::Values(
        EnvironmentCase{"NothingSet", {nullptr, nullptr, nullptr, nullptr}, u','},
        EnvironmentCase{"LangAlone", {nullptr, nullptr, "en_US.UTF-8", nullptr}, u'.'},
        EnvironmentCase{"NumericUnderCLang", {nullptr, "en_US.UTF-8", "C", nullptr}, u'.'},
        EnvironmentCase{"NumericUnderCMessages", {nullptr, "en_US.UTF-8", "C", "C"}, u'.'},
        EnvironmentCase{"NumericOverLang", {nullptr, "de_DE.UTF-8", "en_US.UTF-8", nullptr}, u','},
        EnvironmentCase{
            "AllOverNumericAndLang", {"en_US.UTF-8", "de_DE.UTF-8", "pt_BR.UTF-8", nullptr}, u'.'},
        EnvironmentCase{"EmptyAllIsUnset", {"", "en_US.UTF-8", "pt_BR.UTF-8", nullptr}, u'.'},
        EnvironmentCase{"EmptyNumericIsUnset", {nullptr, "", "en_US.UTF-8", nullptr}, u'.'},
        EnvironmentCase{"CAllMeansBrazil", {"C", "en_US.UTF-8", "en_US.UTF-8", nullptr}, u','},
        EnvironmentCase{"PosixNumericMeansBrazil", {nullptr, "POSIX", "en_US.UTF-8", nullptr}, u','},
        EnvironmentCase{"CUtf8MeansBrazil", {nullptr, nullptr, "C.UTF-8", nullptr}, u','},
        EnvironmentCase{"UnknownLocaleMeansBrazil", {nullptr, "xx_YY.UTF-8", "en_US.UTF-8", nullptr}, u','},
        EnvironmentCase{"MessagesPlayNoPart", {nullptr, nullptr, "pt_BR.UTF-8", "en_US.UTF-8"}, u','},
        EnvironmentCase{"SwissGermanPoint", {nullptr, "de_CH.UTF-8", "C", nullptr}, u'.'},
        EnvironmentCase{
            "UnusableSeparatorKeepsTheComma", {nullptr, "ar_EG.UTF-8", "en_US.UTF-8", nullptr}, u','}),
    [](const auto& test) { return std::string(test.param.name); });
#else
// Windows: the user's regional settings decide, the decimal symbol included when it differs from the
// locale's own. The test command runs this with "." there; a run then opens with the notice.
TEST(DecimalFromRegionalSettingsTest, FollowsTheUsersDecimalSymbol) {
    // GetLocaleInfoEx returns the number of characters written including the terminator, or 0 on
    // failure; eight characters are enough for the symbol.
    wchar_t symbol[8] = {};
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8), 0);
    // The symbol must be a single character, so comparing symbol[0] covers all of it.
    ASSERT_EQ(symbol[1], L'\0');
    const RegionalSettings regional = RegionalSettings::FromSystem();
    EXPECT_EQ(regional.decimalSeparator, QChar(static_cast<char16_t>(symbol[0])));
    // The notice must be empty exactly when the user's decimal symbol is the comma.
    EXPECT_EQ(DecimalSeparatorNotice(regional).isEmpty(), symbol[0] == L',');
}
#endif

} // namespace
} // namespace lrf
