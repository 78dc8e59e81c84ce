// The one reader of a ficha's commitments: a few hundred fichas at a time, by the commitments' own numbers
// where the installation keeps them.
#include "database/ClientDataSet.h"
#include "database/DatabaseError.h"
#include "export/check/reading/Reading.h"

#include <algorithm>

namespace lrf::check {

void EachItemList(const std::vector<std::string>& items,
                  const std::function<void(const std::string& in)>& ask) {
    constexpr std::size_t kItemsPerAsk = 500;
    for (std::size_t from = 0; from < items.size(); from += kItemsPerAsk) {
        std::string in;
        for (std::size_t k = from; k < std::min(items.size(), from + kItemsPerAsk); ++k)
            in += (k > from ? "," : "") + items[k];
        ask(in);
    }
}

QString CommitmentNumber::Text(const TSQLClientDataSet& row) const {
    return QString::fromStdString(row.FieldByName("NUMERO").AsString()) +
           (column == "PKEMP" ? kInternalNumber : QString());
}

void ReadCommitments(const RunStop* stop, const std::function<void(const CommitmentNumber&)>& read) {
    try {
        read({"NUMEMP"});
        return;
    } catch (const DatabaseError&) {
        if (stop != nullptr && stop->Requested())
            throw ExportInterrupted();
    }
    read({"PKEMP"});
}

} // namespace lrf::check
