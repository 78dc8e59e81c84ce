// A run asked to stop, from its own thread (between files, inside a file) and from another one while a
// statement runs: it ends at once, the file being written is discarded and nothing cut stays behind.
#include "ExportFixture.h"
#include "FileSystemTraps.h"
#include "SlowStatement.h"

#include "export/run/JobThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

const fs::path& RevenueDatabase() {
    static const fs::path path = FilledRevenueDatabase("export_stop_revenue.fdb");
    return path;
}

// Several seconds of REC_ORCD.
const fs::path& SlowDatabase() {
    static const fs::path path = [] {
        const fs::path p = ScratchPath("export_stop_slow.fdb");
        fs::remove(p);
        auto db = tools::DatabaseWriter::Create(p.string());
        for (const std::string& statement : SlowStatementDatabase(20000000))
            db.Execute(statement);
        return p;
    }();
    return path;
}

constexpr const char* kOut = "export_stop_out";

JobRequest Request(const fs::path& folder, std::initializer_list<std::string_view> stems) {
    return RevenueRequest(folder, Selection({{1, "PREFEITURA"}}, {1}), stems);
}

// A sink that asks for the stop at a chosen point of the run.
class StoppingSink : public RecordingSink {
public:
    RunStop stop;
    std::string stopAfterLine; // after this log line
    int stopAtRecord = 0;      // or once a file reaches this record
    void AppendLog(const QString& line) override {
        RecordingSink::AppendLog(line);
        if (line.toStdString() == stopAfterLine)
            stop.Request();
    }
    void SetFilePosition(int position) override {
        RecordingSink::SetFilePosition(position);
        if (stopAtRecord != 0 && position == stopAtRecord)
            stop.Request();
    }
};

struct StopCase {
    const char* name;
    std::string stopAfterLine;
    int stopAtRecord;
    std::vector<std::string> logBefore;   // what the log holds when the run ends
    std::vector<std::string> files;       // what the folder holds then
    std::vector<std::string> notProduced; // the ticked files the run did not write
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class ExportStopTest : public ::testing::TestWithParam<StopCase> {};

// The folder holds an earlier run's files: those of the ticked boxes that the run did not write go, so
// that none passes for this run's; an unticked box's file stays.
TEST_P(ExportStopTest, EndsAtOnceAndLeavesNoCutOrEarlierFile) {
    const StopCase& c = GetParam();
    TCRSQLConnection connection;
    OpenConnection(connection, RevenueDatabase());
    TSQLClientDataSet cds1(&connection);
    const fs::path folder = FreshFolder(kOut, c.name);
    for (const char* name : {"DED_ORCD.TXT", "REC_ORCD.TXT", "REC_RZDA.TXT"})
        WriteBytes(folder / name, "earlier run\r\n");

    StoppingSink sink;
    sink.stopAfterLine = c.stopAfterLine;
    sink.stopAtRecord = c.stopAtRecord;
    JobRequest request = Request(folder, {"DED_ORCD", "REC_ORCD"});
    request.stop = &sink.stop;
    ExportResult result;
    EXPECT_THROW(RunExport(request, connection, cds1, sink, RegionalSettings{}, result), ExportInterrupted);

    EXPECT_EQ(sink.log, c.logBefore);
    EXPECT_EQ(FolderEntries(folder), c.files);
    EXPECT_EQ(ReadBytes(folder / "REC_RZDA.TXT"), "earlier run\r\n");
    if (fs::exists(folder / "DED_ORCD.TXT")) {
        EXPECT_TRUE(ReadBytes(folder / "DED_ORCD.TXT").starts_with("9.7.2.1.01.00;300,00;\r\n"));
    }
    std::vector<std::string> notProduced;
    for (const FileNotProduced& file : result.notProduced) {
        notProduced.push_back(file.fileName.toStdString());
        EXPECT_TRUE(file.kept.isEmpty()) << file.kept.toStdString();
    }
    EXPECT_EQ(notProduced, c.notProduced);
    EXPECT_FALSE(cds1.Active());
}

INSTANTIATE_TEST_SUITE_P(
    Points, ExportStopTest,
    ::testing::Values(StopCase{"BetweenFiles",
                               "Arquivo DED_ORCD.TXT criado com sucesso !",
                               0,
                               {"Arquivo DED_ORCD.TXT criado com sucesso !"},
                               {"DED_ORCD.TXT", "REC_RZDA.TXT"},
                               {"REC_ORCD.TXT"}},
                      // DED_ORCD has four lines for entity 1: the stop comes at its second.
                      StopCase{"InsideAFile", "", 2, {}, {"REC_RZDA.TXT"}, {"DED_ORCD.TXT", "REC_ORCD.TXT"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

#ifdef __linux__
// In a folder that keeps its names the earlier file cannot go: it is emptied, and the lines that name the
// files not produced say so.
TEST(ExportStopKeptTest, AnEarlierFileThatCannotGoIsEmptiedAndSaidSo) {
    TCRSQLConnection connection;
    OpenConnection(connection, RevenueDatabase());
    TSQLClientDataSet cds1(&connection);
    const fs::path folder = FreshFolder(kOut, "KeepsItsNames");
    for (const char* name : {"DED_ORCD.TXT", "REC_ORCD.TXT"})
        WriteBytes(folder / name, "earlier run\r\n");
    StoppingSink sink;
    sink.stopAfterLine = "Arquivo DED_ORCD.TXT criado com sucesso !";
    JobRequest request = Request(folder, {"DED_ORCD", "REC_ORCD"});
    request.stop = &sink.stop;
    ExportResult result;
    {
        const Protected keepNames(folder);
        if (!keepNames.Held())
            GTEST_SKIP() << "this process can neither set the immutable flag nor be kept out by permissions";
        EXPECT_THROW(RunExport(request, connection, cds1, sink, RegionalSettings{}, result),
                     ExportInterrupted);
    }
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"DED_ORCD.TXT", "REC_ORCD.TXT"}));
    EXPECT_EQ(ReadBytes(folder / "REC_ORCD.TXT"), "");
    const QStringList lines = NotProducedLines(result);
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[0].toStdString(),
              "Arquivo(s) n\xC3\xA3o criado(s), pois a exporta\xC3\xA7\xC3\xA3o parou antes: REC_ORCD.TXT");
    EXPECT_TRUE(
        lines[1].startsWith(u"REC_ORCD.TXT: o arquivo com este nome não pôde ser apagado e ficou vazio ("))
        << lines[1].toStdString();
}
#endif

QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "test_export";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// The job on its own thread, a run or a check: Stop() cancels the statement the engine is running, and
// the job reports that it was interrupted within a moment, nothing written.
class JobStopTest : public ::testing::TestWithParam<JobKind> {};

TEST_P(JobStopTest, StopCancelsTheRunningStatement) {
    Application();
    TCRSQLConnection connection;
    OpenConnection(connection, SlowDatabase());
    TSQLClientDataSet cds1(&connection);
    const bool check = GetParam() == JobKind::Check;
    const fs::path folder = FreshFolder(kOut, check ? "job-stop-check" : "job-stop-export");
    // The check reads the file the run would write, then asks the database.
    if (check)
        WriteBytes(folder / "REC_ORCD.TXT", kSlowRecOrcd);
    const std::vector<std::string> before = FolderEntries(folder);
    RecordingSink sink;

    JobThread thread;
    std::optional<JobOutcome> outcome;
    QEventLoop loop;
    QElapsedTimer sinceStop;
    thread.Start(GetParam(), Request(folder, {"REC_ORCD"}), connection, cds1, sink, RegionalSettings{},
                 [&](const JobOutcome& ended) {
                     outcome = ended;
                     loop.quit();
                 });
    EXPECT_TRUE(thread.Running());
    QTimer::singleShot(700, [&] {
        sinceStop.start();
        thread.Stop();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_TRUE(outcome.has_value());
    EXPECT_LT(sinceStop.elapsed(), 1500);
    EXPECT_TRUE(outcome->interrupted);
    EXPECT_FALSE(outcome->failed);
    EXPECT_FALSE(thread.Running());
    EXPECT_EQ(FolderEntries(folder), before); // no file, cut or whole, and no temporary one
    EXPECT_TRUE(sink.fileMaxima.empty());     // stopped inside the statement
}

// Without a bimester neither a run nor a check starts: the operator is told, and nothing is touched.
TEST_P(JobStopTest, WithoutBimesterNothingStarts) {
    Application();
    TCRSQLConnection connection;
    OpenConnection(connection, RevenueDatabase());
    TSQLClientDataSet cds1(&connection);
    const fs::path folder = fs::path(LRF_TEST_TMP) / kOut / "job-no-bimester";
    fs::remove_all(folder);
    RecordingSink sink;
    sink.log = {"earlier line"};
    JobRequest request = Request(folder, {"REC_ORCD"});
    request.bimester = 7;
    JobThread thread;
    std::optional<JobOutcome> outcome;
    QEventLoop loop;
    thread.Start(GetParam(), request, connection, cds1, sink, RegionalSettings{},
                 [&](const JobOutcome& ended) {
                     outcome = ended;
                     loop.quit();
                 });
    loop.exec();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->failed);
    EXPECT_FALSE(outcome->interrupted);
    EXPECT_FALSE(outcome->result.ran);
    EXPECT_FALSE(outcome->result.report);
    EXPECT_EQ(sink.bimesterMissing, 1);
    EXPECT_EQ(sink.log, std::vector<std::string>{"earlier line"});
    EXPECT_FALSE(fs::exists(folder));
}

INSTANTIATE_TEST_SUITE_P(Kinds, JobStopTest, ::testing::Values(JobKind::Export, JobKind::Check),
                         [](const auto& test) { return test.param == JobKind::Check ? "Check" : "Export"; });

// Without a stop the run on its thread ends as RunExport does, and its errors come back as text.
TEST(JobThreadTest, ReportsTheRunAndItsError) {
    Application();
    TCRSQLConnection connection;
    OpenConnection(connection, RevenueDatabase());
    TSQLClientDataSet cds1(&connection);
    const fs::path folder = FreshFolder(kOut, "thread-run");
    for (const char* year : {"2024", "abc"}) {
        RecordingSink sink;
        JobThread thread;
        JobRequest request = Request(folder, {"DED_ORCD"});
        request.fiscalYear = QString::fromLatin1(year);
        std::optional<JobOutcome> outcome;
        QEventLoop loop;
        thread.Start(JobKind::Export, request, connection, cds1, sink, RegionalSettings{},
                     [&](const JobOutcome& ended) {
                         outcome = ended;
                         loop.quit();
                     });
        loop.exec();
        ASSERT_TRUE(outcome.has_value());
        EXPECT_FALSE(outcome->interrupted);
        if (std::string(year) == "2024") {
            EXPECT_FALSE(outcome->failed);
            EXPECT_EQ(outcome->result.filesCreated, 1);
            EXPECT_EQ(sink.log.back(), "0 arquivo(s) n\xC3\xA3o criado(s) por algum erro!");
        } else {
            EXPECT_TRUE(outcome->failed);
            try {
                std::rethrow_exception(outcome->error);
            } catch (const std::exception& error) {
                EXPECT_STREQ(error.what(), "'01/03/abc' is not a valid date");
            }
        }
    }
}

} // namespace
} // namespace lrf::test
