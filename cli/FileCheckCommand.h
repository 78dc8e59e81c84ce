#pragma once
// lrf-export's conferência: the report after a run (--conferencia), or of the files already in the
// folder without exporting (--conferir).
#include "export/run/RunSession.h"

namespace lrf::cli {

// A blank line, then the report, on standard output.
void PrintReport(const CheckReport& report);

// 4 for an error or a file not read whole, 5 for pendências without an error, else 0.
int CheckExitCode(const CheckReport& report);

// Checks the chosen files as they lie in its folder, writing nothing. Returns CheckExitCode, 3 when the
// check could not start, 128 + n when signal n ended it.
int CheckFolder(RunSession& session, const RunChoice& choice);

} // namespace lrf::cli
