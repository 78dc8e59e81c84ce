// The export run writing the six expense and health files from the fixture: the files on disk are the
// generators' lines byte for byte, and the log names each of them.
#include "ExpenseFixture.h"

#include "export/files/ExpenseCategoryFiles.h"
#include "export/files/ExpenseFunctionFiles.h"
#include "export/files/HealthStatements.h"
#include "export/run/ExportRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

namespace lrf {
namespace {

using namespace Qt::StringLiterals;

// A sink that keeps only the text lines and ignores all progress calls; a missing bimester leaves
// a marker line, so it would show up in the compared log.
class RecordingSink : public ExportSink {
public:
    QStringList log;
    void ClearLog() override { log.clear(); }
    void AppendLog(const QString& line) override { log.append(line); }
    void AppendFailure(const QString& line, const QString&, const QString&) override { log.append(line); }
    void SetOverallMaximum(int) override {}
    void SetOverallPosition(int) override {}
    void SetFileMaximum(int) override {}
    void SetFilePosition(int) override {}
    void BimesterMissing() override { log.append(u"<no bimester>"_s); }
};

// An output that cannot be opened reads as "<missing>", so an absent file fails the comparison
// with the generator's lines instead of ending the test.
std::string ReadBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

TEST(ExpenseRun, WritesTheSixFilesOfTheTickedEntities) {
    const std::string path = test::BuildExpenseDatabase("ExpenseRun.fdb", 3);
    const std::string folder = test::ExpenseTmpPath("ExpenseRun") + "/";
    // Files left by an earlier run are removed first, so only this run's output can pass the byte
    // comparison.
    std::filesystem::remove_all(folder);

    JobRequest request;
    request.bimester = 2; // March and April
    request.fiscalYear = u"2010"_s;
    // The list and the chosen entities are the same set, so every listed entity is ticked.
    request.entities = EntitySelection(EntityList{1, test::TickedOneAndTwo()}, test::TickedOneAndTwo());
    request.folderText = QString::fromStdString(folder);
    // Each step whose card is one of these six generators is ticked, matched by pointer; a
    // generator with no step in kOutputFiles ticks nothing, and filesCreated would fall below six.
    const FileCard* const generators[] = {&kDesOrcd, &kDesRzda, &kDfsOrcd, &kDfsRzda, &kDsoOrcd, &kDsaOrcd};
    for (std::size_t i = 0; i < kStepCount; ++i)
        for (const FileCard* generator : generators)
            if (kOutputFiles[i].card == generator)
                request.ticked[i] = true;

    TCRSQLConnection connection = test::OpenExpenseConnection(path);
    TSQLClientDataSet cds1(&connection);
    RecordingSink sink;
    const ExportResult result = RunExport(request, connection, cds1, sink, RegionalSettings{});

    EXPECT_EQ(result.filesCreated, 6);
    EXPECT_EQ(result.filesFailed, 0);
    // One success line per file, then the three summary lines, whose counts match filesCreated and
    // filesFailed.
    EXPECT_EQ(sink.log, (QStringList{
                            u"Arquivo DES_ORCD.TXT criado com sucesso !"_s,
                            u"Arquivo DES_RZDA.TXT criado com sucesso !"_s,
                            u"Arquivo DFS_ORCD.TXT criado com sucesso !"_s,
                            u"Arquivo DFS_RZDA.TXT criado com sucesso !"_s,
                            u"Arquivo DSO_ORCD.TXT criado com sucesso !"_s,
                            u"Arquivo DSA_ORCD.TXT criado com sucesso !"_s,
                            u".: Finalizei :."_s,
                            u"6 arquivo(s) criado(s) com sucesso!"_s,
                            u"0 arquivo(s) não criado(s) por algum erro!"_s,
                        }));
    for (const FileCard* generator : generators) {
        const std::string_view fileName = EntryOf(*generator)->FileName();
        SCOPED_TRACE(std::string(fileName));
        // The expected bytes come from the generator on the same connection and the same ticked
        // entities, without the run; they must not be empty, so two empty outputs cannot match.
        const std::string expected = test::FileOf(connection, *generator, request.entities.Ticked());
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(ReadBytes(folder + std::string(fileName)), expected);
    }
}

} // namespace
} // namespace lrf
