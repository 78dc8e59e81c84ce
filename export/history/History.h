#pragma once
// The history: every run in which all the ticked files were written keeps a copy of them, as written,
// with a record of what they are. The newest complete run of a bimester and entity selection is the one
// taken as sent, and each conferência compares the earlier bimesters' copies with the database of today.
//
// Layout under the history folder: <database>_<year>/<bimester>bim_<selection>/<time>/, holding the
// files and, written last and at once, the record (kRecordName). A run folder without its record was not
// kept whole and counts for nothing.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace lrf::history {

// Kept runs of one bimester and selection; older ones go as a new one is kept.
inline constexpr int kRunsKept = 5;
inline constexpr char kRecordName[] = "registro.txt";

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

struct KeptRun {
    RunIdentity identity;
    QString folder; // the run's folder, holding its files
    QDateTime time;
    QString verdict; // the conferência's, or "sem conferência"
    std::vector<KeptFile> files;
    bool sent = false; // the newest complete run of its bimester and selection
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

// Copies the files and writes the record; then removes the runs of the same bimester and selection past
// the newest kRunsKept. Returns why the run could not be kept; none when it was.
std::optional<QString> KeepRun(const KeepRequest& request);

// Every complete run kept of `database` and `year`, newest first, each marked when it counts as sent.
// Folders and records that cannot be read are passed over.
std::vector<KeptRun> KeptRuns(const QString& historyFolder, const QString& database, int year);

// The run taken as sent of each bimester before `bimester` with this selection, in bimester order.
std::vector<KeptRun> SentBefore(const std::vector<KeptRun>& runs, const QString& selection, int bimester);

// The SHA-256 of the file at `path` and its size; none when it cannot be read.
std::optional<KeptFile> Digest(const QString& path);

} // namespace lrf::history
