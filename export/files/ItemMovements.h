#pragma once
// The sums of several bimesters at once, as the re-check of the bimesters already sent needs them: each
// movement table is read once, per item (FICHA) and month, and shared by every card that sums it; each
// card's lines then find their sums as its own statements would give them for each bimester.
#include "export/base/Period.h"
#include "export/files/FileCard.h"

#include <array>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace lrf {

class EntityClause;
class TCRSQLConnection;

class ItemMovements {
public:
    // The movements of `periods`, all of one year; nothing is read before it is asked for.
    ItemMovements(TCRSQLConnection& connection, std::span<const Period> periods);

    // The sums of `card` for each of `periods` (some of those given at the start), in their order.
    std::vector<LineSums> SumsOf(const FileCard& card, std::span<const Period> periods,
                                 const EntityClause& entities);

private:
    // Month 0 holds what is dated before the first period; 1 to 12 the months of the year.
    using Months = std::array<Currency, 13>;
    const std::unordered_map<std::string, Months>& Table(const movement::Table& table);

    TCRSQLConnection& connection_;
    std::vector<Period> periods_;
    std::map<const movement::Table*, std::unordered_map<std::string, Months>> tables_;
};

} // namespace lrf
