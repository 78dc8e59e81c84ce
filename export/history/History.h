#pragma once
// The history: every run in which all the ticked files were written keeps a copy of them, as written,
// with a record of what they are. A run may be marked as sent (date, the court's protocol); the re-check
// compares each earlier bimester with its newest run marked as sent, else with its newest kept run.
//
// Layout under the history folder: <database>_<year>/<bimester>bim_<selection>/<time>/, holding the
// files, the record (kRecordName) and, once marked, the sent mark (kMarkName). A run is built in a
// temporary folder and renamed into place whole; the record and the mark each end with a line holding
// their own checksum, so a cut or altered one is known. The program owns these folders: a link in them
// is never followed, and nothing outside them is read or removed.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace lrf::history {

// Kept runs of one bimester and selection; older ones go as a new one is kept.
inline constexpr int kRunsKept = 5;
inline constexpr char kRecordName[] = "registro.txt";
inline constexpr char kMarkName[] = "enviado.txt";

struct KeptFile {
    QString fileName; // "REC_RZDA.TXT"
    qint64 size = 0;
    QByteArray sha256; // raw bytes
};

// Which run, of which installation: what sorts it into its folders.
struct RunIdentity {
    QString database; // the path as the client opens it
    int year = 0;
    int bimester = 0;  // 1..6
    QString selection; // the ticked entities' codes ("1,3"), empty when none is ticked (all)
    QString entities;  // how the report names them
};

// The user's word that a run's files went to the court.
struct SentMark {
    QDate date;
    QString protocol; // may be empty
};

struct KeptRun {
    RunIdentity identity;
    QString folder; // the run's folder, holding its files
    QString group;  // the name of its bimester and selection's folder
    QDateTime time;
    QString verdict; // the conferência's, or "sem conferência"
    std::vector<KeptFile> files;
    QString fault;             // why the run is not a whole kept copy (a cut record, ...); empty when it is
    bool olderVersion = false; // the fault: kept by an earlier version, whose record had no end line
    std::optional<SentMark> mark;
    QString markFault;      // a mark that is there but not whole: the run counts as not marked
    bool reference = false; // the run the re-check compares its bimester and selection with
    QString FilePath(const KeptFile& file) const { return folder + u'/' + file.fileName; }
};

// The per-user folder (shared by the window and lrf-export), or `setting` (Korv.ini Pasta_Historico) when it
// is not empty.
QString HistoryFolder(const QString& setting);

// What a run wrote, to keep: `sourceFolder` + each file's name is what the run put in place.
struct KeepRequest {
    QString historyFolder;
    RunIdentity identity;
    QString sourceFolder;
    std::vector<KeptFile> files;
    QString verdict;
    QDateTime time;
};

// Copies the files and writes the record in a temporary folder and renames it into place; then removes
// what killed runs left and the runs of the same bimester and selection past the newest kRunsKept.
// Returns why the run could not be kept (nothing of it stays); none when it was.
std::optional<QString> KeepRun(const KeepRequest& request);

// Marks the newest run kept of this database, year, bimester and selection as sent. Returns why it
// could not; none when it was marked.
struct MarkRequest {
    QString historyFolder;
    RunIdentity identity; // database, year, bimester, selection
    SentMark mark;
};
struct MarkFailure {
    QString reason;
    bool usersChoice =
        false; // what was asked cannot be marked (no run kept, a protocol of control characters)
};
std::optional<MarkFailure> MarkSent(const MarkRequest& request, KeptRun* marked = nullptr);

// Every run kept of `database` and `year`, newest first, the one the re-check takes of each bimester and
// selection marked. A run whose record is not whole is listed with its fault; a folder without a record,
// or that is not a folder, is no run.
std::vector<KeptRun> KeptRuns(const QString& historyFolder, const QString& database, int year);

// The run the re-check takes of each bimester before `bimester` with this selection, in bimester order;
// and of `bimester` itself when a run of it was marked as sent.
std::vector<KeptRun> SentBefore(const std::vector<KeptRun>& runs, const QString& selection, int bimester);

} // namespace lrf::history
