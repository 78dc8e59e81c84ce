// A real lrf-export run by the command-line tests, and the sample installation they run it on.
#pragma once

#include "ExportFixture.h"

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace lrf::test {

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// A program that does not end within `seconds` is killed and gives exit code -1.
inline Outcome RunExportTool(const std::vector<std::string>& arguments, int seconds = 600) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    process.start(QStringLiteral(LRF_BIN_DIR "/lrf-export"), list);
    if (!process.waitForFinished(seconds * 1000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// The sample installation as korv-sample makes it, in the scratch folder `name`: made once per test
// program, each test file in a folder of its own, so that their histories never meet.
inline const std::filesystem::path& SampleInstallation(const std::string& name) {
    static std::map<std::string, std::filesystem::path> made;
    if (const auto known = made.find(name); known != made.end())
        return known->second;
    const std::filesystem::path folder = ScratchPath(name);
    std::filesystem::remove_all(folder);
    QProcess sample;
    sample.start(QStringLiteral(LRF_BIN_DIR "/korv-sample"),
                 {QStringLiteral("--dir"), QString::fromStdString(folder.string())});
    sample.waitForFinished(600000);
    return made[name] = folder;
}

} // namespace lrf::test
