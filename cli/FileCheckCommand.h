#pragma once
// lrf-export's conferência: the report after a run (--conferencia), or of the files already in the
// folder without exporting (--conferir).
#include "export/run/RunSession.h"

namespace lrf::cli {

// A blank line, then the report, on standard output.
void PrintReport(const CheckReport& report);

// Checks the chosen files as they lie in its folder, writing nothing. Returns the exit code: 0 when no
// error check fails and every file was read whole, 4 otherwise, 3 when the check could not start, 128 + n
// when signal n ended it.
int CheckFolder(RunSession& session, const RunChoice& choice);

} // namespace lrf::cli
