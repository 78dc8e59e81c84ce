#pragma once
// The conferência on a thread of its own, while the calling thread's event loop goes on: a window stays
// painted and a signal is noticed. Whoever notices the stop requests it and cancels the connection's
// statement; the check then ends at its next statement or chunk of a file.
#include "export/check/FileCheck.h"

#include <optional>

namespace lrf {

// std::nullopt when `stop` ended the check; its own errors are thrown as CheckFiles throws them.
std::optional<CheckReport> CheckOnThread(CheckRequest request, TCRSQLConnection& connection,
                                         const RegionalSettings& regional, RunStop& stop);

} // namespace lrf
