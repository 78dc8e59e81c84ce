// The decimal separator of the files follows the numeric locale the environment names at start-up.
#include "ExportFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

// One environment to run the export in. The test first removes every LC_*, LANG and LANGUAGE
// variable and then sets `variables`, so each case states its whole locale setting. `name` also
// names the case's output folder and its test instance.
struct LocaleCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> variables; // beside these, no locale variable is set
    const char* expected;                                       // REC_ORCD.TXT of entity 1, bimester 2
};

// The expected file when values are written with a decimal comma: two decimals for each value,
// each field ended by ';' and each line by CRLF. A zero value is still written in full, as "0,00".
const char* const kComma = "1.1.1.2.01.00;1000,00;\r\n1.1.1.2.01.00;10,00;\r\n1.1.1.2.02.00;200,01;\r\n"
                           "1.1.1.3..;0,00;\r\n1.1.1.4.\xC7"
                           "1.00;1,00;\r\n";
// The same rows with a decimal point. The test also expects the start-of-run warning exactly when
// a case expects this text.
const char* const kPoint = "1.1.1.2.01.00;1000.00;\r\n1.1.1.2.01.00;10.00;\r\n1.1.1.2.02.00;200.01;\r\n"
                           "1.1.1.3..;0.00;\r\n1.1.1.4.\xC7"
                           "1.00;1.00;\r\n";

// All cases share one installation made once per suite. Each case writes into its own out/<name>
// folder, so no case reads another's file.
class CliRegionalTest : public ::testing::TestWithParam<LocaleCase> {
protected:
    static void SetUpTestSuite() {
        const fs::path folder = ScratchPath("cli_regional");
        fs::remove_all(folder);
        fs::create_directories(folder / "ARQ2024");
        fs::create_directories(folder / "out");
        auto db = CreateRevenueTables(folder / "ARQ2024" / "KORV2024.FDB", "NUMERIC(18,4)");
        FillRevenueRows(db);
        // Korv.ini gives the year and the folder that holds ARQ2024/KORV2024.FDB. The export reads
        // its database location from this file, passed with --ini.
        WriteBytes(folder / "Korv.ini",
                   "[KORV]\r\nano=2024\r\nCaminho_Base_Dados=" + folder.string() + "/\r\n");
    }
};

TEST_P(CliRegionalTest, WritesTheDecimalSeparatorOfTheNumericLocale) {
    const LocaleCase& c = GetParam();
    const fs::path folder = ScratchPath("cli_regional");
    // The test starts from the host's environment but strips its locale variables, so the machine
    // running the tests cannot decide the separator.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : environment.keys())
        if (variable.startsWith(QLatin1String("LC_")) || variable == QLatin1String("LANG") ||
            variable == QLatin1String("LANGUAGE"))
            environment.remove(variable);
    for (const auto& [variable, value] : c.variables)
        environment.insert(QString::fromLatin1(variable), QString::fromLatin1(value));
    QProcess process;
    process.setProcessEnvironment(environment);
    const fs::path out = folder / "out" / c.name;
    process.start(QStringLiteral(LRF_BIN_DIR "/lrf-export"),
                  {QStringLiteral("--bimestre"), QStringLiteral("2"), QStringLiteral("--entidades"),
                   QStringLiteral("1"), QStringLiteral("--arquivos"), QStringLiteral("REC_ORCD"),
                   QStringLiteral("--saida"), QString::fromStdString(out.string()), QStringLiteral("--ini"),
                   QString::fromStdString((folder / "Korv.ini").string())});
    // Asserted so that a hung run stops the case before its output is read.
    ASSERT_TRUE(process.waitForFinished(120000));
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << err;
    EXPECT_EQ(ReadBytes(out / "REC_ORCD.TXT"), c.expected);
    // Files without the decimal comma are told at the run's start.
    const bool told =
        err.starts_with("Aten\xC3\xA7\xC3\xA3o: o separador decimal das configura\xC3\xA7\xC3\xB5"
                        "es regionais \xC3\xA9 \".\", n\xC3\xA3o \",\"");
    // starts_with requires the warning to be the first text on stderr, ahead of anything else the
    // run prints.
    EXPECT_EQ(told, c.expected == kPoint) << err;
}

// The cases trace precedence. With no locale variable, or with LANG=C, the result is a comma.
// LC_NUMERIC beats LANG both ways, for example LANG=C with LC_NUMERIC=en_US.UTF-8 gives a point.
// LC_ALL beats LC_NUMERIC, and LC_MESSAGES has no effect. The lambda turns `name` into the
// instance name, so names must stay valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
    Environments, CliRegionalTest,
    ::testing::Values(
        LocaleCase{"NoLocale", {}, kComma}, LocaleCase{"CLang", {{"LANG", "C"}}, kComma},
        LocaleCase{"NumericUnderCLang", {{"LANG", "C"}, {"LC_NUMERIC", "en_US.UTF-8"}}, kPoint},
        LocaleCase{"NumericOverLang", {{"LANG", "en_US.UTF-8"}, {"LC_NUMERIC", "pt_BR.UTF-8"}}, kComma},
        LocaleCase{"AllOverNumeric", {{"LC_ALL", "en_US.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}}, kPoint},
        LocaleCase{"MessagesPlayNoPart", {{"LANG", "pt_BR.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, kComma}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace lrf::test
