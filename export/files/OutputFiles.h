#pragma once
// The thirteen file boxes of the window in the fixed order in which a run takes them, and for each one
// with a file of its own: the file's name, what writes it and how its lines are laid out. The run, the
// window, the command line, the conferência and the benchmark all index this one table.
#include "export/files/DeductionFiles.h"
#include "export/files/ExpenseCategoryFiles.h"
#include "export/files/ExpenseFunctionFiles.h"
#include "export/files/FileGenerator.h"
#include "export/files/HealthStatements.h"
#include "export/files/RevenueFiles.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace lrf {

// A file's line: its key fields first, then its amounts. What the conferência reads back and reports.
struct FileLayout {
    std::size_t fields = 0;          // fields per line
    std::size_t keyFields = 0;       // the first one or two fields form the line's key
    bool keyRepeats = false;         // one line per database row: a key may come back, its lines are summed
    const char* checked = nullptr;   // what the summary's two amounts are (UTF-8)
    std::array<int, 2> totalAmounts; // amounts (counted after the key) summed for the summary; -1 none
    unsigned alterationAmounts = 0;  // bit per amount that may be negative by nature
    // What each amount is, in the accountant's words (UTF-8); %1 and %2 stand for the bimester's months.
    std::array<const char*, 6> amountNames{};
    constexpr std::size_t Amounts() const { return fields - keyFields; }
};

struct OutputFile {
    std::string_view boxName;       // component name, e.g. "cbDed_Orcd"
    std::string_view fileName;      // "DED_ORCD.TXT"; its stem names the box on the command line too
    const FileGenerator* generator; // nullptr: the box writes no file and only advances the overall bar
    FileLayout layout = {};         // empty without a generator
    constexpr std::string_view Stem() const { return fileName.substr(0, fileName.size() - 4); }
};

inline constexpr std::size_t kStepCount = 13;

// Steps 1..13 in run order. The red boxes (DIV_RZDA, DPR_ORCD, DPR_RZDA) have no file.
inline constexpr std::array<OutputFile, kStepCount> kOutputFiles{{
    {"cbDed_Orcd",
     "DED_ORCD.TXT",
     &kDedOrcd,
     {2, 1, true, "deduções orçadas", {0, -1}, 0, {"dedução orçada"}}},
    {"cbDiv_rzda", "DIV_RZDA.TXT", nullptr},
    {"cbDed_rzda",
     "DED_RZDA.TXT",
     &kDedRzda,
     {5,
      1,
      true,
      "deduções realizadas",
      {0, 2},
      0,
      {"deduzido em %1", "dedução atualizada até %1", "deduzido em %2", "dedução atualizada até %2"}}},
    {"cbDes_orcd",
     "DES_ORCD.TXT",
     &kDesOrcd,
     {2, 1, false, "dotação por categoria", {0, -1}, 0, {"dotação inicial"}}},
    // The alteration fields of DES_RZDA are the only amounts that are negative by nature.
    {"cbDes_rzda",
     "DES_RZDA.TXT",
     &kDesRzda,
     {7,
      1,
      false,
      "empenhado por categoria",
      {0, 1},
      0b110000,
      {"empenhado em %1", "empenhado em %2", "liquidado em %1", "liquidado em %2",
       "alteração da dotação em %1", "alteração da dotação em %2"}}},
    {"cbDfs_orcd",
     "DFS_ORCD.TXT",
     &kDfsOrcd,
     {3, 2, false, "dotação por função", {0, -1}, 0, {"dotação inicial"}}},
    {"cbDfs_rzda",
     "DFS_RZDA.TXT",
     &kDfsRzda,
     {8,
      2,
      false,
      "empenhado por função",
      {0, 3},
      0,
      {"empenhado em %1", "liquidado em %1", "dotação atualizada até %1", "empenhado em %2",
       "liquidado em %2", "dotação atualizada até %2"}}},
    {"cbDpr_orcd", "DPR_ORCD.TXT", nullptr},
    {"cbDpr_rzda", "DPR_RZDA.TXT", nullptr},
    {"cbDso_orcd",
     "DSO_ORCD.TXT",
     &kDsoOrcd,
     {2, 1, false, "dotação da saúde", {0, -1}, 0, {"dotação inicial"}}},
    {"cbDsa_orcd",
     "DSA_ORCD.TXT",
     &kDsaOrcd,
     {5,
      1,
      false,
      "liquidado na saúde",
      {0, 2},
      0,
      {"liquidado em %1", "dotação atualizada até %1", "liquidado em %2", "dotação atualizada até %2"}}},
    {"cbRec_orcd",
     "REC_ORCD.TXT",
     &kRecOrcd,
     {2, 1, false, "receita orçada", {0, -1}, 0, {"receita orçada"}}},
    {"cbRec_rzda",
     "REC_RZDA.TXT",
     &kRecRzda,
     {5,
      1,
      false,
      "receita realizada",
      {0, 2},
      0,
      {"realizado em %1", "previsão atualizada até %1", "realizado em %2", "previsão atualizada até %2"}}},
}};

// The steps that write a file, counted in run order: the conferência's numbering of the files.
inline constexpr std::size_t kFileCount = [] {
    std::size_t count = 0;
    for (const OutputFile& file : kOutputFiles)
        count += file.generator != nullptr ? 1 : 0;
    return count;
}();

// The step of the `file`-th file (from 0).
constexpr std::size_t StepOfFile(std::size_t file) {
    for (std::size_t step = 0; step < kStepCount; ++step) {
        if (kOutputFiles[step].generator != nullptr && file-- == 0)
            return step;
    }
    return kStepCount;
}

// The entry whose file `generator` writes; nullptr for another generator (a file's definition).
constexpr const OutputFile* EntryOf(const FileGenerator& generator) {
    for (const OutputFile& entry : kOutputFiles) {
        if (entry.generator == &generator)
            return &entry;
    }
    return nullptr;
}

// The number of the file `generator` writes; kFileCount when it writes none of them.
constexpr std::size_t FileOfGenerator(const FileGenerator& generator) {
    std::size_t file = 0;
    for (const OutputFile& entry : kOutputFiles) {
        if (entry.generator == &generator)
            return file;
        file += entry.generator != nullptr ? 1 : 0;
    }
    return kFileCount;
}

} // namespace lrf
