// The bimesters already sent, as the database gives them today: each kept copy is read back, and the same
// file is derived again with the run's own statements inside the conferência's snapshot, so that the two
// differ only by what changed in the accounting since it was sent.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "export/base/EntityFilter.h"
#include "export/check/FileCheckContext.h"
#include "export/check/RegularFile.h"

#include <QBuffer>

#include <algorithm>

namespace lrf::check {

using namespace Qt::StringLiterals;

QString BimesterName(int bimester) {
    return u"%1º bimestre"_s.arg(bimester);
}

namespace {

// A linear search with exact, case-sensitive comparison against each file's name. Names absent
// from the table give nullopt.
std::optional<FileIndex> IndexOfName(const QString& name) {
    for (std::size_t f = 0; f < kFileCount; ++f)
        if (FileName(static_cast<FileIndex>(f)) == name)
            return static_cast<FileIndex>(f);
    return std::nullopt;
}

// The file's bytes as a run of `period` would write them now.
QByteArray Derive(const FileCard& generator, const Period& period, const EntityClause& entities,
                  TCRSQLConnection& connection, const RegionalSettings& regional, const RunStop* stop) {
    TSQLClientDataSet lines(&connection);
    lines.CommandText = generator.buildSql(period, entities);
    lines.Open();
    TSQLClientDataSet sumsData(&connection);
    const LineSums sums = ReadLineSums(generator, sumsData, period, entities);
    QByteArray bytes;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (stop != nullptr && stop->Requested())
            throw ExportInterrupted();
        const lrf::FileLine line = WriteLine(generator.layout, lines, regional, sums);
        bytes.append(line.Bytes().data(), static_cast<qsizetype>(line.Bytes().size()));
        bytes.append("\r\n");
    }
    lines.Close();
    return bytes;
}

void ReadKept(const history::KeptRun& run, const history::KeptFile& kept, const Period& period,
              EarlierFile& file, const RunStop* stop) {
    const OpenedFile opened = OpenRegularFile(run.FilePath(kept));
    // With no regular file to open, the fault is what stands at the path, and nothing is read.
    if (!opened.file) {
        file.keptFault = opened.whatIsThere;
        return;
    }
    // Lives only in this call, so the pointer to it is reset right after the reading.
    WrittenFile recorded; // only so that the reading takes the bytes' checksum
    recorded.sha256 = kept.sha256;
    file.kept.written = &recorded;
    ReadFileFrom(*opened.file, file.file, period, file.kept, stop);
    file.kept.written = nullptr;
    // A changed size or checksum takes precedence over the reading's own reason for not reading
    // the file whole.
    if (file.kept.size != kept.size || file.kept.sha256 != kept.sha256)
        file.keptFault = u"o conteúdo da cópia mudou depois de guardada"_s;
    else if (!file.kept.notRead.isEmpty())
        file.keptFault = file.kept.notRead;
}

} // namespace

void ReadEarlier(CheckContext& context, TCRSQLConnection& connection) {
    const CheckRequest& request = context.request;
    // Without a history folder, no earlier bimester is looked at at all.
    if (request.historyFolder.isEmpty())
        return;
    const EntityClause& entities = request.entities.Clause();
    const QString year = QString::number(request.period.month1Start.year());
    // Covers every bimester before the current one; for bimester 3 it visits 1 and 2. Each gets an
    // entry, even one without a kept run, which is then left without files.
    for (int b = 1; b < request.bimester; ++b) {
        EarlierBimester& earlier = context.earlier.emplace_back();
        earlier.bimester = b;
        earlier.period = PeriodOfBimester(b, year);
        // Matched by the identity's bimester; when several runs match, the first one found is
        // used.
        const auto run = std::ranges::find(request.sentBefore, b,
                                           [](const history::KeptRun& r) { return r.identity.bimester; });
        if (run == request.sentBefore.end())
            continue;
        earlier.run = &*run;
        for (const history::KeptFile& kept : run->files) {
            const auto index = IndexOfName(kept.fileName);
            if (!index)
                continue; // not a file of this program's table
            EarlierFile& file = earlier.files.emplace_back();
            file.file = *index;
            ReadKept(*run, kept, earlier.period, file, request.stop);
            // A failed derivation is recorded per file as todayFailure, and the kept copy already
            // read stays.
            try {
                QByteArray bytes = Derive(Card(*index), earlier.period, entities, connection,
                                          context.regional, request.stop);
                // The derived bytes go through the same ReadFileFrom as the kept copy, so the two
                // readings compare alike.
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                ReadFileFrom(buffer, *index, earlier.period, file.today, request.stop);
            } catch (const ExportInterrupted&) {
                throw;
            } catch (const std::exception& error) {
                if (request.stop != nullptr && request.stop->Requested())
                    throw ExportInterrupted();
                file.todayFailure = ReasonLine(error);
            }
        }
    }
}

} // namespace lrf::check
