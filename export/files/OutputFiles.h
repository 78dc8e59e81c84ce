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

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace lrf {

// What one field of a line holds.
enum class FieldKind {
    Key,        // text; the leading fields of a line, together its key
    Amount,     // money, never negative
    Alteration, // money that may be negative by nature: an alteration of the allocation
};

struct Field {
    const char* name =
        nullptr; // in the accountant's words (UTF-8); %1 and %2 stand for the bimester's months
    FieldKind kind = FieldKind::Key;
};

inline constexpr std::size_t kMostFields = 8;

// A file's line, field by field: its key fields first, then its amounts. What the conferência reads back
// and reports.
struct FileLayout {
    std::array<Field, kMostFields> fields{}; // in line order; the line ends at the first without a name
    bool keyRepeats = false;         // one line per database row: a key may come back, its lines are summed
    const char* checked = nullptr;   // what the summary's two amounts are (UTF-8)
    std::array<int, 2> totalAmounts; // amounts (counted after the key) summed for the summary; -1 none

    constexpr std::size_t FieldCount() const {
        std::size_t count = 0;
        while (count < fields.size() && fields[count].name != nullptr)
            ++count;
        return count;
    }
    constexpr std::size_t KeyFields() const {
        std::size_t count = 0;
        while (count < FieldCount() && fields[count].kind == FieldKind::Key)
            ++count;
        return count;
    }
    constexpr std::size_t Amounts() const { return FieldCount() - KeyFields(); }
    // Amount `amount`, counted after the key.
    constexpr const Field& AmountField(std::size_t amount) const { return fields[KeyFields() + amount]; }
    // Keys first, then amounts, and nothing after the line's end.
    constexpr bool WellFormed() const {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const bool inLine = i < FieldCount();
            if (!inLine && fields[i].name != nullptr)
                return false;
            if (inLine && (i < KeyFields()) != (fields[i].kind == FieldKind::Key))
                return false;
        }
        for (int amount : totalAmounts)
            if (amount >= static_cast<int>(Amounts()))
                return false;
        return KeyFields() > 0 && Amounts() > 0;
    }
};

struct OutputFile {
    std::string_view boxName;       // component name, e.g. "cbDed_Orcd"
    std::string_view fileName;      // "DED_ORCD.TXT"; its stem names the box on the command line too
    const FileGenerator* generator; // nullptr: the box writes no file and only advances the overall bar
    FileLayout layout = {};         // empty without a generator
    constexpr std::string_view Stem() const { return fileName.substr(0, fileName.size() - 4); }
};

inline constexpr std::size_t kStepCount = 13;

namespace layout {
constexpr Field Key(const char* name) {
    return {name, FieldKind::Key};
}
constexpr Field Amount(const char* name) {
    return {name, FieldKind::Amount};
}
constexpr Field Alteration(const char* name) {
    return {name, FieldKind::Alteration};
}
} // namespace layout

// Steps 1..13 in run order. The red boxes (DIV_RZDA, DPR_ORCD, DPR_RZDA) have no file.
inline constexpr std::array<OutputFile, kStepCount> kOutputFiles = [] {
    using namespace layout;
    return std::array<OutputFile, kStepCount>{{
        {"cbDed_Orcd",
         "DED_ORCD.TXT",
         &kDedOrcd,
         {{Key("código da dedução"), Amount("dedução orçada")}, true, "deduções orçadas", {0, -1}}},
        {"cbDiv_rzda", "DIV_RZDA.TXT", nullptr},
        {"cbDed_rzda",
         "DED_RZDA.TXT",
         &kDedRzda,
         {{Key("código da dedução"), Amount("deduzido em %1"), Amount("dedução atualizada até %1"),
           Amount("deduzido em %2"), Amount("dedução atualizada até %2")},
          true,
          "deduções realizadas",
          {0, 2}}},
        {"cbDes_orcd",
         "DES_ORCD.TXT",
         &kDesOrcd,
         {{Key("categoria"), Amount("dotação inicial")}, false, "dotação por categoria", {0, -1}}},
        {"cbDes_rzda",
         "DES_RZDA.TXT",
         &kDesRzda,
         {{Key("categoria"), Amount("empenhado em %1"), Amount("empenhado em %2"), Amount("liquidado em %1"),
           Amount("liquidado em %2"), Alteration("alteração da dotação em %1"),
           Alteration("alteração da dotação em %2")},
          false,
          "empenhado por categoria",
          {0, 1}}},
        {"cbDfs_orcd",
         "DFS_ORCD.TXT",
         &kDfsOrcd,
         {{Key("função"), Key("subfunção"), Amount("dotação inicial")},
          false,
          "dotação por função",
          {0, -1}}},
        {"cbDfs_rzda",
         "DFS_RZDA.TXT",
         &kDfsRzda,
         {{Key("função"), Key("subfunção"), Amount("empenhado em %1"), Amount("liquidado em %1"),
           Amount("dotação atualizada até %1"), Amount("empenhado em %2"), Amount("liquidado em %2"),
           Amount("dotação atualizada até %2")},
          false,
          "empenhado por função",
          {0, 3}}},
        {"cbDpr_orcd", "DPR_ORCD.TXT", nullptr},
        {"cbDpr_rzda", "DPR_RZDA.TXT", nullptr},
        {"cbDso_orcd",
         "DSO_ORCD.TXT",
         &kDsoOrcd,
         {{Key("linha do demonstrativo"), Amount("dotação inicial")}, false, "dotação da saúde", {0, -1}}},
        {"cbDsa_orcd",
         "DSA_ORCD.TXT",
         &kDsaOrcd,
         {{Key("linha do demonstrativo"), Amount("liquidado em %1"), Amount("dotação atualizada até %1"),
           Amount("liquidado em %2"), Amount("dotação atualizada até %2")},
          false,
          "liquidado na saúde",
          {0, 2}}},
        {"cbRec_orcd",
         "REC_ORCD.TXT",
         &kRecOrcd,
         {{Key("código da receita"), Amount("receita orçada")}, false, "receita orçada", {0, -1}}},
        {"cbRec_rzda",
         "REC_RZDA.TXT",
         &kRecRzda,
         {{Key("código da receita"), Amount("realizado em %1"), Amount("previsão atualizada até %1"),
           Amount("realizado em %2"), Amount("previsão atualizada até %2")},
          false,
          "receita realizada",
          {0, 2}}},
    }};
}();

static_assert(std::ranges::all_of(kOutputFiles,
                                  [](const OutputFile& file) {
                                      return file.generator == nullptr || file.layout.WellFormed();
                                  }),
              "every file's layout lists its key fields, then its amounts");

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
