// The bimesters already sent, as the database gives them today: each kept copy is read back, and the same
// file is derived again with the run's own statements inside the conferência's snapshot, so that the two
// differ only by what changed in the accounting since it was sent.
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "export/base/EntityFilter.h"
#include "export/check/reading/Reading.h"
#include "export/files/ItemMovements.h"
#include "export/history/RegularFile.h"

#include <QBuffer>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lrf::check {

using namespace Qt::StringLiterals;

namespace {

std::optional<FileIndex> IndexOfName(const QString& name) {
    for (std::size_t f = 0; f < kFileCount; ++f)
        if (FileName(static_cast<FileIndex>(f)) == name)
            return static_cast<FileIndex>(f);
    return std::nullopt;
}

void ReadKept(const history::KeptRun& run, const history::KeptFile& kept, const Period& period,
              EarlierFile& file, const RunStop* stop) {
    const OpenedFile opened = OpenRegularFile(run.FilePath(kept), Links::Refuse);
    if (!opened.file) {
        file.keptFault = opened.whatIsThere;
        return;
    }
    // Before a byte is read: a copy of another size is not the one kept, however large it has grown.
    if (opened.file->size() != kept.size) {
        file.keptFault =
            u"a cópia tem %1 bytes, e o registro diz %2"_s.arg(opened.file->size()).arg(kept.size);
        return;
    }
    WrittenFile recorded; // only so that the reading takes the bytes' checksum
    recorded.sha256 = kept.sha256;
    file.kept.written = &recorded;
    ReadFileFrom(*opened.file, file.file, period, file.kept, stop);
    file.kept.written = nullptr;
    if (file.kept.size != kept.size || file.kept.sha256 != kept.sha256)
        file.keptFault = u"o conteúdo da cópia mudou depois de guardada"_s;
    else if (!file.kept.notRead.isEmpty())
        file.keptFault = file.kept.notRead;
}

} // namespace

// The lines' statement is run once per distinct text: none of today's depends on the period.
std::vector<DerivedFile> DeriveFiles(const FileCard& card, std::span<const Period> periods,
                                     const EntityClause& entities, TCRSQLConnection& connection,
                                     ItemMovements& movements, const RegionalSettings& regional,
                                     const RunStop* stop) {
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<TSQLClientDataSet>> lines;
    std::vector<std::size_t> linesOf;
    for (const Period& period : periods) {
        std::string sql = card.buildSql(period, entities);
        const auto same = std::ranges::find(texts, sql);
        linesOf.push_back(static_cast<std::size_t>(same - texts.begin()));
        if (same != texts.end())
            continue;
        lines.push_back(std::make_unique<TSQLClientDataSet>(&connection));
        lines.back()->CommandText = sql;
        lines.back()->Open();
        texts.push_back(std::move(sql));
    }
    const std::vector<LineSums> sums = movements.SumsOf(card, periods, entities);
    std::vector<DerivedFile> derived(periods.size());
    for (std::size_t p = 0; p < periods.size(); ++p) {
        TSQLClientDataSet& records = *lines[linesOf[p]];
        QByteArray bytes;
        try {
            for (records.First(); !records.Eof(); records.Next()) {
                if (stop != nullptr && stop->Requested())
                    throw ExportInterrupted();
                const lrf::FileLine line = WriteLine(card.layout, records, regional, sums[p]);
                bytes.append(line.Bytes().data(), static_cast<qsizetype>(line.Bytes().size()));
                bytes.append("\r\n");
            }
            derived[p] = std::move(bytes);
        } catch (const ExportInterrupted&) {
            throw;
        } catch (const std::exception& error) {
            derived[p] = DerivedFile::Failed(ReasonLine(error));
        }
    }
    return derived;
}

void ReadEarlier(CheckContext& context, TCRSQLConnection& connection) {
    const CheckRequest& request = context.request;
    if (request.historyFolder.isEmpty())
        return;
    const EntityClause& entities = request.entities.Clause();
    const QString year = QString::number(request.bimester.period.month1Start.year());
    // The bimester itself once it was sent: what its new export changes is a retificação.
    const bool resent = std::ranges::any_of(request.sentBefore, [&](const history::KeptRun& r) {
        return r.identity.bimester == request.bimester.number;
    });
    for (int b = 1; b < request.bimester.number + (resent ? 1 : 0); ++b) {
        EarlierBimester& earlier = context.earlier.emplace_back();
        earlier.bimester = b;
        earlier.period = PeriodOfBimester(b, year);
        const auto run = std::ranges::find(request.sentBefore, b,
                                           [](const history::KeptRun& r) { return r.identity.bimester; });
        if (run == request.sentBefore.end())
            continue;
        earlier.run = &*run;
        if (!run->fault.isEmpty())
            continue; // not a copy to compare with: R02 says why
        for (const history::KeptFile& kept : run->files) {
            const auto index = IndexOfName(kept.fileName);
            if (!index)
                continue; // not a file of this program's table
            EarlierFile& file = earlier.files.emplace_back();
            file.file = *index;
            ReadKept(*run, kept, earlier.period, file, request.stop);
        }
    }
    // Each file once for all the bimesters that kept it, its sums from the movements the conferência read
    // once for the year.
    for (std::size_t f = 0; f < kFileCount; ++f) {
        const auto index = static_cast<FileIndex>(f);
        std::vector<Period> periods;
        std::vector<EarlierFile*> files;
        for (EarlierBimester& earlier : context.earlier)
            for (EarlierFile& file : earlier.files)
                if (file.file == index) {
                    periods.push_back(earlier.period);
                    files.push_back(&file);
                }
        if (files.empty())
            continue;
        std::vector<DerivedFile> derived;
        try {
            derived = DeriveFiles(Card(index), periods, entities, connection, context.movements,
                                  context.regional, request.stop);
        } catch (const ExportInterrupted&) {
            throw;
        } catch (const std::exception& error) {
            if (request.stop != nullptr && request.stop->Requested())
                throw ExportInterrupted();
            derived.assign(files.size(), DerivedFile::Failed(ReasonLine(error)));
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!derived[i].Ok()) {
                files[i]->todayFailure = derived[i].Failure();
                continue;
            }
            QBuffer buffer(&derived[i].Value());
            buffer.open(QIODevice::ReadOnly);
            ReadFileFrom(buffer, index, periods[i], files[i]->today, request.stop);
        }
    }
}

} // namespace lrf::check
