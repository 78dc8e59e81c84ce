// The lines of each bimester already sent that the database gives otherwise today.
#include "export/check/judging/Judging.h"

namespace lrf::check {

namespace {

// A change is recorded for each sent key that is gone today or whose cents differ, then for each
// key that appears only today; both sides are first summed per key over the file's amount columns.
void Compare(EarlierFile& file) {
    const std::size_t amounts = Layout(file.file).Amounts();
    std::map<std::string, FileKey> sent = SumByKey(file.kept, amounts);
    std::map<std::string, FileKey> today = SumByKey(file.today, amounts);
    for (auto& [key, line] : sent) {
        const auto now = today.find(key);
        // A key that is on both sides with equal cents is no change; when the key is gone today,
        // change.today stays unset.
        if (now != today.end() && now->second.cents == line.cents)
            continue;
        SentLineChange& change = file.changes.emplace_back();
        change.key = key;
        change.sent = line;
        if (now != today.end())
            change.today = now->second;
    }
    // Keys found only today get an empty sent side.
    for (auto& [key, line] : today)
        if (!sent.contains(key))
            file.changes.push_back({key, std::nullopt, line, {}});
}

} // namespace

void FindSentChanges(CheckContext& context) {
    // A file is compared only when both its kept copy and today's derivation were read without
    // fault.
    for (EarlierBimester& earlier : context.earlier)
        for (EarlierFile& file : earlier.files)
            if (file.keptFault.isEmpty() && file.todayFailure.isEmpty())
                Compare(file);
}

} // namespace lrf::check
