// The keys of the causes, the rules over what was read that both rooms ask, and the lines of a file summed
// by key.
#include "export/check/CheckData.h"

#include <algorithm>

namespace lrf::check {

const FileLayout& Layout(FileIndex file) {
    return Card(file).layout;
}
// kDsaOrcd is the one ORCD file left out of this list.
bool InitialBudget(FileIndex file) {
    return file == kDedOrcd || file == kDesOrcd || file == kDfsOrcd || file == kDsoOrcd || file == kRecOrcd;
}
// Cause keys are plain text joined by ":". For example, entity "1" and item "203" give
// "ficha:1:203". The same parts always give the same key, which is how CauseOf finds a cause's
// number.
std::string ItemCause(const std::string& entity, const std::string& item) {
    return "ficha:" + entity + ":" + item;
}
std::string CommitmentCause(const std::string& entity, const std::string& number) {
    return "empenho:" + entity + ":" + number;
}
std::string SentChangeCause(int bimester, FileIndex file, const std::string& key) {
    return "enviado:" + std::to_string(bimester) + ":" + std::to_string(static_cast<int>(file)) + ":" + key;
}
std::string DeductionCause(const std::string& code, std::size_t month) {
    return "deducao:" + code + ":" + std::to_string(month);
}
std::string FundebCause(const std::string& entity, const std::string& code, std::size_t month) {
    return "fundeb:" + entity + ":" + code + ":" + std::to_string(month);
}

// A code counts as no code when it is absent or made only of blanks and zeros: "", "  " and "000"
// all count, while "010" does not.
bool ZeroOrBlank(const std::optional<std::string>& code) {
    return !code || std::ranges::all_of(*code, [](char c) { return c == ' ' || c == '0'; });
}
bool IsExtraN(const std::optional<std::string>& extra) {
    if (!extra)
        return false;
    const std::string_view text = *extra;
    // Trailing blanks are cut before comparing, so "N  " counts but " N" does not. For an
    // all-blank or empty text, find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves
    // an empty text.
    return text.substr(0, text.find_last_not_of(' ') + 1) == "N";
}
// Gives 0 for a key that was never given a number.
int CheckContext::CauseOf(const std::string& key) const {
    const auto it = causeNumbers.find(key);
    return it == causeNumbers.end() ? 0 : it->second;
}

// Only EXTRA 'N' groups contribute. A group that lacks a category can still add its function and
// subfunction pair, and a group that lacks the pair can still add its category.
ExecutionLines::ExecutionLines(const std::vector<ExpenseGroup>& groups) {
    for (const ExpenseGroup& g : groups) {
        if (g.extraN && g.catec)
            categories_.insert(*g.catec);
        if (g.extraN && g.funcao && g.subfuncao)
            pairs_.insert({*g.funcao, *g.subfuncao});
    }
}
bool ExecutionLines::HasCategory(const std::optional<std::string>& catec) const {
    return catec && categories_.contains(*catec);
}
bool ExecutionLines::HasPair(const std::optional<std::string>& funcao,
                             const std::optional<std::string>& subfuncao) const {
    return funcao && subfuncao && pairs_.contains({*funcao, *subfuncao});
}

// Lines with the same key add up amount by amount, in int64 cents.
std::map<std::string, FileKey> SumByKey(const FileOnDisk& file, std::size_t amounts) {
    std::map<std::string, FileKey> keys;
    for (const LineOnDisk& line : file.lines) {
        FileKey& key = keys[line.key];
        // The entry is resized on each visit, so a key whose lines all lacked amounts still holds
        // `amounts` zeros.
        key.cents.resize(amounts);
        ++key.lines;
        // Such a line still counts in `lines`, but it adds nothing to the sums.
        if (line.cents.empty())
            ++key.unread;
        for (std::size_t i = 0; i < line.cents.size(); ++i)
            key.cents[i] += line.cents[i];
    }
    return keys;
}

} // namespace lrf::check
