#pragma once
#include <string>

namespace lrf {

// True when a throw-away connection opens on `fileName` in the folder of `pathCode`; false on any
// failure, silently, leaving nothing open. Errors of the settings file or the resolver reach the caller.
// When `reason` is given, a failure leaves there the text of the error that stopped the connection (the
// database's own, or the driver's), for whoever tells the operator more than the start-up message.
// The path the probe opens for `fileName` in the folder of `pathCode` (its first upper-case D read as B:
// the database server's view of the folder), as UTF-8 whatever the settings file's encoding.
std::string ProbedDatabasePath(const std::string& fileName, const std::string& pathCode);

bool ProbeDatabase(const std::string& fileName, const std::string& pathCode, std::string* reason = nullptr);

} // namespace lrf
