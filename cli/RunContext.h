#pragma once
// The line that opens a run's output, so that runs appended to one log can be told apart.
#include "export/run/ExportRun.h"

#include <QDateTime>
#include <QString>

namespace lrf::cli {

// "Exportação de 13/12/2026 04:10:05 - 2º bimestre (março e abril) de 2024 - entidades: 001, 003 -
// pasta: /tmp/LRF/" (one line).
QString RunContextLine(const JobRequest& request, const QDateTime& when);

} // namespace lrf::cli
