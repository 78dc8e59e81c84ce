// lrf-export's conferência: after a run (--conferencia) and of the files already in a folder (--conferir).
#include "ExpenseFixture.h"
#include "ExportFixture.h"
#include "ExportTool.h"
#include "ProcessState.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

fs::path Root() {
    return ScratchPath("cli_check");
}

// A revenue installation, built once.
const std::string& RevenueIni() {
    static const std::string ini = [] {
        fs::remove_all(Root());
        const fs::path folder = Root() / "revenue";
        fs::create_directories(folder / "ARQ2024");
        {
            auto db = CreateRevenueTables(folder / "ARQ2024" / "KORV2024.FDB", "NUMERIC(18,4)");
            FillRevenueRows(db);
        }
        WriteBytes(folder / "Korv.ini",
                   "[KORV]\r\nano=2024\r\nCaminho_Base_Dados=" + folder.string() + "/\r\n");
        return (folder / "Korv.ini").string();
    }();
    return ini;
}

void Replace(const fs::path& path, const std::string& from, const std::string& to) {
    std::string bytes = ReadBytes(path);
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    WriteBytes(path, bytes);
}

struct AlteredCase {
    const char* name;
    void (*edit)(const fs::path& folder);
    int exitCode;
    const char* reportLine; // a line of the report's details, after its four blanks
};

class CliAlteredFileTest : public ::testing::TestWithParam<AlteredCase> {};

// Last week's files, touched since: --conferir names the file and the check, and writes nothing.
TEST_P(CliAlteredFileTest, ConferirFindsIt) {
    const AlteredCase& c = GetParam();
    RevenueIni(); // builds the installation, clearing the scratch folder, the first time
    const fs::path out = Root() / "altered" / c.name;
    fs::remove_all(out);
    fs::create_directories(out.parent_path()); // the run makes the last level only
    const std::string folder = out.string() + "/";
    const Outcome run = RunExportTool({"--bimestre", "2", "--entidades", "1", "--arquivos",
                                       "REC_ORCD,DED_ORCD", "--saida", folder, "--ini", RevenueIni()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    if (c.edit != nullptr)
        c.edit(out);
    const auto before = fs::last_write_time(out / "REC_ORCD.TXT");
    const auto files = std::distance(fs::directory_iterator(out), fs::directory_iterator());

    const Outcome check =
        RunExportTool({"--bimestre", "2", "--entidades", "1", "--arquivos", "REC_ORCD,DED_ORCD", "--saida",
                       folder, "--ini", RevenueIni(), "--conferir"});
    EXPECT_EQ(check.exitCode, c.exitCode) << check.out << check.err;
    EXPECT_NE(check.out.find(std::string("\n    ") + c.reportLine), std::string::npos) << check.out;
    EXPECT_TRUE(check.out.starts_with("Confer\xC3\xAAncia dos arquivos - 2\xC2\xBA bimestre de 2024\n"))
        << check.out;
    EXPECT_EQ(fs::last_write_time(out / "REC_ORCD.TXT"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), files);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CliAlteredFileTest,
    ::testing::Values(
        AlteredCase{"Untouched", nullptr, 0,
                    "REC_ORCD.TXT: c\xC3\xB3"
                    "digos diferentes na contabilidade"},
        AlteredCase{"AmountChanged",
                    [](const fs::path& out) { Replace(out / "REC_ORCD.TXT", "1000,00", "1000,10"); }, 4,
                    "REC_ORCD.TXT: 1 diferen\xC3\xA7"
                    "a(s) em rela\xC3\xA7\xC3\xA3o \xC3\xA0 contabilidade"},
        AlteredCase{
            "LineRemoved",
            [](const fs::path& out) { Replace(out / "DED_ORCD.TXT", "9.7.2.1.02.00;-25,50;\r\n", ""); }, 4,
            "DED_ORCD.TXT: 1 diferen\xC3\xA7"
            "a(s) em rela\xC3\xA7\xC3\xA3o \xC3\xA0 contabilidade"},
        AlteredCase{"LineEndChanged",
                    [](const fs::path& out) { Replace(out / "DED_ORCD.TXT", ";\r\n", ";\n"); }, 4,
                    "DED_ORCD.TXT: 1 linha(s) fora do formato do arquivo"},
        AlteredCase{"NamedFileMissing", [](const fs::path& out) { fs::remove(out / "DED_ORCD.TXT"); }, 4,
                    "DED_ORCD.TXT: o arquivo n\xC3\xA3o est\xC3\xA1 na pasta"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// What lies in the folder under the files' names, and what --conferir says of it: never "OK" for a file
// it did not read, and "podem ser enviados" only when every file it expected was read.
struct FolderCase {
    const char* name;
    const char* files;                       // --arquivos, or "" for all ten
    void (*prepare)(const fs::path& folder); // from a folder that holds REC_ORCD and DED_ORCD of a run
    int exitCode;
    std::vector<const char*> lines; // lines of the report, whole
};

class CliFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(CliFolderTest, SaysWhatItRead) {
    const FolderCase& c = GetParam();
    RevenueIni();
    const fs::path out = Root() / "folders" / c.name;
    fs::remove_all(out);
    fs::create_directories(out.parent_path());
    ASSERT_EQ(RunExportTool({"--bimestre", "2", "--entidades", "1", "--arquivos", "REC_ORCD,DED_ORCD",
                             "--saida", out.string() + "/", "--ini", RevenueIni()})
                  .exitCode,
              0);
    c.prepare(out);
    std::vector<std::string> arguments = {"--bimestre", "2",     "--entidades", "1",         "--saida",
                                          out.string(), "--ini", RevenueIni(),  "--conferir"};
    if (*c.files) {
        arguments.push_back("--arquivos");
        arguments.push_back(c.files);
    }
    const Outcome check = RunExportTool(arguments, 60);
    EXPECT_EQ(check.exitCode, c.exitCode) << check.out << check.err;
    for (const char* line : c.lines)
        EXPECT_NE(check.out.find("\n" + std::string(line) + "\n"), std::string::npos) << line << "\n"
                                                                                      << check.out;
    const bool canSend = check.out.find("\nOs arquivos podem ser enviados") != std::string::npos;
    EXPECT_EQ(canSend, c.exitCode == 0) << check.out;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CliFolderTest,
    ::testing::Values(
        FolderCase{
            "Empty",
            "",
            [](const fs::path& out) { fs::remove_all(out), fs::create_directories(out); },
            4,
            {"    REC_RZDA.TXT: o arquivo não está na pasta",
             "E04 -              Linhas e valores iguais aos da contabilidade",
             "    não conferido: falta DED_ORCD.TXT, DED_RZDA.TXT, DES_ORCD.TXT, DES_RZDA.TXT, DFS_ORCD.TXT, "
             "DFS_RZDA.TXT, DSO_ORCD.TXT, DSA_ORCD.TXT, REC_ORCD.TXT, REC_RZDA.TXT",
             "Os arquivos NÃO podem ser enviados: 10 erro(s); não foram lidos DED_ORCD.TXT, DED_RZDA.TXT, "
             "DES_ORCD.TXT, "
             "DES_RZDA.TXT, DFS_ORCD.TXT, DFS_RZDA.TXT, DSO_ORCD.TXT, DSA_ORCD.TXT, REC_ORCD.TXT, "
             "REC_RZDA.TXT. Corrija-os e exporte de novo."}},
        FolderCase{"Missing",
                   "REC_ORCD",
                   [](const fs::path& out) { fs::remove_all(out); },
                   4,
                   {"    REC_ORCD.TXT: o arquivo não está na pasta",
                    "E01 ERRO (1)       Arquivo íntegro: bytes gravados, fim de linha, campos e valores",
                    "E04 -              Linhas e valores iguais aos da contabilidade",
                    "    não conferido: falta REC_ORCD.TXT"}},
        // Two of ten: the other eight are errors, and what compares them says what it lacked.
        FolderCase{
            "TwoOfTen",
            "",
            [](const fs::path&) {},
            4,
            {"    DES_ORCD.TXT: o arquivo não está na pasta",
             "    não conferido: falta DES_ORCD.TXT, DES_RZDA.TXT, DFS_ORCD.TXT, DFS_RZDA.TXT, DSO_ORCD.TXT, "
             "DSA_ORCD.TXT, REC_RZDA.TXT",
             "    não conferido: falta DES_RZDA.TXT, DFS_RZDA.TXT"}},
        // Only REC_ORCD asked for: read and sound, so it may go; what needs other files says so.
        FolderCase{"OneAskedFor",
                   "REC_ORCD",
                   [](const fs::path&) {},
                   0,
                   {"Exercício: 2024", "Bimestre: 2º (março e abril)", "Entidades: 1 - PREFEITURA",
                    "E03 -              Códigos iguais entre orçado e realizado",
                    "    não conferido: falta REC_RZDA.TXT",
                    "W01 -              Orçado e executado iguais por categoria e por função",
                    "    não conferido: falta DES_ORCD.TXT, DES_RZDA.TXT, DFS_ORCD.TXT, DFS_RZDA.TXT",
                    "Os arquivos podem ser enviados; veja as 1 observação(ões)."}},
        FolderCase{
            "Directory",
            "REC_ORCD,DED_ORCD",
            [](const fs::path& out) {
                fs::remove(out / "REC_ORCD.TXT");
                fs::create_directory(out / "REC_ORCD.TXT");
            },
            4,
            {"    REC_ORCD.TXT: há uma pasta com este nome no lugar do arquivo",
             "Os arquivos NÃO podem ser enviados: 1 erro(s); não foram lidos REC_ORCD.TXT. Corrija-os e "
             "exporte de novo."}},
        // Opened without waiting for a writer, and refused.
        FolderCase{"Fifo",
                   "REC_ORCD,DED_ORCD",
                   [](const fs::path& out) {
                       fs::remove(out / "REC_ORCD.TXT");
                       ASSERT_EQ(::mkfifo((out / "REC_ORCD.TXT").c_str(), 0644), 0);
                   },
                   4,
                   {"    REC_ORCD.TXT: há um FIFO (pipe) com este nome no lugar do arquivo"}},
        FolderCase{"SymlinkLoop",
                   "REC_ORCD,DED_ORCD",
                   [](const fs::path& out) {
                       fs::remove(out / "REC_ORCD.TXT");
                       fs::create_symlink("REC_ORCD.TXT", out / "REC_ORCD.TXT");
                   },
                   4,
                   {"    REC_ORCD.TXT: há com este nome um link simbólico em laço"}},
        FolderCase{"Device",
                   "REC_ORCD,DED_ORCD",
                   [](const fs::path& out) {
                       fs::remove(out / "REC_ORCD.TXT");
                       fs::create_symlink("/dev/zero", out / "REC_ORCD.TXT");
                   },
                   4,
                   {"    REC_ORCD.TXT: há um dispositivo com este nome no lugar do arquivo"}},
        // Root reads whatever the permissions say; then the file is read, and sound.
        FolderCase{"Unreadable",
                   "REC_ORCD,DED_ORCD",
                   [](const fs::path& out) { fs::permissions(out / "REC_ORCD.TXT", fs::perms::none); },
                   ::geteuid() == 0 ? 0 : 4,
                   {::geteuid() == 0
                        ? "E01 OK             Arquivo íntegro: bytes gravados, fim de linha, campos e valores"
                        : "    REC_ORCD.TXT: o arquivo não pôde ser lido: Permission denied"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A check far from its end: a sparse file of a terabyte under a name, which reads as fast as memory
// copies. Each of the three signals ends it at once, as it ends a run.
class CliCheckSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(CliCheckSignalTest, EndsTheCheckAtOnce) {
    const int signal = GetParam();
    RevenueIni();
    const fs::path out = Root() / "signal" / std::to_string(signal);
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path huge = out / "REC_ORCD.TXT";
    WriteBytes(huge, "");
    if (::truncate(huge.c_str(), off_t{1} << 40) != 0)
        GTEST_SKIP() << "no sparse file of a terabyte here";

    QProcess process;
    process.start(QStringLiteral(LRF_BIN_DIR "/lrf-export"),
                  {u"--bimestre"_qs, u"2"_qs, u"--arquivos"_qs, u"REC_ORCD"_qs, u"--saida"_qs,
                   QString::fromStdString(out.string()), u"--ini"_qs, QString::fromStdString(RevenueIni()),
                   u"--conferir"_qs});
    ASSERT_TRUE(process.waitForStarted());
    const qint64 pid = process.processId();
    const bool reading = WaitFor(pid, [&](qint64 id) { return HasOpen(id, huge); });
    ::kill(static_cast<pid_t>(pid), reading ? signal : SIGKILL);
    ASSERT_TRUE(reading);
    const bool ended = process.waitForFinished(10000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    fs::remove(huge);
    ASSERT_TRUE(ended) << "the check went on after the signal";
    const std::string err = process.readAllStandardError().toStdString();
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(process.exitCode(), 128 + signal) << err;
    EXPECT_NE(err.find("interrompido"), std::string::npos) << err;
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, CliCheckSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// AddressSanitizer's shadow memory and quarantine of freed blocks are not the program's: the sanitizer
// build cannot measure the bound, which the plain build checks.
#ifdef LRF_SANITIZED
constexpr bool kPeakIsTheProgramsOwn = false;
#else
constexpr bool kPeakIsTheProgramsOwn = true;
#endif

// Peak resident memory (KiB) of one lrf-export, its report going to `report`.
long PeakKiB(const std::vector<std::string>& arguments, const fs::path& report, int& exitCode) {
    std::string program = LRF_BIN_DIR "/lrf-export";
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return usage.ru_maxrss;
}

// Files far larger than any export: a million distinct lines, a gigabyte without a line end, a long line
// of escape bytes. The check keeps within 64 MiB and its report within a few hundred lines.
TEST(CliCheckTest, HostileFilesKeepTheCheckSmall) {
    RevenueIni();
    const fs::path out = Root() / "hostile";
    fs::remove_all(out);
    fs::create_directories(out);
    {
        std::ofstream lines(out / "REC_ORCD.TXT", std::ios::binary);
        for (int i = 0; i < 1000000; ++i)
            lines << "1.1.1.2.01." << i << ";10,00;\r\n";
        std::ofstream escapes(out / "REC_RZDA.TXT", std::ios::binary);
        for (int i = 0; i < 1000; ++i)
            escapes << std::string(1000, '\x1B') << ";1,00;1,00;1,00;1,00;\r\n";
    }
    WriteBytes(out / "DED_ORCD.TXT", "");
    ASSERT_EQ(::truncate((out / "DED_ORCD.TXT").c_str(), off_t{1} << 30), 0);

    int exitCode = -1;
    const long peak = PeakKiB({"--bimestre", "2", "--arquivos", "REC_ORCD,REC_RZDA,DED_ORCD", "--saida",
                               out.string(), "--ini", RevenueIni(), "--conferir"},
                              out / "report.txt", exitCode);
    const std::string report = ReadBytes(out / "report.txt");
    fs::remove(out / "DED_ORCD.TXT");
    EXPECT_EQ(exitCode, 4) << report;
    if (kPeakIsTheProgramsOwn) {
        EXPECT_LE(peak, 64 * 1024) << report;
    }
    EXPECT_LE(std::ranges::count(report, '\n'), 400) << report;
    EXPECT_EQ(report.find('\x1B'), std::string::npos);
    EXPECT_NE(
        report.find("\n    DED_ORCD.TXT: 1 linha(s) fora do formato do arquivo\n        linha 1: linha com "
                    "mais de 4096 bytes\n"),
        std::string::npos)
        << report;
}

// After a run: the log lines as always, a blank line, then the report; a failed file is exit code 1.
TEST(CliCheckTest, ConferenciaFollowsTheLog) {
    const fs::path out = Root() / "afterrun";
    fs::remove_all(out);
    Outcome run = RunExportTool({"--bimestre", "2", "--arquivos", "DED_ORCD", "--saida", out.string(),
                                 "--ini", RevenueIni(), "--conferencia"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(run.out.substr(run.out.find('\n') + 1)
                    .starts_with("Arquivo DED_ORCD.TXT criado com sucesso !\n.: Finalizei :.\n"
                                 "1 arquivo(s) criado(s) com sucesso!\n"
                                 "0 arquivo(s) n\xC3\xA3o criado(s) por algum erro!\n\nConfer\xC3\xAA"
                                 "ncia dos arquivos - 2\xC2\xBA bimestre de 2024\n"))
        << run.out;
    EXPECT_NE(run.out.find("\nOs arquivos podem ser enviados"), std::string::npos) << run.out;

    WriteBytes(Root() / "plainfile", "x");
    run = RunExportTool({"--bimestre", "2", "--arquivos", "DED_ORCD", "--saida",
                         (Root() / "plainfile" / "out").string(), "--ini", RevenueIni(), "--conferencia"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("\n    DED_ORCD.TXT: n\xC3\xA3o foi criado: "), std::string::npos) << run.out;
}

// Every file created, and an error check fails: an empty CADCLI gives the health statements no line.
TEST(CliCheckTest, ConferenciaWithAnErrorIsExitCodeFour) {
    RevenueIni();
    const fs::path folder = Root() / "nocadcli";
    fs::create_directories(folder / "ARQ2010");
    {
        auto db = tools::DatabaseWriter::Create((folder / "ARQ2010" / "KORV2010.FDB").string());
        CreateExpenseTables(db);
        FillExpenseRows(db, 0);
    }
    WriteBytes(folder / "Korv.ini", "[KORV]\r\nano=2010\r\nCaminho_Base_Dados=" + folder.string() + "/\r\n");
    const Outcome run =
        RunExportTool({"--bimestre", "2", "--arquivos", "DSO_ORCD,DFS_ORCD", "--saida",
                       (folder / "out").string(), "--ini", (folder / "Korv.ini").string(), "--conferencia"});
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    EXPECT_NE(run.out.find("2 arquivo(s) criado(s) com sucesso!\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n    DSO_ORCD.TXT: códigos repetidos ou faltando\n        falta a linha 1.11"),
              std::string::npos)
        << run.out;
}

// The database fails the check's own statements after the files were written: the files those statements
// feed are told as not checked, with the reason, and never sent; the others are checked as ever.
struct DatabaseFaultCase {
    const char* name;
    std::vector<std::string> fault; // run on the installation's database, each committed
    std::set<std::string> failed;   // the files the failing statement feeds, in report order
    const char* reason;             // how the reason begins
};

class CliDatabaseFaultTest : public ::testing::TestWithParam<DatabaseFaultCase> {};

TEST_P(CliDatabaseFaultTest, FilesItFeedsAreNotChecked) {
    const DatabaseFaultCase& c = GetParam();
    RevenueIni();
    const fs::path folder = Root() / "fault" / c.name;
    fs::remove_all(folder);
    fs::create_directories(folder / "ARQ2024");
    const fs::path database = folder / "ARQ2024" / "KORV2024.FDB";
    {
        auto db = CreateRevenueTables(database, "NUMERIC(18,4)");
        FillRevenueRows(db);
    }
    WriteBytes(folder / "Korv.ini", "[KORV]\r\nano=2024\r\nCaminho_Base_Dados=" + folder.string() + "/\r\n");
    const std::vector<std::string> arguments = {"--bimestre",  "2",
                                                "--entidades", "1",
                                                "--arquivos",  "REC_ORCD,REC_RZDA,DED_ORCD,DED_RZDA",
                                                "--saida",     (folder / "out").string(),
                                                "--ini",       (folder / "Korv.ini").string()};
    const Outcome run = RunExportTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    {
        auto db = tools::DatabaseWriter::Attach(database.string());
        for (const std::string& statement : c.fault)
            db.Execute(statement);
    }

    std::vector<std::string> check = arguments;
    check.push_back("--conferir");
    const Outcome outcome = RunExportTool(check);
    EXPECT_EQ(outcome.exitCode, 4) << outcome.out << outcome.err;
    std::string failed;
    for (const char* file : {"DED_ORCD.TXT", "DED_RZDA.TXT", "REC_ORCD.TXT", "REC_RZDA.TXT"}) {
        const std::string line =
            std::string("\n    ") + file + ": o banco n\xC3\xA3o deu os valores para conferir: " + c.reason;
        EXPECT_EQ(outcome.out.find(line) != std::string::npos, c.failed.contains(file)) << line << "\n"
                                                                                        << outcome.out;
        if (c.failed.contains(file))
            failed += (failed.empty() ? "" : ", ") + std::string(file);
    }
    // One fault, one finding: a code E02 cannot judge without the database is not told as repeated.
    EXPECT_EQ(outcome.out.find("\nE02 ERRO"), std::string::npos) << outcome.out;
    // W07 compares the codes the database gives for all four: it says what it lacked.
    EXPECT_NE(outcome.out.find("\n    n\xC3\xA3o conferido: o banco n\xC3\xA3o deu os valores de " + failed +
                               " (veja E04)\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_EQ(outcome.out.find("\nOs arquivos podem ser enviados"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("\nOs arquivos N\xC3\x83O podem ser enviados: "), std::string::npos)
        << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CliDatabaseFaultTest,
    ::testing::Values(
        // Two items of one code whose budgets add up past what a Currency holds.
        DatabaseFaultCase{"SumsPastRange",
                          {"INSERT INTO RECDIS VALUES (901, '1112.01.00', 900000000000000, 1)",
                           "INSERT INTO RECDIS VALUES (902, '1112.01.00', 900000000000000, 1)"},
                          {"DED_RZDA.TXT", "REC_ORCD.TXT", "REC_RZDA.TXT"},
                          "as somas do banco passam de 922.337.203.685.477,58, o maior valor que a "
                          "confer\xC3\xAAncia soma\n"},
        // The deduction budget's amount column gone: only DED_ORCD.TXT is fed by that statement.
        DatabaseFaultCase{"ColumnMissing",
                          {"ALTER TABLE RECORC DROP TOTOR"},
                          {"DED_ORCD.TXT"},
                          "Dynamic SQL Error -SQL error code = -206 -Column unknown -D.TOTOR"},
        // Revenue alterations stored as text: the database refuses to sum them.
        DatabaseFaultCase{"ColumnOfAnotherType",
                          {"ALTER TABLE RECALP ALTER VALOR TYPE VARCHAR(40)"},
                          {"DED_RZDA.TXT", "REC_ORCD.TXT", "REC_RZDA.TXT"},
                          ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CliCheckTest, ConferirAndConferenciaTogetherIsUsage) {
    const Outcome run = RunExportTool({"--bimestre", "2", "--conferir", "--conferencia"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_NE(run.err.find("--conferir"), std::string::npos) << run.err;
}

// The sample installation, as korv-sample makes it.
class CliSampleTest : public ::testing::TestWithParam<int> {};

std::string SampleIni() {
    return (SampleInstallation("cli_check_sample") / "Korv.ini").string();
}

// The files equal the accounting, which holds what the court will point out: pendências, no error, 5.
TEST_P(CliSampleTest, PendenciasAndNoError) {
    const int bimester = GetParam();
    const fs::path out = ScratchPath("cli_check_sample_out") / std::to_string(bimester);
    fs::remove_all(out);
    fs::create_directories(out.parent_path());
    const Outcome run = RunExportTool({"--bimestre", std::to_string(bimester), "--saida", out.string(),
                                       "--ini", SampleIni(), "--conferencia"});
    EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
    EXPECT_NE(run.out.find("\nErros: 0 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nOs arquivos conferem com a contabilidade, mas ela tem "), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\nO que corrigir\n"), std::string::npos) << run.out;
}

// The sample's second bimester with its pendências mended in the accounting, as the accountant would:
// the ficha given its category, and the FUNDEB deductions of March and April posted again as 20% of each
// receipt of their revenue (those posted in months without their revenue reversed). What is left are
// observações (among them the months the ICMS and the IPVA were not received), and the files may go.
TEST(CliSampleMendedTest, MayBeSent) {
    const fs::path folder = ScratchPath("cli_check_sample_mended");
    fs::remove_all(folder);
    fs::copy(fs::path(SampleIni()).parent_path(), folder, fs::copy_options::recursive);
    WriteBytes(folder / "Korv.ini", "[KORV]\r\nano=2024\r\nCaminho_Base_Dados=" + folder.string() + "/\r\n");
    {
        auto db = tools::DatabaseWriter::Attach((folder / "ARQ2024" / "KORV2024.FDB").string());
        db.ExecuteAll(
            {"UPDATE DESDIS SET CATEC = '3.3.90.39.00' WHERE FICHA = 203",
             "DELETE FROM RECEIT WHERE DTLAN BETWEEN '2024-03-01' AND '2024-04-30' AND FICHA IN "
             "(SELECT FICHA FROM RECDIS WHERE CODRE STARTING WITH '97')",
             "INSERT INTO RECEIT (ID, FICHA, VAREC, DTLAN) SELECT R.ID + 1000000, D.FICHA, "
             "-CAST(R.VAREC * 0.2 AS NUMERIC(18,2)), R.DTLAN FROM RECEIT R "
             "JOIN RECDIS B ON B.FICHA = R.FICHA "
             "JOIN RECDIS D ON D.CODRE = '9' || SUBSTRING(B.CODRE FROM 2) AND D.EMPRESA = B.EMPRESA "
             "WHERE B.CODRE STARTING WITH '17' AND R.DTLAN BETWEEN '2024-03-01' AND '2024-04-30'"});
    }
    const fs::path out = folder / "out";
    const Outcome run = RunExportTool({"--bimestre", "2", "--saida", out.string(), "--ini",
                                       (folder / "Korv.ini").string(), "--conferencia"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\nErros: 0   Pendências: 0   Observações: 2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nOs arquivos podem ser enviados; veja as 2 observação(ões).\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("\nO que corrigir\n"), std::string::npos) << run.out;
}

// The sample's April: the ITR received without a deduction for the FUNDEB, and the FPM's deduction off
// its 20%; each a cause with its month, amounts and postings.
TEST(CliSampleFundebTest, NamesTheMonthsOffTheShare) {
    const fs::path out = ScratchPath("cli_check_sample_fundeb");
    fs::remove_all(out);
    const Outcome run = RunExportTool({"--bimestre", "2", "--saida", out.string(), "--ini", SampleIni(),
                                       "--arquivos", "DED_RZDA,REC_RZDA", "--conferencia"});
    EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
    for (const char* cause :
         {"1 - Prefeitura Municipal de São José do Rio Claro: receita 1.7.2.1.01.05 de abril: 97.993,12 sem "
          "dedução para o FUNDEB (9.7.2.1.01.05); os 20% são 19.598,62. Explica W10.",
          "1 - Prefeitura Municipal de São José do Rio Claro: dedução para o FUNDEB 9.7.2.1.01.02 de abril: "
          "407.467,50, 23,85% da receita 1.7.2.1.01.02 do mês, 1.708.162,50; os 20% são 341.632,50: deduzido "
          "a "
          "mais 65.835,00. Explica W10."})
        EXPECT_NE(run.out.find(cause), std::string::npos) << cause << "\n" << run.out;
    EXPECT_NE(run.out.find("\n        receita 1.7.2.1.01.05: lançamento de "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n        dedução 9.7.2.1.01.02: lançamento de "), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Bimesters, CliSampleTest, ::testing::Range(1, 7));

} // namespace
} // namespace lrf::test
