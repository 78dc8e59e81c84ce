#pragma once
// The sums of each file in statements of its own, one per movement table: per item (FICHA) the amount of
// each of the two months, joined to every item row of that FICHA and grouped per key, all in the database.
// The run once sent these; it now takes its sums from one reading of the movements. The tests keep them
// as a second derivation of every file, and the benchmark can time them.
#include "export/base/Period.h"
#include "export/files/FileCard.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lrf {

namespace movement {

struct Sums {
    Table table;
    Span span;
    std::string_view items; // the item table joined as E: "RECDIS" or "DESDIS"
    std::span<const Key> keys;
    std::string condition;           // on E, before the entity clause: "E.CATEC IS NOT NULL"
    std::string_view month1, month2; // names of the two sums
};

// "SELECT keys, SUM month 1 AS month1, SUM month 2 AS month2 FROM (per FICHA) LEFT JOIN items ... GROUP BY
// keys". `entityClause` is the clause written for E.EMPRESA.
SumStatement SumsStatement(const Sums& sums, const Period& period, const std::string& entityClause);

} // namespace movement

// The card's statements of sums for `period`.
std::vector<SumStatement> SumStatements(const FileCard& card, const Period& period,
                                        const EntityClause& entities);

} // namespace lrf
