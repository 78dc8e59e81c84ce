#pragma once
// Why the database was not found, in words that name the fix. The engine's own text speaks of a path the
// operator never typed when the settings file is at fault, and in English when it is not; it still
// follows the explanation, for whoever supports the installation.
#include <filesystem>
#include <string>

namespace lrf {

// A path the client library must not be handed (it crashes on a loop of symbolic links); empty when the
// path may be probed. `databasePath` is as the probe opens it.
std::string DatabasePathRefusal(const std::string& databasePath);

// The reason for a failed probe of `databasePath`, read from `settingsFile` (as the start-up found it)
// and the engine's text.
std::string ExplainedProbeFailure(const std::filesystem::path& settingsFile, const std::string& databasePath,
                                  const std::string& engineText);

} // namespace lrf
