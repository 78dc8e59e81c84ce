#pragma once
// The one reading of a job's movements: each movement table read once, per item (FICHA) and month, from the
// first month a job needs to the end of its bimester. The run's files, the conferência's figures and the
// re-check of the bimesters already sent all take their sums from these rows; each card's lines find their
// sums as its own statements would give them.
#include "export/base/Period.h"
#include "export/files/FileCard.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace lrf {

class EntityClause;
class TCRSQLConnection;
class TField;

class ItemMovements {
public:
    // Month 0 holds what is dated before the reading's first month, for the tables read from their start
    // (those a card sums up to a month's end); 1 to 12 the months of the year.
    using Months = std::array<Currency, 13>;
    struct Item {
        Months amounts;
        std::array<std::int64_t, 13> postings{}; // how many movements each month has, whatever they add up to
        // What months `from` to `to`, both included, add up to.
        Currency Between(std::size_t from, std::size_t to) const;
    };
    using ByItem = std::unordered_map<std::string, Item>;

    // The item of `table` whose FICHA is the field `ficha`, compared as Firebird compares a CHAR (trailing
    // blanks do not count); nullptr for a NULL and for an item without movements.
    static const Item* Find(const ByItem& table, const TField& ficha);

    // The movements from the first month of `periods` to the end of their last, all of one year; nothing
    // is read before it is asked for, and then in the caller's transaction.
    ItemMovements(TCRSQLConnection& connection, std::span<const Period> periods);

    // The sums of `card` for each of `periods`, in their order; each must lie within those given at the
    // start.
    std::vector<LineSums> SumsOf(const FileCard& card, std::span<const Period> periods,
                                 const EntityClause& entities);

    // The months of `table` per item (its FICHA without trailing blanks), read on the first call.
    const ByItem& Table(const movement::Table& table);

    // Whether `period` lies within the months read.
    bool Covers(const Period& period) const;

    // The statements that read `table` from `first` (a month's first day) to `last`, each giving FICHA, MES,
    // V (the sum) and N (how many movements).
    static std::vector<std::string> Statements(const movement::Table& table, const QDate& first,
                                               const QDate& last);

private:
    TCRSQLConnection& connection_;
    QDate first_, last_; // the first month's first day, the last month's last day
    std::map<const movement::Table*, ByItem> tables_;
};

} // namespace lrf
