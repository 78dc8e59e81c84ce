#pragma once
// lrf-export's conferência: the report after a run (--conferencia), or of the files already in the
// folder without exporting (--conferir).
#include "export/run/RunSession.h"

#include <optional>

namespace lrf::cli {

// A blank line, then the report, on standard output.
void PrintReport(const CheckReport& report);

// 4 for an error or a file not read whole, 5 for pendências without an error, else 0.
int CheckExitCode(const CheckReport& report);

// --relatorio: the report saved at `path`, a PDF or the text form by its name. A failure is told on
// standard error; the exit code becomes 2 only when the conferência's own would be 0, for a graver
// finding says more than a report not saved.
int SaveReportFile(const CheckReport& report, const QString& path, int exitCode);

} // namespace lrf::cli
