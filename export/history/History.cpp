#include "export/history/History.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <utility>

namespace lrf::history {

using namespace Qt::StringLiterals;

namespace {

const QString kTimeFormat = u"yyyyMMdd-HHmmss-zzz"_s;

// Only letters, digits and a few marks in a folder's name, whatever the path or the codes hold: the
// same name on every system, and never a separator.
QString Plain(const QString& text) {
    QString plain;
    for (const QChar c : text)
        plain += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'-' ? c : u'_';
    return plain;
}

QString ShortHash(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(10));
}

// Two paths alike after Plain() still get folders of their own.
QString DatabaseFolder(const QString& root, const QString& database, int year) {
    const QString name = QFileInfo(database).fileName();
    return root + u'/' + Plain(name.right(40)) + u'_' + ShortHash(database) + u'_' + QString::number(year);
}

QString SelectionFolder(const RunIdentity& identity) {
    const QString codes = identity.selection.isEmpty() ? u"todas"_s : identity.selection;
    return u"%1bim_"_s.arg(identity.bimester) + (codes.size() <= 40 ? Plain(codes) : ShortHash(codes));
}

// What stands where a folder is wanted, when it is not one.
QString NotAFolder(const QString& path) {
    QString at = path;
    while (!at.isEmpty()) {
        const QFileInfo info(at);
        if (info.exists() && !info.isDir())
            return u"%1 é um arquivo, não uma pasta"_s.arg(QDir::toNativeSeparators(at));
        if (info.isDir())
            break;
        at = info.path() == at ? QString() : info.path();
    }
    return u"a pasta %1 não pôde ser criada"_s.arg(QDir::toNativeSeparators(path));
}

QString RecordText(const KeptRun& run) {
    QString text;
    QTextStream out(&text);
    out << "banco=" << run.identity.database << '\n'
        << "exercicio=" << run.identity.year << '\n'
        << "bimestre=" << run.identity.bimester << '\n'
        << "selecao=" << run.identity.selection << '\n'
        << "entidades=" << run.identity.entities << '\n'
        << "gravado=" << run.time.toString(Qt::ISODateWithMs) << '\n'
        << "veredito=" << run.verdict << '\n';
    for (const KeptFile& file : run.files)
        out << "arquivo=" << file.fileName << ';' << file.size << ';' << file.sha256.toHex() << '\n';
    return text;
}

std::optional<KeptRun> ReadRecord(const QString& folder) {
    QFile file(folder + u'/' + QString::fromLatin1(kRecordName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    constexpr qint64 kLargest = 1 << 20;
    const QString text = QString::fromUtf8(file.read(kLargest));
    KeptRun run;
    run.folder = folder;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype at = line.indexOf(u'=');
        if (at < 0)
            return std::nullopt;
        const QString key = line.left(at);
        const QString value = line.mid(at + 1);
        if (key == u"banco")
            run.identity.database = value;
        else if (key == u"exercicio")
            run.identity.year = value.toInt();
        else if (key == u"bimestre")
            run.identity.bimester = value.toInt();
        else if (key == u"selecao")
            run.identity.selection = value;
        else if (key == u"entidades")
            run.identity.entities = value;
        else if (key == u"gravado")
            run.time = QDateTime::fromString(value, Qt::ISODateWithMs);
        else if (key == u"veredito")
            run.verdict = value;
        else if (key == u"arquivo") {
            const QStringList parts = value.split(u';');
            bool sized = false;
            KeptFile kept{parts.value(0), parts.value(1).toLongLong(&sized),
                          QByteArray::fromHex(parts.value(2).toLatin1())};
            // A name is a file of the run's folder, never a path out of it.
            if (parts.size() != 3 || !sized || kept.sha256.size() != 32 || kept.fileName.isEmpty() ||
                kept.fileName.contains(u'/') || kept.fileName.contains(u'\\') ||
                kept.fileName.startsWith(u'.'))
                return std::nullopt;
            run.files.push_back(std::move(kept));
        }
    }
    if (run.identity.bimester < 1 || run.identity.bimester > 6 || !run.time.isValid())
        return std::nullopt;
    return run;
}

// The run folders under a bimester's folder, newest first (their names are their times).
QStringList RunFolders(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::ranges::reverse(names);
    return names;
}

void RemoveOlder(const QString& bimesterFolder) {
    int complete = 0;
    for (const QString& name : RunFolders(bimesterFolder)) {
        const QString folder = bimesterFolder + u'/' + name;
        if (complete >= kRunsKept)
            QDir(folder).removeRecursively();
        else if (ReadRecord(folder))
            ++complete;
    }
}

std::optional<QString> Copy(const QString& from, const QString& to, const KeptFile& file) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return u"o arquivo %1 não pôde ser lido: %2"_s.arg(QDir::toNativeSeparators(from),
                                                           source.errorString());
    const QByteArray bytes = source.readAll();
    // Only the bytes the run wrote: a file changed since is not kept as sent.
    if (bytes.size() != file.size ||
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) != file.sha256)
        return u"o arquivo %1 mudou depois de gravado"_s.arg(QDir::toNativeSeparators(from));
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
        return u"%1: %2"_s.arg(QDir::toNativeSeparators(to), target.errorString());
    return std::nullopt;
}

} // namespace

QString HistoryFolder(const QString& setting) {
    if (!setting.trimmed().isEmpty())
        return QDir::cleanPath(setting.trimmed());
    // Not the application's own location, which follows its name: the window and lrf-export keep together.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/lrf-tce/historico"_s;
}

std::optional<QString> KeepRun(const KeepRequest& request) {
    if (request.historyFolder.isEmpty())
        return u"a pasta do histórico não é conhecida"_s;
    const QString bimesterFolder =
        DatabaseFolder(request.historyFolder, request.identity.database, request.identity.year) + u'/' +
        SelectionFolder(request.identity);
    QString folder = bimesterFolder + u'/' + request.time.toString(kTimeFormat);
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = bimesterFolder + u'/' + request.time.toString(kTimeFormat) + u'_' + QString::number(n);
    if (!QDir().mkpath(folder))
        return NotAFolder(folder);
    KeptRun run{request.identity, folder, request.time, request.verdict, request.files, false};
    for (const KeptFile& file : request.files) {
        if (auto failure = Copy(request.sourceFolder + file.fileName, folder + u'/' + file.fileName, file)) {
            QDir(folder).removeRecursively();
            return failure;
        }
    }
    // Last, and at once: until the record is in place the run is not there.
    QSaveFile record(folder + u'/' + QString::fromLatin1(kRecordName));
    const QByteArray bytes = RecordText(run).toUtf8();
    if (!record.open(QIODevice::WriteOnly) || record.write(bytes) != bytes.size() || !record.commit()) {
        const QString why = record.errorString();
        QDir(folder).removeRecursively();
        return u"o registro não pôde ser gravado em %1: %2"_s.arg(QDir::toNativeSeparators(folder), why);
    }
    RemoveOlder(bimesterFolder);
    return std::nullopt;
}

std::vector<KeptRun> KeptRuns(const QString& historyFolder, const QString& database, int year) {
    std::vector<KeptRun> runs;
    if (historyFolder.isEmpty())
        return runs;
    const QString yearFolder = DatabaseFolder(historyFolder, database, year);
    for (const QString& bimester : QDir(yearFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bimesterFolder = yearFolder + u'/' + bimester;
        for (const QString& name : RunFolders(bimesterFolder))
            if (auto run = ReadRecord(bimesterFolder + u'/' + name);
                run && run->identity.database == database && run->identity.year == year)
                runs.push_back(std::move(*run));
    }
    std::ranges::stable_sort(runs, [](const KeptRun& a, const KeptRun& b) { return a.time > b.time; });
    std::map<std::pair<int, QString>, bool> seen;
    for (KeptRun& run : runs)
        run.sent = !std::exchange(seen[{run.identity.bimester, run.identity.selection}], true);
    return runs;
}

std::vector<KeptRun> SentBefore(const std::vector<KeptRun>& runs, const QString& selection, int bimester) {
    std::vector<KeptRun> sent;
    for (const KeptRun& run : runs)
        if (run.sent && run.identity.selection == selection && run.identity.bimester < bimester)
            sent.push_back(run);
    std::ranges::sort(sent, {}, [](const KeptRun& run) { return run.identity.bimester; });
    return sent;
}

std::optional<KeptFile> Digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return KeptFile{QFileInfo(path).fileName(), file.size(), hash.result()};
}

} // namespace lrf::history
