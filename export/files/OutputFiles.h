#pragma once
// The thirteen steps of a run in their fixed order, each the card of the file it writes; three steps
// write no file and only advance the overall bar. The run, the window, the command line, the conferência
// and the benchmark all index this one table.
#include "export/files/DeductionFiles.h"
#include "export/files/ExpenseCategoryFiles.h"
#include "export/files/ExpenseFunctionFiles.h"
#include "export/files/FileCard.h"
#include "export/files/HealthStatements.h"
#include "export/files/RevenueFiles.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace lrf {

// A step: the card of the file it writes, or the name of the file it stands for and does not write.
struct OutputFile {
    const FileCard* card;         // nullptr: the step writes no file
    std::string_view noFile = {}; // the name of the file it does not write
    std::string_view FileName() const { return card != nullptr ? card->fileName : noFile; }
    // The name without ".TXT": it names the step on the command line too.
    std::string_view Stem() const { return FileName().substr(0, FileName().size() - 4); }
};

namespace step {
constexpr OutputFile Writes(const FileCard& card) {
    return {&card};
}
constexpr OutputFile NoFile(std::string_view fileName) {
    return {nullptr, fileName};
}
} // namespace step

inline constexpr std::size_t kStepCount = 13;

// Steps 1..13 in run order.
inline constexpr std::array<OutputFile, kStepCount> kOutputFiles = [] {
    using namespace step;
    return std::array<OutputFile, kStepCount>{
        Writes(kDedOrcd),       NoFile("DIV_RZDA.TXT"), Writes(kDedRzda), Writes(kDesOrcd),
        Writes(kDesRzda),       Writes(kDfsOrcd),       Writes(kDfsRzda), NoFile("DPR_ORCD.TXT"),
        NoFile("DPR_RZDA.TXT"), Writes(kDsoOrcd),       Writes(kDsaOrcd), Writes(kRecOrcd),
        Writes(kRecRzda),
    };
}();

// The steps that write a file, counted in run order: the conferência's numbering of the files.
inline constexpr std::size_t kFileCount = [] {
    std::size_t count = 0;
    for (const OutputFile& file : kOutputFiles)
        count += file.card != nullptr ? 1 : 0;
    return count;
}();

// The step of the `file`-th file (from 0).
constexpr std::size_t StepOfFile(std::size_t file) {
    for (std::size_t step = 0; step < kStepCount; ++step) {
        if (kOutputFiles[step].card != nullptr && file-- == 0)
            return step;
    }
    return kStepCount;
}

// The entry whose file `card` writes; nullptr for another card (a file's definition).
constexpr const OutputFile* EntryOf(const FileCard& card) {
    for (const OutputFile& entry : kOutputFiles) {
        if (entry.card == &card)
            return &entry;
    }
    return nullptr;
}

// The number of the file `card` writes; kFileCount when it writes none of them.
constexpr std::size_t FileOfCard(const FileCard& card) {
    std::size_t file = 0;
    for (const OutputFile& entry : kOutputFiles) {
        if (entry.card == &card)
            return file;
        file += entry.card != nullptr ? 1 : 0;
    }
    return kFileCount;
}

} // namespace lrf
