#include "export/run/ExportRun.h"

#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "export/base/ExportError.h"
#include "export/base/FileLine.h"
#include "export/base/Period.h"
#include "export/files/ItemMovements.h"
#include "export/history/FolderLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>

namespace lrf {

using namespace Qt::StringLiterals;

namespace {

QString FromAscii(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

int ClampToInt(std::size_t value) {
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

QString SuccessLine(const QString& fileName) {
    return u"Arquivo "_s + fileName + u" criado com sucesso !"_s;
}
QString FailureLine(const QString& fileName) {
    return u"ERRO NA CRIAÇÃO DO ARQUIVO: "_s + fileName + u" !"_s;
}

QString LinkNotFollowed() {
    return u"o nome é um link simbólico, que não é seguido"_s;
}

class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

// A write that stops part-way leaves Qt without the system's reason; one more attempt fails at once and
// gives it ("No space left on device").
QString WriteErrorText(QFileDevice& file) {
    if (file.errorString() == QFile().errorString())
        file.flush();
    return file.errorString();
}

bool StopRequested(const RunStop* stop) {
    return stop != nullptr && stop->Requested();
}

// What one run works with from its first file to its summary, and what it has done so far.
struct Run {
    const JobRequest& request;
    const ReferenceBimester& bimester;
    const Period& period; // the bimester's
    TCRSQLConnection& connection;
    TSQLClientDataSet& cds1;
    ExportSink& sink;
    const RegionalSettings& regional;
    ExportResult& result;
    ItemMovements& movements; // the files' sums, and the conferência's when it follows
    // All files of a run read one snapshot, so they agree even while postings go on. It is taken at the
    // first file, so a run of red boxes alone needs no database.
    std::optional<TCRSQLConnection::Snapshot> snapshot;
};

// `facts` keeps the size and checksum of the bytes written, for the conferência to read back.
void WriteLines(Run& run, QFileDevice& file, const FileCard& card, const LineSums& sums, WrittenFile& facts) {
    QCryptographicHash checksum(QCryptographicHash::Sha256);
    std::string bytes; // a line with its end, written at once
    for (run.cds1.First(); !run.cds1.Eof(); run.cds1.Next()) {
        if (StopRequested(run.request.stop))
            throw ExportInterrupted();
        run.sink.SetFilePosition(ClampToInt(run.cds1.RecNo()));
        const FileLine line = WriteLine(card.layout, run.cds1, run.regional, sums);
        bytes.assign(line.Bytes());
        bytes += "\r\n";
        if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            throw FileWriteError(WriteErrorText(file));
        checksum.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        facts.size += static_cast<qint64>(bytes.size());
    }
    if (StopRequested(run.request.stop))
        throw ExportInterrupted();
    // A file under the buffer's size reaches the disk only here, and QSaveFile::commit() (Qt 6.4) would
    // ignore a failure of its own flush and put a short file in place.
    if (!file.flush())
        throw FileWriteError(WriteErrorText(file));
    facts.sha256 = checksum.result();
}

// The file is written to a temporary file beside its final name and put in place only when every
// byte is written. Where the folder takes no new name (no write permission, immutable) but the file
// itself can be rewritten, it is written in place. A stop ends the writing as a failure does.
void WriteFile(Run& run, const QString& path, const FileCard& card, const LineSums& sums,
               WrittenFile& facts) {
    // QSaveFile and QFile write to what a link names, which may be outside the folder: the link goes,
    // and the file takes its name.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        throw FileWriteError(LinkNotFollowed()); // the reason it stays follows from ClearFailedFile
    QSaveFile file(path);
    file.setDirectWriteFallback(false); // Qt's own fallback leaves no trace of which way it went
    if (file.open(QIODevice::WriteOnly)) {
        try {
            WriteLines(run, file, card, sums, facts);
        } catch (...) {
            file.cancelWriting(); // the temporary file goes with `file`
            throw;
        }
        if (!file.commit())
            throw FileWriteError(file.errorString());
        return;
    }
    QFile inPlace(path);
    if (QFileInfo(path).isSymLink())
        throw FileWriteError(LinkNotFollowed());
    if (!inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileWriteError(inPlace.errorString());
    WriteLines(run, inPlace, card, sums, facts);
    inPlace.close();
    if (inPlace.error() != QFileDevice::NoError)
        throw FileWriteError(inPlace.errorString());
}

// Nothing may stay under the name of a failed file: the files carry no bimester, so a cut file, or
// one from an earlier run, would be taken for this run's. Returns what stays when it cannot go.
QString ClearFailedFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink() && (info.isDir() || !info.exists()))
        return {};
    QFile file(path);
    if (file.remove())
        return {};
    const QString whyKept = file.errorString();
    // Emptying would follow the link to whatever it names outside the folder.
    if (info.isSymLink())
        return u"o link simbólico com este nome não pôde ser apagado ("_s + whyKept + u')';
    // A folder that keeps its names may still let the file be emptied.
    if (file.resize(0))
        return u"o arquivo com este nome não pôde ser apagado e ficou vazio ("_s + whyKept + u')';
    return u"o arquivo com este nome não pôde ser apagado nem esvaziado ("_s + whyKept + u')';
}

} // namespace

CheckRequest CheckRequestFor(const JobRequest& request, const ReferenceBimester& bimester,
                             std::vector<WrittenFile> written) {
    return CheckRequest{{request}, bimester, std::move(written)};
}

QStringList NotProducedLines(const ExportResult& result) {
    if (result.notProduced.empty())
        return {};
    QStringList names;
    QStringList kept;
    for (const FileNotProduced& file : result.notProduced) {
        names << file.fileName;
        if (!file.kept.isEmpty())
            kept << file.fileName + u": "_s + file.kept;
    }
    return QStringList{u"Arquivo(s) não criado(s), pois a exportação parou antes: "_s + names.join(u", "_s)} +
           kept;
}

std::optional<ReferenceBimester> BimesterChosen(const JobRequest& request, ExportSink& sink) {
    auto chosen = ReferenceOf(request.bimester, request.fiscalYear);
    if (!chosen)
        sink.BimesterMissing();
    return chosen;
}

ExportResult RunExport(const JobRequest& request, TCRSQLConnection& connection, TSQLClientDataSet& cds1,
                       ExportSink& sink, const RegionalSettings& regional) {
    ExportResult result;
    RunExport(request, connection, cds1, sink, regional, result);
    return result;
}

namespace {

// The ticked files of a run ending early that it did not write: an earlier run's file under such a name
// would pass for this run's.
void ClearFilesNotProduced(Run& run) {
    for (std::size_t i = 0; i < kStepCount; ++i) {
        if (!run.request.ticked[i] || kOutputFiles[i].card == nullptr)
            continue;
        if (std::ranges::find(run.result.written, i, &WrittenFile::step) != run.result.written.end())
            continue;
        const QString fileName = FromAscii(kOutputFiles[i].FileName());
        run.result.notProduced.push_back({fileName, ClearFailedFile(run.request.folderText + fileName)});
    }
}

void RunFiles(Run& run) {
    const JobRequest& request = run.request;
    TSQLClientDataSet& cds1 = run.cds1;
    ExportSink& sink = run.sink;
    ExportResult& result = run.result;
    int overallPosition = 0;
    for (std::size_t i = 0; i < kStepCount; ++i) {
        if (StopRequested(request.stop))
            throw ExportInterrupted();
        if (!request.ticked[i])
            continue;
        const FileCard* card = kOutputFiles[i].card;
        if (card != nullptr) {
            const EntityClause& entities = request.entities.Clause();
            cds1.Close();
            LineSums sums;
            QString reason;
            try {
                if (!run.snapshot)
                    run.snapshot.emplace(run.connection);
                cds1.CommandText = card->buildSql(run.period, entities);
                cds1.Open();
                // After the lines, so that a table the file lacks is named as the lines statement finds it.
                try {
                    sums =
                        std::move(run.movements.SumsOf(*card, std::span(&run.period, 1), entities).front());
                } catch (const CurrencyOverflow& overflow) {
                    // A sum out of range fails its file, as it would while the lines are written.
                    reason = ErrorMessageText(overflow.what());
                }
            } catch (const DatabaseError& error) {
                throw StatementError(error, kOutputFiles[i].FileName());
            }
            sink.SetFileMaximum(ClampToInt(cds1.RecordCount()));

            const QString fileName = FromAscii(kOutputFiles[i].FileName());
            const QString path = request.folderText + fileName;
            WrittenFile& facts = result.written.emplace_back();
            facts.step = i;
            try {
                if (reason.isEmpty())
                    WriteFile(run, path, *card, sums, facts);
            } catch (const ExportInterrupted&) {
                // Not written: its name is cleared with those of the files the run did not reach.
                result.written.pop_back();
                cds1.Close();
                throw;
            } catch (const std::exception& error) {
                // Whatever stopped the writing, the file's own line tells it and the run goes on.
                reason = ErrorMessageText(error.what());
                if (reason.isEmpty())
                    reason = u"erro sem descrição"_s;
            } catch (...) {
                reason = u"erro sem descrição"_s;
            }
            if (reason.isEmpty()) {
                sink.AppendLog(SuccessLine(fileName));
                ++result.filesCreated;
                facts.created = true;
            } else {
                if (const QString kept = ClearFailedFile(path); !kept.isEmpty())
                    reason += u"; "_s + kept;
                sink.AppendFailure(FailureLine(fileName), fileName, reason);
                facts.reason = reason;
                ++result.filesFailed;
            }
            cds1.Close();
        }
        sink.SetOverallPosition(++overallPosition);
    }
}

} // namespace

void RunExport(const JobRequest& request, TCRSQLConnection& connection, TSQLClientDataSet& cds1,
               ExportSink& sink, const RegionalSettings& regional, ExportResult& result) {
    result = ExportResult();
    int tickedBoxes = 0;
    for (bool ticked : request.ticked)
        tickedBoxes += ticked ? 1 : 0;
    sink.SetOverallMaximum(tickedBoxes);

    const auto bimester = BimesterChosen(request, sink);
    if (!bimester)
        return;
    result.ran = true;

    sink.ClearLog();
    // Only the last level; a folder that cannot be made shows up as each file's failure line.
    if (!request.folderText.isEmpty() && !QDir(request.folderText).exists())
        QDir().mkdir(request.folderText);
    cds1.Close();
    const FolderLock folderLock(request.folderText, kFolderLockWait, request.stop);

    // Read once for the run and the conferência that follows it: the bimester's months, and with the
    // conferência the whole year up to the bimester's end, which its figures and re-check take.
    std::vector<Period> reach{bimester->period};
    if (request.checkFiles)
        reach.push_back(PeriodOfBimester(1, request.fiscalYear));
    ItemMovements movements(connection, reach);
    Run run{request, *bimester, bimester->period, connection, cds1,
            sink,    regional,  result,           movements,  std::nullopt};
    try {
        RunFiles(run);
    } catch (...) {
        cds1.Close();
        ClearFilesNotProduced(run);
        throw;
    }

    sink.AppendLog(u".: Finalizei :."_s);
    sink.AppendLog(QString::number(result.filesCreated) + u" arquivo(s) criado(s) com sucesso!"_s);
    sink.AppendLog(QString::number(result.filesFailed) + u" arquivo(s) não criado(s) por algum erro!"_s);

    if (request.checkFiles) {
        const CheckRequest check = CheckRequestFor(request, run.bimester, result.written);
        bool anyWanted = false;
        for (std::size_t i = 0; i < kStepCount; ++i)
            anyWanted = anyWanted || check.Wanted(i);
        if (!run.snapshot && anyWanted)
            run.snapshot.emplace(connection);
        result.report = CheckFiles(check, connection, regional, &movements);
    }
}

} // namespace lrf
