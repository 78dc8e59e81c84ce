#include "export/history/History.h"

#include "export/history/FolderLock.h"
#include "export/history/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <utility>

namespace lrf::history {

using namespace Qt::StringLiterals;

namespace {

const QString kTimeFormat = u"yyyyMMdd-HHmmss-zzz"_s;
// A run being kept: renamed to its time once whole, removed by the next keeper when its writer died.
const QString kBuilding = u".gravando-"_s;
constexpr int kFormat = 2;
// Far above any record or mark this program writes; a larger one is not read.
constexpr qint64 kLargestRecord = 1 << 20;
constexpr qint64 kChunk = 1 << 20;

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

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

QString GroupName(int bimester, const QString& selection) {
    const QString codes = selection.isEmpty() ? u"todas"_s : selection;
    return u"%1bim_"_s.arg(bimester) + (codes.size() <= 40 ? Plain(codes) : ShortHash(codes));
}

QString BimesterFolder(const QString& root, const RunIdentity& identity) {
    return DatabaseFolder(root, identity.database, identity.year) + u'/' +
           GroupName(identity.bimester, identity.selection);
}

// A folder of the history's own: a link or a junction in its place is not followed.
bool OwnFolder(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && !info.isJunction();
}

// Anything under the name, a dangling link included.
bool Present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The folders under `folder` that are its own, by name (times sort as their names do).
QStringList OwnFolders(const QString& folder, QDir::Filters more = {}) {
    QStringList names;
    for (const QString& name :
         QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | more, QDir::Name))
        if (OwnFolder(folder + u'/' + name))
            names << name;
    return names;
}

// What stands where a folder is wanted, when it is not one.
QString NotAFolder(const QString& path) {
    QString at = path;
    while (!at.isEmpty()) {
        const QFileInfo info(at);
        if (info.exists() && !info.isDir())
            return u"%1 é um arquivo, não uma pasta"_s.arg(Native(at));
        if (info.isDir())
            break;
        at = info.path() == at ? QString() : info.path();
    }
    return u"a pasta %1 não pôde ser criada"_s.arg(Native(path));
}

// A folder of the history, made when missing; never a link or a file in its place.
std::optional<QString> MakeOwnFolder(const QString& path) {
    if (!Present(path))
        QDir().mkdir(path);
    if (OwnFolder(path))
        return std::nullopt;
    if (Present(path))
        return u"%1 não é uma pasta do histórico (há um link ou um arquivo com este nome); remova-o"_s.arg(
            Native(path));
    return NotAFolder(path);
}

// The record's and the mark's values hold no line break or control character, whatever the database
// gave: each such character, and the backslash, is written as an escape.
QString Escaped(const QString& value) {
    QString text;
    for (const QChar c : value) {
        if (c == u'\\')
            text += u"\\\\"_s;
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            text += u"\\x"_s + QString::number(c.unicode(), 16).rightJustified(2, u'0');
        else
            text += c;
    }
    return text;
}

QString Unescaped(const QString& text) {
    QString value;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'\\') {
            value += u'\\';
            ++i;
        } else if (text[i] == u'\\' && i + 3 < text.size() && text[i + 1] == u'x') {
            value += QChar(text.mid(i + 2, 2).toUShort(nullptr, 16));
            i += 3;
        } else {
            value += text[i];
        }
    }
    return value;
}

QByteArray Checksum(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Lines "key=value", then the end line holding the checksum of every byte before it: written last, so a
// text cut anywhere, or changed, lacks it or fails it.
QByteArray Sealed(const std::vector<std::pair<QString, QString>>& lines) {
    QByteArray bytes;
    for (const auto& [key, value] : lines)
        bytes += (key + u'=' + Escaped(value) + u'\n').toUtf8();
    return bytes + "fim=" + Checksum(bytes) + '\n';
}

struct Unsealed {
    std::vector<std::pair<QString, QString>> lines;
    QByteArray checksum; // the end line's
    QString fault;       // why the text is not whole; empty when it is
    bool absent = false;
    bool older = false; // written by an earlier version, which had no end line
};

// What is read, in the words its faults are told in.
struct SealedKind {
    QString what;                       // "o registro da exportação"
    QString lido, incompleto, alterado; // the words' gender
    bool olderVersions;                 // an earlier version wrote it without the end line
};

Unsealed ReadSealed(const QString& path, const SealedKind& kind) {
    const QString& what = kind.what;
    Unsealed read;
    const OpenedFile opened = OpenRegularFile(path, Links::Refuse);
    if (!opened.file) {
        read.absent = opened.absent;
        read.fault = u"%1 não pôde ser %2: %3"_s.arg(what, kind.lido, opened.whatIsThere);
        return read;
    }
    if (opened.file->size() > kLargestRecord) {
        read.fault =
            u"%1 tem %2 bytes, muito mais do que o programa grava"_s.arg(what).arg(opened.file->size());
        return read;
    }
    const QByteArray bytes = opened.file->read(kLargestRecord + 1);
    const qsizetype end = bytes.lastIndexOf("\nfim=");
    const qsizetype bodyEnd = end < 0 ? (bytes.startsWith("fim=") ? 0 : -1) : end + 1;
    if (bodyEnd < 0 || !bytes.endsWith('\n')) {
        read.older = kind.olderVersions && !bytes.contains("formato=");
        read.fault = !read.older
                         ? u"%1 está %2: falta a sua linha final"_s.arg(what, kind.incompleto)
                         : u"%1 foi gravado por uma versão anterior do programa, sem a linha final que "
                           u"mostra que está inteiro"_s.arg(what);
    } else {
        read.checksum = bytes.mid(bodyEnd + 4, bytes.size() - bodyEnd - 5);
        if (read.checksum != Checksum(QByteArrayView(bytes).first(bodyEnd)))
            read.fault = u"%1 foi %2 depois de gravado"_s.arg(what, kind.alterado);
    }
    for (const QString& line : QString::fromUtf8(bytes.left(bodyEnd < 0 ? bytes.size() : bodyEnd))
                                   .split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype at = line.indexOf(u'=');
        if (at < 0) {
            if (read.fault.isEmpty())
                read.fault = u"%1 tem uma linha que o programa não grava"_s.arg(what);
            continue;
        }
        read.lines.emplace_back(line.left(at), Unescaped(line.mid(at + 1)));
    }
    return read;
}

const QString kRecordWord = u"o registro da exportação"_s;
const QString kMarkWord = u"a marca de envio"_s;
const SealedKind kRecord{kRecordWord, u"lido"_s, u"incompleto"_s, u"alterado ou cortado"_s, true};
const SealedKind kMark{kMarkWord, u"lida"_s, u"incompleta"_s, u"alterada ou cortada"_s, false};

QString RecordPath(const QString& folder) {
    return folder + u'/' + QString::fromLatin1(kRecordName);
}

QString MarkPath(const QString& folder) {
    return folder + u'/' + QString::fromLatin1(kMarkName);
}

// The mark, read beside a whole record whose end line is `record`.
void ReadMark(KeptRun& run, const QByteArray& record) {
    const Unsealed read = ReadSealed(MarkPath(run.folder), kMark);
    if (read.absent)
        return;
    if (!read.fault.isEmpty()) {
        run.markFault = read.fault;
        return;
    }
    SentMark mark;
    QByteArray of;
    for (const auto& [key, value] : read.lines) {
        if (key == u"enviado")
            mark.date = QDate::fromString(value, Qt::ISODate);
        else if (key == u"protocolo")
            mark.protocol = value;
        else if (key == u"registro")
            of = value.toLatin1();
    }
    if (!mark.date.isValid())
        run.markFault = kMarkWord + u" não tem a data do envio"_s;
    else if (of != record)
        run.markFault = kMarkWord + u" é de outro registro"_s;
    else
        run.mark = mark;
}

// The run kept in `folder` of the bimester folder `group`; none when the folder holds no record at all
// (a folder no run made whole).
std::optional<KeptRun> ReadRun(const QString& group, const QString& folder) {
    const QString recordPath = RecordPath(folder);
    if (!Present(recordPath))
        return std::nullopt;
    KeptRun run;
    run.folder = folder;
    run.group = group;
    const QString name = QFileInfo(folder).fileName();
    run.time = QDateTime::fromString(name.left(kTimeFormat.size()), kTimeFormat);
    run.identity.bimester = group.left(1).toInt();
    const Unsealed read = ReadSealed(recordPath, kRecord);
    run.fault = read.fault;
    run.olderVersion = read.older;
    int count = -1;
    for (const auto& [key, value] : read.lines) {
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
        else if (key == u"gravado") {
            if (const QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs); time.isValid())
                run.time = time;
        } else if (key == u"veredito")
            run.verdict = value;
        else if (key == u"arquivos")
            count = value.toInt();
        else if (key == u"arquivo") {
            const QStringList parts = value.split(u';');
            bool sized = false;
            KeptFile kept{parts.value(0), parts.value(1).toLongLong(&sized),
                          QByteArray::fromHex(parts.value(2).toLatin1())};
            // A name is a file of the run's folder, never a path out of it.
            if (parts.size() != 3 || !sized || kept.size < 0 || kept.sha256.size() != 32 ||
                kept.fileName.isEmpty() || kept.fileName.contains(u'/') || kept.fileName.contains(u'\\') ||
                kept.fileName.startsWith(u'.') || kept.fileName == QString::fromLatin1(kRecordName) ||
                kept.fileName == QString::fromLatin1(kMarkName)) {
                if (run.fault.isEmpty())
                    run.fault = kRecordWord + u" nomeia um arquivo que o programa não grava"_s;
                continue;
            }
            run.files.push_back(std::move(kept));
        }
    }
    if (run.fault.isEmpty() && count != static_cast<int>(run.files.size()))
        run.fault = kRecordWord + u" não lista os seus arquivos inteiros"_s;
    if (run.fault.isEmpty() && (run.identity.bimester < 1 || run.identity.bimester > 6 ||
                                GroupName(run.identity.bimester, run.identity.selection) != group))
        run.fault = kRecordWord + u" é de outro bimestre ou de outra seleção de entidades"_s;
    if (!run.time.isValid() || run.identity.bimester < 1 || run.identity.bimester > 6)
        return std::nullopt; // neither its name nor its record says what it is
    if (run.fault.isEmpty())
        ReadMark(run, read.checksum);
    return run;
}

// The runs of one bimester folder, newest first.
std::vector<KeptRun> RunsOf(const QString& bimesterFolder) {
    std::vector<KeptRun> runs;
    const QString group = QFileInfo(bimesterFolder).fileName();
    QStringList names = OwnFolders(bimesterFolder);
    std::ranges::reverse(names);
    for (const QString& name : names)
        if (auto run = ReadRun(group, bimesterFolder + u'/' + name))
            runs.push_back(std::move(*run));
    std::ranges::stable_sort(runs, [](const KeptRun& a, const KeptRun& b) { return a.time > b.time; });
    return runs;
}

// The record and the mark first, so that a run listed always has its copies; then the rest. Never
// through a link: `folder` is one of the history's own, and what is in it is removed, not followed.
void RemoveRun(const QString& folder) {
    if (!OwnFolder(folder))
        return;
    QFile::remove(MarkPath(folder));
    QFile::remove(RecordPath(folder));
    QDir(folder).removeRecursively();
}

// Under the bimester folder's lock: what a keeper killed before its rename left, and folders that no
// run made whole (an earlier version wrote its copies in place).
void RemoveLeftovers(const QString& bimesterFolder) {
    for (const QString& name : OwnFolders(bimesterFolder, QDir::Hidden)) {
        const QString folder = bimesterFolder + u'/' + name;
        if (name.startsWith(kBuilding) || !Present(RecordPath(folder)))
            RemoveRun(folder);
    }
}

void RemoveOlder(const QString& bimesterFolder) {
    int kept = 0;
    bool markKept = false;
    for (const KeptRun& run : RunsOf(bimesterFolder)) {
        // The newest run marked as sent stays, however many trial runs follow it.
        if (run.mark && !markKept) {
            markKept = true;
            continue;
        }
        if (kept >= kRunsKept)
            RemoveRun(run.folder);
        else
            ++kept;
    }
}

// Copies the file the run wrote into the run's new folder, reading and writing in chunks: only the
// bytes the run wrote, checked against their size before and their checksum after.
std::optional<QString> Copy(const QString& from, const QString& to, const KeptFile& file) {
    const OpenedFile source = OpenRegularFile(from);
    if (!source.file)
        return u"o arquivo %1 não pôde ser lido: %2"_s.arg(Native(from), source.whatIsThere);
    const QString changed = u"o arquivo %1 mudou depois de gravado"_s.arg(Native(from));
    if (source.file->size() != file.size)
        return changed;
    QFile target(to);
    const QString notWritten = u"a cópia de %1 não pôde ser gravada: "_s.arg(file.fileName);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return notWritten + target.errorString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 copied = 0;
    while (copied < file.size) {
        const QByteArray chunk = source.file->read(std::min(kChunk, file.size - copied));
        if (chunk.isEmpty())
            return changed;
        hash.addData(chunk);
        if (target.write(chunk) != chunk.size())
            return notWritten + target.errorString();
        copied += chunk.size();
    }
    if (hash.result() != file.sha256)
        return changed;
    if (!target.flush())
        return notWritten + target.errorString();
    target.close();
    if (target.error() != QFileDevice::NoError)
        return notWritten + target.errorString();
    return std::nullopt;
}

std::optional<QString> WriteNew(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() ||
        !file.flush())
        return file.errorString();
    file.close();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return std::nullopt;
}

QByteArray RecordBytes(const KeepRequest& request) {
    const RunIdentity& identity = request.identity;
    std::vector<std::pair<QString, QString>> lines{{u"formato"_s, QString::number(kFormat)},
                                                   {u"banco"_s, identity.database},
                                                   {u"exercicio"_s, QString::number(identity.year)},
                                                   {u"bimestre"_s, QString::number(identity.bimester)},
                                                   {u"selecao"_s, identity.selection},
                                                   {u"entidades"_s, identity.entities},
                                                   {u"gravado"_s, request.time.toString(Qt::ISODateWithMs)},
                                                   {u"veredito"_s, request.verdict}};
    for (const KeptFile& file : request.files)
        lines.emplace_back(
            u"arquivo"_s,
            u"%1;%2;%3"_s.arg(file.fileName).arg(file.size).arg(QString::fromLatin1(file.sha256.toHex())));
    lines.emplace_back(u"arquivos"_s, QString::number(request.files.size()));
    return Sealed(lines);
}

// The bimester folder, made and held for this process; its failure in words.
struct HeldGroup {
    QString folder;
    std::unique_ptr<FolderLock> lock;
    QString failure;
};

HeldGroup HoldGroup(const QString& root, const RunIdentity& identity, bool make) {
    HeldGroup held;
    const QString databaseFolder = DatabaseFolder(root, identity.database, identity.year);
    held.folder = BimesterFolder(root, identity);
    if (make) {
        if (!QDir().mkpath(root)) {
            held.failure = NotAFolder(root);
            return held;
        }
        for (const QString& folder : {databaseFolder, held.folder})
            if (auto failure = MakeOwnFolder(folder)) {
                held.failure = *failure;
                return held;
            }
    } else if (!OwnFolder(databaseFolder) || !OwnFolder(held.folder)) {
        return held;
    }
    try {
        held.lock = std::make_unique<FolderLock>(held.folder + u'/', kFolderLockWait, nullptr);
    } catch (const FolderInUse&) {
        held.failure = u"outra exportação está gravando no histórico em %1"_s.arg(Native(held.folder));
    }
    return held;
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
    const HeldGroup group = HoldGroup(request.historyFolder, request.identity, true);
    if (!group.failure.isEmpty())
        return group.failure;
    RemoveLeftovers(group.folder);
    const QString name = request.time.toString(kTimeFormat);
    QString folder = group.folder + u'/' + name;
    for (int n = 2; Present(folder); ++n)
        folder = group.folder + u'/' + name + u'_' + QString::number(n);
    const QString building = group.folder + u'/' + kBuilding + QFileInfo(folder).fileName();
    if (!QDir().mkdir(building))
        return u"a pasta %1 não pôde ser criada"_s.arg(Native(building));
    auto failed = [&](const QString& why) {
        RemoveRun(building);
        return std::optional<QString>(why);
    };
    for (const KeptFile& file : request.files)
        if (auto failure = Copy(request.sourceFolder + file.fileName, building + u'/' + file.fileName, file))
            return failed(*failure);
    if (auto failure = WriteNew(RecordPath(building), RecordBytes(request)))
        return failed(u"o registro não pôde ser gravado: "_s + *failure);
    // Last: until the rename the run is not there, and a rename is whole or not at all.
    if (!QDir().rename(building, folder))
        return failed(u"a pasta %1 não pôde tomar o nome %2"_s.arg(Native(building), Native(folder)));
    RemoveOlder(group.folder);
    return std::nullopt;
}

std::optional<MarkFailure> MarkSent(const MarkRequest& request, KeptRun* marked) {
    const QString which = u"%1º bimestre"_s.arg(request.identity.bimester);
    const QString none =
        u"não há exportação guardada do %1 com esta seleção de entidades no histórico %2; "
        u"exporte-o antes de marcá-lo como enviado"_s.arg(which, Native(request.historyFolder));
    if (request.historyFolder.isEmpty())
        return MarkFailure{none, true};
    for (const QChar c : request.mark.protocol)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return MarkFailure{
                u"o protocolo tem um caractere de controle; escreva-o numa linha só, sem eles"_s, true};
    const HeldGroup group = HoldGroup(request.historyFolder, request.identity, false);
    if (!group.failure.isEmpty())
        return MarkFailure{group.failure};
    if (!group.lock)
        return MarkFailure{none, true};
    const std::vector<KeptRun> runs = RunsOf(group.folder);
    if (runs.empty())
        return MarkFailure{none, true};
    const KeptRun& newest = runs.front();
    if (!newest.fault.isEmpty())
        return MarkFailure{
            u"a exportação mais recente do %1, de %2, não está inteira no histórico (%3); exporte-o de novo "
            u"e marque essa"_s.arg(which, newest.time.toString(u"dd/MM/yyyy HH:mm:ss"_s), newest.fault)};
    const Unsealed record = ReadSealed(RecordPath(newest.folder), kRecord);
    const QByteArray bytes = Sealed({{u"enviado"_s, request.mark.date.toString(Qt::ISODate)},
                                     {u"protocolo"_s, request.mark.protocol},
                                     {u"registro"_s, QString::fromLatin1(record.checksum)}});
    const QString path = MarkPath(newest.folder);
    // What stands under the name is replaced, never followed: the rename takes the name itself.
    if (const QFileInfo there(path); there.isSymLink() || (there.exists() && !there.isFile()))
        if (!QFile::remove(path))
            return MarkFailure{u"%1 não pôde ser substituído"_s.arg(Native(path))};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return MarkFailure{
            u"a marca de envio não pôde ser gravada em %1: %2"_s.arg(Native(path), file.errorString())};
    if (marked != nullptr) {
        *marked = newest;
        marked->mark = request.mark;
    }
    return std::nullopt;
}

std::vector<KeptRun> KeptRuns(const QString& historyFolder, const QString& database, int year) {
    std::vector<KeptRun> runs;
    if (historyFolder.isEmpty())
        return runs;
    const QString yearFolder = DatabaseFolder(historyFolder, database, year);
    if (!OwnFolder(yearFolder))
        return runs;
    for (const QString& group : OwnFolders(yearFolder)) {
        std::vector<KeptRun> of = RunsOf(yearFolder + u'/' + group);
        const auto marked = std::ranges::find_if(of, [](const KeptRun& run) { return run.mark.has_value(); });
        if (!of.empty())
            (marked != of.end() ? *marked : of.front()).reference = true;
        for (KeptRun& run : of)
            if (run.fault.isEmpty() && (run.identity.database != database || run.identity.year != year))
                run.fault = kRecordWord + u" é de outro banco ou de outro exercício"_s;
        std::ranges::move(of, std::back_inserter(runs));
    }
    std::ranges::stable_sort(runs, [](const KeptRun& a, const KeptRun& b) { return a.time > b.time; });
    return runs;
}

std::vector<KeptRun> SentBefore(const std::vector<KeptRun>& runs, const QString& selection, int bimester) {
    std::vector<KeptRun> sent;
    for (const KeptRun& run : runs)
        // The bimester itself only when its copy was sent: its new export is then a retificação.
        if (run.reference &&
            (run.identity.bimester < bimester || (run.identity.bimester == bimester && run.mark)) &&
            run.group == GroupName(run.identity.bimester, selection))
            sent.push_back(run);
    std::ranges::sort(sent, {}, [](const KeptRun& run) { return run.identity.bimester; });
    return sent;
}

} // namespace lrf::history
