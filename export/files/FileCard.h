#pragma once
// An output file's card: its name, its line field by field, and the statements its lines come from. One
// card per file, in its family's source; the run, the conferência and the window read every fact of the
// file from it.
#include "export/base/FileLine.h"
#include "export/base/Period.h"
#include "export/base/Regional.h"
#include "export/files/LineSums.h"
#include "export/files/MovementSums.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lrf {

class EntityClause;
class TSQLClientDataSet;

// What one field of a line holds.
enum class FieldKind {
    Key,        // text; the leading fields of a line, together its key
    Amount,     // money, never negative
    Alteration, // money that may be negative by nature: an alteration of the allocation
};

// How a key field's stored text goes to the file.
enum class KeyForm {
    AsStored,    // as the data access gives it: a SMALLINT 8 is 8, a CHAR '08' is 08
    RevenueCode, // the revenue code's levels joined by "." (RevenueCodeText)
};

struct Field {
    const char* name =
        nullptr; // in the accountant's words (UTF-8); %1 and %2 stand for the bimester's months
    FieldKind kind = FieldKind::Key;
    std::string_view column; // the column of the line's record, or of its sums, that it writes
    std::string_view base;   // an amount the column adds to: the budget an updated amount starts from
    bool negated = false;    // written with its sign changed (the deductions)
    KeyForm form = KeyForm::AsStored;
};

inline constexpr std::size_t kMostFields = 8;

// A file's line, field by field: its key fields first, then its amounts. The line writer writes it and
// the conferência reads it back by it.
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
    // Keys first, then amounts, each writing a column, and nothing after the line's end.
    constexpr bool WellFormed() const {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const bool inLine = i < FieldCount();
            if (!inLine && fields[i].name != nullptr)
                return false;
            if (inLine &&
                ((i < KeyFields()) != (fields[i].kind == FieldKind::Key) || fields[i].column.empty()))
                return false;
        }
        for (int amount : totalAmounts)
            if (amount >= static_cast<int>(Amounts()))
                return false;
        return KeyFields() > 0 && Amounts() > 0;
    }
};

// One movement table summed for a file's lines, its two months named as the layout's columns.
struct MovementSum {
    const movement::Table* table;
    movement::Span span;
    std::string_view month1, month2;
};

// The sums a file's lines look up by their key: each movement table summed per key of the items E, read
// once per run (or once for several bimesters).
struct CardSums {
    std::string_view items;              // the item table joined as E: "RECDIS" or "DESDIS"
    std::span<const movement::Key> keys; // each named as the lines' key column it matches
    std::string_view condition;          // on E, before the entity clause: "E.CATEC IS NOT NULL"
    std::span<const MovementSum> movements;
    // A statement of sums that does not move with the months (the health lines' budget), read first.
    SumStatement (*fixed)(const EntityClause& entities) = nullptr;
};

struct FileCard {
    std::string_view fileName; // "DED_ORCD.TXT"; its stem names the file on the command line too
    FileLayout layout;
    // The statement of the lines, with the entity clause written for each column reference it restricts.
    std::string (*buildSql)(const Period& period, const EntityClause& entities) = nullptr;
    // The sums the lines look up; none when the lines' own records carry every amount.
    CardSums sums = {};

    bool HasSums() const { return !sums.movements.empty() || sums.fixed != nullptr; }

    constexpr std::string_view Stem() const { return fileName.substr(0, fileName.size() - 4); }
};

// Field builders for the cards' layouts.
namespace layout {
constexpr Field Key(const char* name, std::string_view column, KeyForm form = KeyForm::AsStored) {
    return {name, FieldKind::Key, column, {}, false, form};
}
constexpr Field Amount(const char* name, std::string_view column, std::string_view base = {}) {
    return {name, FieldKind::Amount, column, base, false, KeyForm::AsStored};
}
constexpr Field Alteration(const char* name, std::string_view column) {
    return {name, FieldKind::Alteration, column, {}, false, KeyForm::AsStored};
}
constexpr Field Negated(Field field) {
    field.negated = true;
    return field;
}
// Amount `amount` (counted after the key, as the file's amount enumeration numbers it) of `layout`.
template <typename AmountIndex> constexpr Field& At(FileLayout& layout, AmountIndex amount) {
    return layout.fields[layout.KeyFields() + static_cast<std::size_t>(amount)];
}
} // namespace layout

// The line of the dataset's current record as `layout` lays it out, without its line end: the one line
// writer of every file. Its amounts come through `sums`.
FileLine WriteLine(const FileLayout& layout, const TSQLClientDataSet& record,
                   const RegionalSettings& regional, const LineSums& sums);

// The names of the card's key columns, as its lines and its sums both have them.
std::vector<std::string_view> SumKeyNames(const FileCard& card);

} // namespace lrf
