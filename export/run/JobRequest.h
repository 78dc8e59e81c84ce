#pragma once
// What the operator asked for, the one request both programs hand the engine, for an export run or a
// conferência alike.
#include "export/base/EntitySelection.h"
#include "export/base/RunStop.h"
#include "export/files/OutputFiles.h"
#include "export/history/History.h"

#include <QString>
#include <array>
#include <vector>

namespace lrf {

struct JobRequest {
    int bimester = 0;                      // 1..6; any other number: none chosen
    EntitySelection entities;              // the ticked entities, from the session's list
    std::array<bool, kStepCount> ticked{}; // the file boxes, in step order
    QString folderText;                    // file names are appended to it as is
    bool checkFiles = false;               // a run: the conferência at its end, inside its snapshot

    // What the session adds (RunSession::Complete).
    QString fiscalYear;
    // For the conferência's re-check of the bimesters already sent.
    QString historyFolder;
    std::vector<history::KeptRun> sentBefore;
    // Set by the job: once requested, the run or check ends at its next record, file or statement.
    const RunStop* stop = nullptr;
};

} // namespace lrf
