// lrf-export and the folder it writes into: a run that a statement ends over an earlier run's files, two
// runs into one folder at once, and a link under a file's name that points out of the folder.
#include "ExpenseFixture.h"
#include "ExportFixture.h"
#include "RunLog.h"
#include "SlowInstallation.h"

#include "export/files/OutputFiles.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

fs::path Root() {
    return ScratchPath("cli-output-folder");
}

constexpr const char* kEarlier = "earlier run\r\n";

// Every table of the ten files, but DESPES has no DATAE: the files before DES_RZDA, the first whose
// statement reads it, are written, and that statement is rejected.
const fs::path& InstallationWithoutDatae() {
    static const fs::path ini = [] {
        const fs::path folder = Root() / "no-datae";
        fs::remove_all(folder);
        fs::create_directories(folder / "ARQ2024");
        {
            auto db = CreateRevenueTables(folder / "ARQ2024" / "KORV2024.FDB", "NUMERIC(18,4)");
            CreateExpenseTables(db, false);
            db.Execute("ALTER TABLE DESPES DROP DATAE");
            FillRevenueRows(db);
        }
        WriteBytes(folder / "Korv.ini",
                   "[KORV]\r\nano=2024\r\nCaminho_Base_Dados=" + folder.string() + "/\r\n");
        return folder / "Korv.ini";
    }();
    return ini;
}

fs::path FreshFolder(const std::string& name) {
    const fs::path folder = Root() / "out" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

QStringList Arguments(const fs::path& folder, const fs::path& ini, const char* files) {
    return {QStringLiteral("--bimestre"),  QStringLiteral("2"),
            QStringLiteral("--entidades"), QStringLiteral("1"),
            QStringLiteral("--arquivos"),  QString::fromLatin1(files),
            QStringLiteral("--saida"),     QString::fromStdString(folder.string()),
            QStringLiteral("--ini"),       QString::fromStdString(ini.string())};
}

struct Ended {
    int exitCode = -1;
    std::string out, err;
    qint64 elapsed = 0;
};

Ended RunToEnd(const QStringList& arguments) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral(LRF_BIN_DIR "/lrf-export"), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString(), timer.elapsed()};
}

// The statement of DES_RZDA fails: the three files written before it stay, and each of the seven earlier
// files that the run did not reach is cleared and named.
TEST(CliOutputFolderTest, AFailedStatementLeavesNoEarlierFileBesideTheNewOnes) {
    const fs::path folder = FreshFolder("statement-failed");
    std::vector<std::string> all;
    for (const OutputFile& step : kOutputFiles)
        if (step.card != nullptr)
            all.emplace_back(step.FileName());
    ASSERT_EQ(all.size(), 10u);
    for (const std::string& name : all)
        WriteBytes(folder / name, kEarlier);
    WriteBytes(folder / "OUTRO.TXT", kEarlier); // no file of the program's

    const Ended run = RunToEnd(Arguments(folder, InstallationWithoutDatae(), "todos"));
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_EQ(RunLog(run.out),
              "Arquivo DED_ORCD.TXT criado com sucesso !\nArquivo DED_RZDA.TXT criado com sucesso !\n"
              "Arquivo DES_ORCD.TXT criado com sucesso !\n");
    EXPECT_NE(run.err.find("DATAE"), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with(
        "\nlrf-export: A consulta do arquivo DES_RZDA.TXT falhou.\n"
        "lrf-export: Arquivo(s) n\xC3\xA3o criado(s), pois a exporta\xC3\xA7\xC3\xA3o parou antes: "
        "DES_RZDA.TXT, "
        "DFS_ORCD.TXT, DFS_RZDA.TXT, DSO_ORCD.TXT, DSA_ORCD.TXT, REC_ORCD.TXT, REC_RZDA.TXT\n"))
        << run.err;
    EXPECT_EQ(Names(folder),
              (std::vector<std::string>{"DED_ORCD.TXT", "DED_RZDA.TXT", "DES_ORCD.TXT", "OUTRO.TXT"}));
    EXPECT_TRUE(ReadBytes(folder / "DED_ORCD.TXT").starts_with("9.7.2.1.01.00;300,00;\r\n"));
    EXPECT_NE(ReadBytes(folder / "DED_RZDA.TXT"), kEarlier);
    EXPECT_NE(ReadBytes(folder / "DES_ORCD.TXT"), kEarlier);
    EXPECT_EQ(ReadBytes(folder / "OUTRO.TXT"), kEarlier);
}

// The link gives way to the file; the file it pointed to, outside the folder, is left as it was.
TEST(CliOutputFolderTest, ALinkUnderAFilesNameIsReplacedNotFollowed) {
    const fs::path folder = FreshFolder("link");
    const fs::path outside = Root() / "out" / "outside.txt";
    WriteBytes(outside, kEarlier);
    fs::create_symlink(outside, folder / "DED_ORCD.TXT");

    const Ended run = RunToEnd(Arguments(folder, InstallationWithoutDatae(), "DED_ORCD"));
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ReadBytes(outside), kEarlier);
    EXPECT_FALSE(fs::is_symlink(folder / "DED_ORCD.TXT"));
    EXPECT_TRUE(ReadBytes(folder / "DED_ORCD.TXT").starts_with("9.7.2.1.01.00;300,00;\r\n"));
}

// What becomes of the first run, which holds the folder, while a second run into it starts.
enum class First {
    Stopped,           // stopped (SIGSTOP) and never let go: the second gives up
    KilledBefore,      // killed (SIGKILL) before the second starts: its lock went with it
    KilledWhileWaited, // killed a second into the second's wait: the second goes on
};

struct LockCase {
    const char* name;
    First first;
    int exitCode;
};

void PrintTo(const LockCase& c, std::ostream* out) {
    *out << c.name;
}

class CliFolderLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(CliFolderLockTest, OneRunAtATimeInAFolder) {
    const LockCase& c = GetParam();
    const fs::path folder = FreshFolder(std::string("lock-") + c.name);
    QProcess first;
    first.start(QStringLiteral(LRF_BIN_DIR "/lrf-export"),
                {QStringLiteral("--bimestre"), QStringLiteral("2"), QStringLiteral("--arquivos"),
                 QStringLiteral("DED_ORCD,REC_ORCD"), QStringLiteral("--saida"),
                 QString::fromStdString(folder.string()), QStringLiteral("--ini"),
                 QString::fromStdString(SlowInstallation().string())});
    ASSERT_TRUE(first.waitForStarted());
    const auto pid = static_cast<pid_t>(first.processId());
    std::string out;
    while (out.find("DED_ORCD.TXT criado") == std::string::npos) {
        ASSERT_TRUE(first.waitForReadyRead(30000)) << out;
        out += first.readAllStandardOutput().toStdString();
    }
    // Its REC_ORCD statement runs for seconds; it holds the folder until it ends.
    ASSERT_EQ(::kill(pid, c.first == First::KilledBefore ? SIGKILL : SIGSTOP), 0);
    if (c.first == First::KilledBefore) {
        ASSERT_TRUE(first.waitForFinished(30000));
    }
    const std::string firstFile = ReadBytes(folder / "DED_ORCD.TXT");

    QProcess second;
    QElapsedTimer timer;
    timer.start();
    second.start(QStringLiteral(LRF_BIN_DIR "/lrf-export"),
                 Arguments(folder, InstallationWithoutDatae(), "DED_ORCD,REC_ORCD"));
    ASSERT_TRUE(second.waitForStarted());
    if (c.first == First::KilledWhileWaited) {
        QThread::msleep(1000);
        ::kill(pid, SIGKILL);
    }
    const bool secondEnded = second.waitForFinished(60000);
    const qint64 elapsed = timer.elapsed();
    ::kill(pid, SIGKILL);
    first.waitForFinished(30000);
    ASSERT_TRUE(secondEnded);

    const std::string secondOut = second.readAllStandardOutput().toStdString();
    const std::string secondErr = second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), c.exitCode) << secondOut << secondErr;
    if (c.exitCode == 3) {
        EXPECT_GE(elapsed, 5000); // it waited before it gave up
        EXPECT_TRUE(RunLog(secondOut).empty()) << secondOut;
        EXPECT_EQ(secondErr,
                  "lrf-export: A pasta " + folder.string() +
                      "/ est\xC3\xA1 em uso por outra exporta\xC3\xA7\xC3\xA3o; nenhum arquivo foi "
                      "gravado. Espere a outra exporta\xC3\xA7\xC3\xA3o terminar ou escolha outra "
                      "pasta.\n");
        EXPECT_EQ(ReadBytes(folder / "DED_ORCD.TXT"), firstFile);
        EXPECT_FALSE(fs::exists(folder / "REC_ORCD.TXT"));
    } else {
        if (c.first == First::KilledBefore) {
            EXPECT_LT(elapsed, 5000); // the killed run's lock file held nothing
        }
        EXPECT_EQ(RunLog(secondOut),
                  "Arquivo DED_ORCD.TXT criado com sucesso !\nArquivo REC_ORCD.TXT criado com sucesso !\n"
                  ".: Finalizei :.\n2 arquivo(s) criado(s) com sucesso!\n"
                  "0 arquivo(s) n\xC3\xA3o criado(s) por algum erro!\n");
        // Its own lock file went with its end; the killed run's went with it, being the same name.
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"DED_ORCD.TXT", "REC_ORCD.TXT"}));
    }
}

INSTANTIATE_TEST_SUITE_P(FirstRuns, CliFolderLockTest,
                         ::testing::Values(LockCase{"Stopped", First::Stopped, 3},
                                           LockCase{"KilledBefore", First::KilledBefore, 0},
                                           LockCase{"KilledWhileWaited", First::KilledWhileWaited, 0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace lrf::test
