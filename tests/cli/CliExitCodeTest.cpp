// lrf-export on fixture installations: what it prints and the exit code a script sees.
#include "ExportFixture.h"
#include "ExportTool.h"
#include "FileSystemTraps.h"
#include "RunLog.h"

#include "database/Startup.h"

#include <QDateTime>
#include <QProcess>
#include <cstring>
#include <gtest/gtest.h>
#include <regex>
#include <utility>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

// The usage text that every exit-64 case below requires at the very end of standard error, and
// that --help output must begin with. An option added to or renamed in the program has to be
// mirrored here, or every usage case and the help test fail together.
const std::string kUsage = "Uso: lrf-export --bimestre N [--entidades C1,C2,...] "
                           "[--arquivos NOME1,NOME2,...|todos] [--saida PASTA] [--ini ARQUIVO] "
                           "[--conferencia|--conferir [--relatorio ARQUIVO]] [--sem-historico] "
                           "[--marcar-enviado [--protocolo TEXTO]]\n";

// Every installation, copied program, blocked path and output folder lives under this one scratch
// folder. Installations wipes it before building anything, so nothing left by an earlier test run
// can change the results.
fs::path Root() {
    return ScratchPath("cli");
}

// An installation whose Korv.ini names `year` and whose year folder holds `database` (if any).
fs::path Installation(const std::string& name, const std::string& year, bool withAlterations) {
    // Builds <root>/<name>/ARQ<year>/KORV<year>.FDB. For example, name "good" and year "2024" give
    // good/ARQ2024/KORV2024.FDB, next to good/Korv.ini.
    const fs::path folder = Root() / name;
    fs::create_directories(folder / ("ARQ" + year));
    {
        auto db = CreateRevenueTables(folder / ("ARQ" + year) / ("KORV" + year + ".FDB"), "NUMERIC(18,4)",
                                      withAlterations);
        // Built with withAlterations false, the "rejecting" installation makes the DED_RZDA query
        // fail with "Table unknown" naming RECALP, which the QueryRejected and
        // ARefusedQueryNamesItsFile tests expect.
        FillRevenueRows(db, withAlterations);
    }
    // Lines end in CRLF and the base path ends in '/'. The year goes in verbatim, so "abc" reaches
    // the program and produces the invalid-date error of the InvalidYear case.
    WriteBytes(folder / "Korv.ini",
               "[KORV]\r\nano=" + year + "\r\nCaminho_Base_Dados=" + folder.string() + "/\r\n");
    return folder / "Korv.ini";
}

// Paths to settings files, plus the lone program copy, as strings ready for --ini and for Expand.
struct Fixture {
    std::string good, rejecting, badYear, noDatabase, noClient, driverless;
};

const Fixture& Installations() {
    // A function-local static, so the scratch tree is wiped and rebuilt once per test process, on
    // the first call from any test. Every test that uses a fixture path calls Installations first,
    // so Root and its subfolders exist before any run.
    static const Fixture fixture = [] {
        fs::remove_all(Root());
        fs::create_directories(Root());
        Fixture f;
        f.good = Installation("good", "2024", true).string();
        f.rejecting = Installation("rejecting", "2024", false).string();
        f.badYear = Installation("badyear", "abc", true).string();
        // The folder exists, but it has no ARQ1999 subfolder. Opening ARQ1999/KORV1999.FDB
        // therefore fails with the I/O error that the DatabaseMissing case checks.
        f.noDatabase = (Root() / "nodb" / "Korv.ini").string();
        fs::create_directories(Root() / "nodb");
        WriteBytes(f.noDatabase,
                   "[KORV]\r\nano=1999\r\nCaminho_Base_Dados=" + (Root() / "nodb").string() + "/\r\n");
        // This installation points at the good database but names a client library that does not
        // exist. The run stops at loading the client, before it ever reaches the database.
        f.noClient = (Root() / "noclient" / "Korv.ini").string();
        fs::create_directories(Root() / "noclient");
        WriteBytes(f.noClient,
                   "[KORV]\r\nano=2024\r\nDLL=/nonexistent/libfbclient.so\r\nCaminho_Base_Dados=" +
                       (Root() / "good").string() + "/\r\n");
        // The program without the driver beside it.
        fs::create_directories(Root() / "nodriver");
        // A copy of the program alone in its folder. DriverMissing expects it to report
        // DBEXPIDA.dll missing from this very folder, so the driver is looked up beside the
        // executable.
        f.driverless = (Root() / "nodriver" / "lrf-export").string();
        // copy_file fails if the target already exists. The remove_all at the start of this lambda
        // is what lets it succeed on every test process.
        fs::copy_file(LRF_BIN_DIR "/lrf-export", f.driverless);
        // A regular file, not a folder. "{blocked}" expands to plainfile/out, so creating
        // DED_ORCD.TXT under it fails with "Not a directory".
        WriteBytes(Root() / "plainfile", "x");
        // Each case writes into out/<case name>, so cases never share or overwrite each other's
        // files.
        fs::create_directories(Root() / "out");
        return f;
    }();
    return fixture;
}

// "1,2,...,n" for --entidades.
std::string ManyCodes(int count) {
    // ManyCodes(3) gives "1,2,3". Any count below 2 leaves just "1", because the loop starts at 2.
    std::string codes = "1";
    for (int k = 2; k <= count; ++k)
        codes += "," + std::to_string(k);
    return codes;
}

// A single table row: the arguments to pass, the exit code a script would see, and what standard
// output and standard error must hold.
struct CliCase {
    const char* name;
    std::vector<std::string> arguments; // "{good}", "{out}" ... are replaced by the fixture's paths
    // Also picks the extra checks. Codes up to 2 require and strip the context line; 64 requires
    // empty standard output and the usage text at the end of standard error.
    int exitCode;
    // std::nullopt skips the comparison. A value must equal standard output exactly, after the
    // context line is removed.
    std::optional<std::string> out; // the whole standard output, when it matters
    // Must appear somewhere in standard error, after placeholders are expanded just like
    // arguments.
    std::string errContains;
    bool driverless = false;
};

// Replaces only the first occurrence of each placeholder, in table order; a second "{out}" in the
// same text would stay as written. Example: case EqualsForm, "--saida={out}/" becomes
// "<root>/out/EqualsForm/".
std::string Expand(std::string text, const std::string& caseName) {
    const Fixture& f = Installations();
    const std::pair<std::string, std::string> names[] = {
        {"{good}", f.good},
        {"{rejecting}", f.rejecting},
        {"{badyear}", f.badYear},
        {"{nodb}", f.noDatabase},
        {"{noclient}", f.noClient},
        {"{out}", (Root() / "out" / caseName).string()},
        {"{blocked}", (Root() / "plainfile" / "out").string()},
    };
    // The structured binding keeps the table's order, and each lookup sees text already changed by
    // the replacements before it.
    for (const auto& [from, to] : names)
        if (const std::size_t at = text.find(from); at != std::string::npos)
            text.replace(at, from.size(), to);
    return text;
}

// Parameterized over CliCase. The name generator at the end of the list gives each instance its
// case name.
class CliExitCodeTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(CliExitCodeTest, ReportsTheOutcome) {
    const CliCase& c = GetParam();
    const Fixture& f = Installations();
    QStringList arguments;
    for (const std::string& argument : c.arguments)
        arguments << QString::fromStdString(Expand(argument, c.name));
    QProcess process;
    // LRF_BIN_DIR is a string macro joined to the literal at compile time. Driverless cases run
    // the lone copy instead.
    process.start(
        QString::fromStdString(c.driverless ? f.driverless : std::string(LRF_BIN_DIR "/lrf-export")),
        arguments);
    // Two minutes at most. The ASSERT ends the test rather than reading output from a program that
    // is still running.
    ASSERT_TRUE(process.waitForFinished(120000));
    // A crash counts as a failure here, before its exit code could be mistaken for a real outcome.
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    std::string out = process.readAllStandardOutput().toStdString();
    const std::string err = process.readAllStandardError().toStdString();
    // Streams both outputs on a mismatch, so the failure message shows what the program said.
    EXPECT_EQ(process.exitCode(), c.exitCode) << out << err;
    // A run that started opens its output with its context line; the run's own lines follow unchanged.
    if (c.exitCode <= 2) {
        ASSERT_TRUE(out.starts_with("Exporta\xC3\xA7\xC3\xA3o de ")) << out;
        out.erase(0, out.find('\n') + 1);
    }
    if (c.out) {
        EXPECT_EQ(out, *c.out);
    }
    // Expanded with the case name so that messages quoting a {out} path match, as in
    // ParentFolderMissing.
    EXPECT_NE(err.find(Expand(c.errContains, c.name)), std::string::npos) << err;
    // Usage errors print nothing to standard output and end standard error with the full usage
    // text.
    if (c.exitCode == 64) {
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(err.ends_with(kUsage)) << err;
    }
}

// DED_ORCD comes before REC_ORCD even when REC_ORCD is asked for first, so files come out in the
// program's own order. Names match regardless of case and with or without ".TXT". DIV_RZDA creates
// no file and adds to neither count.
const std::string kTwoCreated = "Arquivo DED_ORCD.TXT criado com sucesso !\n"
                                "Arquivo REC_ORCD.TXT criado com sucesso !\n"
                                ".: Finalizei :.\n"
                                "2 arquivo(s) criado(s) com sucesso!\n"
                                "0 arquivo(s) n\xC3\xA3o criado(s) por algum erro!\n";

// Exit 3 covers a missing database, client library, driver, settings file or parent folder; 2 a
// run that stopped; 1 a file not created; 64 bad arguments. Repeated entities such as 1,01,1 count
// once, so 500 codes plus 1,01 pass the limit of 500 and fail instead on entity 3, which is not in
// the table.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CliExitCodeTest,
    ::testing::Values(
        CliCase{"Created",
                {"--bimestre", "2", "--entidades", "1", "--arquivos", "rec_orcd,DED_ORCD.txt,Div_Rzda",
                 "--saida", "{out}", "--ini", "{good}"},
                0,
                kTwoCreated,
                ""},
        CliCase{"EqualsForm",
                {"--bimestre=2", "--arquivos=REC_ORCD,DED_ORCD", "--saida={out}/", "--ini={good}"},
                0,
                kTwoCreated,
                ""},
        CliCase{"FileFailed",
                {"--bimestre", "2", "--arquivos", "DED_ORCD", "--saida", "{blocked}", "--ini", "{good}"},
                1,
                "ERRO NA CRIA\xC3\x87\xC3\x83O DO ARQUIVO: DED_ORCD.TXT !\n.: Finalizei :.\n"
                "0 arquivo(s) criado(s) com sucesso!\n1 arquivo(s) n\xC3\xA3o criado(s) por algum erro!\n",
                "lrf-export: DED_ORCD.TXT: Not a directory\n"},
        CliCase{"QueryRejected",
                {"--bimestre", "2", "--arquivos", "DED_ORCD,DED_RZDA", "--saida", "{out}", "--ini",
                 "{rejecting}"},
                2,
                "Arquivo DED_ORCD.TXT criado com sucesso !\n",
                "RECALP"},
        CliCase{"InvalidYear",
                {"--bimestre", "1", "--saida", "{out}", "--ini", "{badyear}"},
                2,
                "",
                "'01/01/abc' is not a valid date\n"},
        CliCase{"DatabaseMissing",
                {"--bimestre", "1", "--ini", "{nodb}"},
                3,
                "",
                std::string(kDatabaseNotFoundMessage) +
                    "\nlrf-export: I/O error during \"open\" operation for file \"" +
                    (Root() / "nodb" / "ARQ1999" / "KORV1999.FDB").string() + "\""},
        CliCase{"ClientLibraryMissing",
                {"--bimestre", "1", "--ini", "{noclient}"},
                3,
                "",
                std::string(kDatabaseNotFoundMessage) +
                    "\nlrf-export: o cliente do Firebird /nonexistent/libfbclient.so, que a chave DLL de "},
        CliCase{"DriverMissing",
                {"--bimestre", "1", "--ini", "{good}"},
                3,
                "",
                "\nO Sistema ser\xC3\xA1 finalizado.\nlrf-export: DBEXPIDA.dll n\xC3\xA3o encontrado em " +
                    (Root() / "nodriver").string() + "/\n",
                true},
        CliCase{"SettingsFileMissing", {"--bimestre", "1", "--ini", "{out}.ini"}, 3, "", ".ini"},
        CliCase{"EmptyFolder", {"--bimestre", "1", "--saida="}, 64, std::nullopt, "--saida"},
        CliCase{"NoBimester", {"--ini", "{good}"}, 64, std::nullopt, "--bimestre"},
        CliCase{"BimesterZero", {"--bimestre", "0"}, 64, std::nullopt, "\"0\""},
        CliCase{"BimesterSeven", {"--bimestre=7"}, 64, std::nullopt, "\"7\""},
        CliCase{"BimesterNotANumber", {"--bimestre", "2x"}, 64, std::nullopt, "\"2x\""},
        CliCase{"BimesterValueMissing", {"--bimestre"}, 64, std::nullopt, "--bimestre"},
        CliCase{"UnknownOption", {"--bimestre", "1", "--pasta", "x"}, 64, std::nullopt, "--pasta"},
        CliCase{"UnknownFile",
                {"--bimestre", "1", "--arquivos", "REC_ORCD,REC_XXX"},
                64,
                std::nullopt,
                "REC_XXX"},
        CliCase{"EntityNotANumber", {"--bimestre", "1", "--entidades", "1,x"}, 64, std::nullopt, "\"x\""},
        CliCase{"EntityEmptyInList", {"--bimestre", "1", "--entidades", "1,,2"}, 64, std::nullopt, "\"\""},
        CliCase{"EntityRepeatedTicksOnce",
                {"--bimestre", "2", "--entidades", "1,01,1", "--arquivos", "Rec_Orcd.TXT,ded_orcd,REC_ORCD",
                 "--saida", "{out}", "--ini", "{good}"},
                0,
                kTwoCreated,
                ""},
        CliCase{"OptionRepeated", {"--bimestre", "1", "--bimestre=2"}, 64, std::nullopt, "--bimestre"},
        CliCase{"RepeatedWithOtherOptionsBetween",
                {"--saida", "x", "--bimestre", "1", "--saida=y"},
                64,
                std::nullopt,
                "opção repetida: --saida"},
        CliCase{"SingleDashUnknown", {"--bimestre", "1", "-x"}, 64, std::nullopt, "\"-x\""},
        CliCase{"HelpTakesNoValue", {"--help=sim"}, 64, std::nullopt, "--help"},
        CliCase{"VersionTakesNoValue", {"--version=1"}, 64, std::nullopt, "--version"},
        CliCase{"SettingsValueMissing", {"--bimestre", "1", "--ini"}, 64, std::nullopt, "--ini"},
        CliCase{
            "FileNameOnlyExtension", {"--bimestre", "1", "--arquivos", ".TXT"}, 64, std::nullopt, "\".TXT\""},
        CliCase{"FileListEmpty", {"--bimestre", "1", "--arquivos="}, 64, std::nullopt, "\"\""},
        CliCase{"PositionalArgument", {"design", "--bimestre", "1"}, 64, std::nullopt, "\"design\""},
        CliCase{"FolderIsAFile",
                {"--bimestre", "2", "--arquivos", "DED_ORCD", "--saida", "{good}", "--ini", "{good}"},
                1,
                "ERRO NA CRIA\xC3\x87\xC3\x83O DO ARQUIVO: DED_ORCD.TXT !\n.: Finalizei :.\n"
                "0 arquivo(s) criado(s) com sucesso!\n1 arquivo(s) n\xC3\xA3o criado(s) por algum erro!\n",
                "lrf-export: DED_ORCD.TXT: Not a directory\n"},
        CliCase{"EntityNotInTable",
                {"--bimestre", "1", "--entidades", "1,9", "--saida", "{out}", "--ini", "{good}"},
                64,
                std::nullopt,
                "entidade 9 n\xC3\xA3o encontrada na lista de entidades; as entidades s\xC3\xA3o: 1, 2\n"},
        CliCase{"TooManyEntities",
                {"--bimestre", "1", "--entidades", ManyCodes(501), "--ini", "{good}"},
                64,
                std::nullopt,
                "lrf-export: --entidades aceita no m\xC3\xA1ximo 500 entidades; foram dadas 501\n"},
        CliCase{"AsManyEntitiesAsAllowed",
                {"--bimestre", "1", "--entidades", ManyCodes(500) + ",1,01", "--arquivos", "REC_ORCD",
                 "--saida", "{out}", "--ini", "{good}"},
                64,
                std::nullopt,
                "entidade 3 n\xC3\xA3o encontrada na lista de entidades"},
        CliCase{"UnknownFileListsTheNames",
                {"--bimestre", "1", "--arquivos", "REC_XXX"},
                64,
                std::nullopt,
                "arquivo desconhecido: \"REC_XXX\"; os arquivos s\xC3\xA3o DED_ORCD, DED_RZDA, DES_ORCD, "
                "DES_RZDA, "
                "DFS_ORCD, DFS_RZDA, DSO_ORCD, DSA_ORCD, REC_ORCD, REC_RZDA\n"},
        CliCase{"ValueLeftOutBeforeAnOption",
                {"--bimestre", "--saida", "x"},
                64,
                std::nullopt,
                "lrf-export: falta o valor de --bimestre\n"},
        CliCase{"OnlyStepsWithoutAFile",
                {"--bimestre", "1", "--arquivos", "div_rzda,DPR_ORCD.txt,DPR_RZDA", "--ini", "{good}"},
                64,
                std::nullopt,
                "n\xC3\xA3o geram arquivo (DIV_RZDA, DPR_ORCD, DPR_RZDA)"},
        CliCase{"FolderWithBlanksAround",
                {"--bimestre", "2", "--entidades", "1", "--arquivos", "REC_ORCD,DED_ORCD", "--saida",
                 "  {out}/ ", "--ini", "{good}"},
                0,
                kTwoCreated,
                ""},
        CliCase{"ParentFolderMissing",
                {"--bimestre", "2", "--saida", "{out}/no/such", "--ini", "{good}"},
                3,
                "",
                "lrf-export: a pasta {out}/no n\xC3\xA3o existe"}),
    [](const auto& test) { return std::string(test.param.name); });

// For runs that must not write to standard error. The exit code goes back through the reference
// and standard output is returned. These are EXPECTs, so a run that hangs still returns whatever
// output was read.
std::string RunForOutput(const QStringList& arguments, int& exitCode) {
    QProcess process;
    process.start(QStringLiteral(LRF_BIN_DIR "/lrf-export"), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    exitCode = process.exitCode();
    EXPECT_TRUE(process.readAllStandardError().isEmpty());
    return process.readAllStandardOutput().toStdString();
}

// Every option the parser takes is on its own line of help, and so is every exit code.
TEST(CliOutputTest, HelpListsEveryOptionTheExitCodesAndAnExample) {
    // Starts at -1 so a value never set by a run cannot pass as 0.
    int exitCode = -1;
    const std::string help = RunForOutput({QStringLiteral("--help")}, exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(help.starts_with(kUsage)) << help;
    // Every entry ends in a space, so "--saida PASTA" must be followed by its help text and cannot
    // match a longer option name.
    for (const char* option :
         {"--bimestre N ", "--entidades C1,C2,... ", "--arquivos NOME1,...|todos ", "--saida PASTA ",
          "--ini ARQUIVO ", "--conferencia ", "--conferir ", "--historico ", "--sem-historico ",
          "--marcar-enviado ", "--protocolo TEXTO ", "-h, --help ", "--version "}) {
        // The option must open a line indented by two spaces.
        const std::size_t at = help.find(std::string("\n  ") + option);
        ASSERT_NE(at, std::string::npos) << option << "\n" << help;
        // Cuts from just after the newline up to the next one. If there is no next newline, the
        // npos length runs to the end of the text.
        const std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
        // More than 40 characters, meaning the option together with its description on the same
        // line.
        EXPECT_GT(line.size(), 40u) << line; // the option, then its line of help
    }
    // Exit codes appear as rows padded to a fixed width, with the signal rule written on its own
    // row.
    for (const char* code : {"\n  0     ", "\n  1     ", "\n  2     ", "\n  3     ", "\n  4     ",
                             "\n  5     ", "\n  64    ", "\n  128+n o sinal n "})
        EXPECT_NE(help.find(code), std::string::npos) << code;
    EXPECT_NE(help.find("Exemplo:\n  lrf-export --bimestre "), std::string::npos);
    int shortExit = -1;
    // -h must produce exactly the same bytes as --help.
    EXPECT_EQ(RunForOutput({QStringLiteral("-h")}, shortExit), help);
}

TEST(CliOutputTest, ListsTheEntitiesAsTheWindowShowsThem) {
    int exitCode = -1;
    const std::string list = RunForOutput(
        {QStringLiteral("--listar-entidades"), QString::fromStdString("--ini=" + Installations().good)},
        exitCode);
    EXPECT_EQ(exitCode, 0);
    // One "code - name" line per entity, in the fixture's order.
    EXPECT_EQ(list, "1 - PREFEITURA\n2 - C\xC3\x82MARA\n");
}

// The line that tells one run from another in a log that runs are appended to.
TEST(CliOutputTest, ARunStartsWithItsContext) {
    const fs::path out = Root() / "out" / "Context";
    int exitCode = -1;
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    const std::string log = RunForOutput({QStringLiteral("--bimestre=2"), QStringLiteral("--entidades=2,1"),
                                          QStringLiteral("--arquivos=DED_ORCD"),
                                          QString::fromStdString("--saida=" + out.string()),
                                          QString::fromStdString("--ini=" + Installations().good)},
                                         exitCode);
    EXPECT_EQ(exitCode, 0);
    const std::string first = log.substr(0, log.find('\n') + 1);
    // Entities given as 2,1 are listed as 1 then 2, with their names. The year comes from the
    // settings file. Group 1 captures the date and group 2 the folder.
    const std::regex line(
        "Exporta\xC3\xA7\xC3\xA3o de (\\d\\d/\\d\\d/\\d{4}) \\d\\d:\\d\\d:\\d\\d - 2\xC2\xBA bimestre "
        "\\(mar\xC3\xA7o e abril\\) de 2024 - entidades: 1 - PREFEITURA, 2 - C\xC3\x82MARA - pasta: (.*)\n");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(first, parts, line)) << first;
    // The folder was given without a trailing separator, and the context line shows it with one.
    EXPECT_EQ(parts[2].str(), out.string() + "/");
    EXPECT_TRUE(parts[1].str() == before.toStdString() ||
                parts[1].str() ==
                    QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy")).toStdString());
    EXPECT_EQ(log.substr(first.size()), "Arquivo DED_ORCD.TXT criado com sucesso !\n.: Finalizei :.\n"
                                        "1 arquivo(s) criado(s) com sucesso!\n"
                                        "0 arquivo(s) n\xC3\xA3o criado(s) por algum erro!\n");
}

TEST(CliOutputTest, VersionIsTheFileVersion) {
    int exitCode = -1;
    // The version line must match the executable's file version exactly, followed by a newline.
    EXPECT_EQ(RunForOutput({QStringLiteral("--version")}, exitCode), "lrf-export 8.21.0.3\n");
    EXPECT_EQ(exitCode, 0);
}

TEST(CliOutputTest, WritesTheFilesIntoTheFolderGivenWithoutSeparator) {
    const Fixture& f = Installations();
    const fs::path out = Root() / "out" / "NoSeparator";
    QProcess process;
    process.start(QStringLiteral(LRF_BIN_DIR "/lrf-export"),
                  {QStringLiteral("--bimestre"), QStringLiteral("2"), QStringLiteral("--entidades"),
                   QStringLiteral("1"), QStringLiteral("--arquivos"), QStringLiteral("DED_ORCD"),
                   QStringLiteral("--saida"), QString::fromStdString(out.string()), QStringLiteral("--ini"),
                   QString::fromStdString(f.good)});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);
    // The exact bytes written inside the folder that was given without a trailing separator: CRLF
    // line ends, a ';' closing each field, and a decimal comma.
    EXPECT_EQ(ReadBytes(out / "DED_ORCD.TXT"),
              "9.7.2.1.01.00;300,00;\r\n9.7.2.1.02.00;-25,50;\r\n9.7....;0,00;\r\n9.7.2.1.03.00;0,00;\r\n");
}

// The context line is checked on its own (ARunStartsWithItsContext); the run's lines follow it.
Outcome RunProgram(const std::vector<std::string>& arguments) {
    Outcome outcome = RunExportTool(arguments, 120);
    // Its result replaces out, so run.out below holds only the run's lines, as in kOneFailed.
    outcome.out = RunLog(std::move(outcome.out));
    return outcome;
}

// One requested file, none created. Shared by the full-disk and protected-file tests.
const std::string kOneFailed = "ERRO NA CRIA\xC3\x87\xC3\x83O DO ARQUIVO: DED_ORCD.TXT !\n.: Finalizei :.\n"
                               "0 arquivo(s) criado(s) com sucesso!\n"
                               "1 arquivo(s) n\xC3\xA3o criado(s) por algum erro!\n";

// The database's text does not say which file's statement it refused: the line after it does, and the
// last names the file not produced.
TEST(CliReasonTest, ARefusedQueryNamesItsFile) {
    const Fixture& f = Installations();
    const Outcome run = RunProgram({"--bimestre", "2", "--arquivos", "DED_RZDA", "--saida",
                                    (Root() / "out" / "RefusedQuery").string(), "--ini", f.rejecting});
    // Exit 2: the run started but stopped. No file was created before the failure, so no run lines
    // appear either.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("Table unknown\n-RECALP\n"), std::string::npos) << run.err;
    EXPECT_TRUE(
        run.err.ends_with("\nlrf-export: A consulta do arquivo DED_RZDA.TXT falhou.\n"
                          "lrf-export: Arquivo(s) n\xC3\xA3o criado(s), pois a exporta\xC3\xA7\xC3\xA3o "
                          "parou antes: DED_RZDA.TXT\n"))
        << run.err;
}

// Another program holds the database: the start-up message, what to do, and the engine's own words.
TEST(CliReasonTest, ADatabaseLockedByAnotherProcessSaysSo) {
    const Fixture& f = Installations();
    // The good installation's own database, the same one the other tests export from.
    const fs::path database = Root() / "good" / "ARQ2024" / "KORV2024.FDB";
    // holder lives until the test ends, so the database stays held for the whole run.
    auto holder = tools::DatabaseWriter::Attach(database.string());
    const Outcome run = RunProgram({"--bimestre", "2", "--ini", f.good});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    // The whole of standard error is compared, including the database path quoted in the engine's
    // message.
    EXPECT_EQ(
        run.err,
        std::string(kDatabaseNotFoundMessage) +
            "\nlrf-export: o banco de dados est\xC3\xA1 aberto por outro programa neste computador, "
            "e o Firebird embutido n\xC3\xA3o o divide: para us\xC3\xA1-lo junto com outro programa, use "
            "a instala\xC3\xA7\xC3\xA3o com servidor (Servidor=host em Korv.ini; o banco \xC3\xA9 aberto "
            "como host:caminho)\nI/O error during \"lock\" operation for file \"" +
            database.string() +
            "\"\n-Database already opened with engine instance, incompatible with current\n");
}

#ifdef __linux__ // tmpfs and the immutable flag
// A folder on a full disk: the failure line, exit code 1, the system's reason, and nothing under the
// file's name, not even the earlier run's file.
TEST(CliReasonTest, AFullDiskIsAFailedFileWithItsReason) {
    const Fixture& f = Installations();
    // Mounted under Root. When mounting fails, Error gives the errno that strerror turns into the
    // skip reason.
    const SmallFileSystem disk(Root() / "tmpfs");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(disk.Error());
    const fs::path folder = Root() / "tmpfs" / "out";
    fs::create_directories(folder);
    WriteBytes(folder / "DED_ORCD.TXT", "9.7.2.1.01.00;1,00;\r\n");
    ASSERT_TRUE(disk.FillUp(0));
    const Outcome run = RunProgram(
        {"--bimestre", "2", "--arquivos", "DED_ORCD", "--saida", folder.string(), "--ini", f.good});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, kOneFailed);
    // Matched exactly, including the system's own reason for the failed write.
    EXPECT_EQ(run.err, "lrf-export: DED_ORCD.TXT: N\xC3\xA3o h\xC3\xA1 mais espa\xC3\xA7o no dispositivo\n");
    // Neither the old file nor any partial new one is left in the folder.
    EXPECT_TRUE(fs::is_empty(folder));
}

// A file that can be neither replaced nor rewritten nor emptied stays as it was: the failure line stands
// and standard error says the old file is still there.
TEST(CliReasonTest, AnEarlierFileThatCannotBeRemovedIsTold) {
    const Fixture& f = Installations();
    const fs::path folder = Root() / "out" / "Kept";
    // Starts from an empty folder, so the file written next is the only one in it.
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteBytes(folder / "DED_ORCD.TXT", "9.7.2.1.01.00;1,00;\r\n");
    // Protects both the file and its folder. When this process can hold neither protection, the
    // test is skipped rather than failed.
    const Protected file(folder / "DED_ORCD.TXT");
    const Protected guard(folder);
    if (!file.Held() || !guard.Held())
        GTEST_SKIP() << "this process can neither set the immutable flag nor be kept out by permissions";
    const Outcome run = RunProgram(
        {"--bimestre", "2", "--arquivos", "DED_ORCD", "--saida", folder.string(), "--ini", f.good});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, kOneFailed);
    EXPECT_TRUE(run.err.starts_with("lrf-export: DED_ORCD.TXT: ")) << run.err;
    EXPECT_NE(run.err.find("o arquivo com este nome n\xC3\xA3o p\xC3\xB4"
                           "de ser apagado nem esvaziado"),
              std::string::npos)
        << run.err;
    // The old file's bytes are unchanged after the failed run.
    EXPECT_EQ(ReadBytes(folder / "DED_ORCD.TXT"), "9.7.2.1.01.00;1,00;\r\n");
}
#endif

// A log that cannot be written is no summary: a script must not read success.
TEST(CliOutputTest, UnwritableStandardOutputIsARunError) {
    // Every write to /dev/full fails, which is what makes standard output unwritable here.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    const Fixture& f = Installations();
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(LRF_BIN_DIR "/lrf-export"),
                  {QStringLiteral("--bimestre"), QStringLiteral("2"), QStringLiteral("--arquivos"),
                   QStringLiteral("DED_ORCD"), QStringLiteral("--saida"),
                   QString::fromStdString((Root() / "out" / "FullOutput").string()), QStringLiteral("--ini"),
                   QString::fromStdString(f.good)});
    ASSERT_TRUE(process.waitForFinished(120000));
    const std::string err = process.readAllStandardError().toStdString();
    // Exit 2, not 0, even though the file itself could be written. Standard error has to say why.
    EXPECT_EQ(process.exitCode(), 2) << err;
    EXPECT_NE(err.find("sa\xC3\xAD"
                       "da padr\xC3\xA3o"),
              std::string::npos)
        << err;
}

} // namespace
} // namespace lrf::test
