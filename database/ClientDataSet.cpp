/*
 * Reads query results through a dataset over a driver connection. Open runs CommandText, keeps the
 * whole result and points at the first row; Next moves on; Close drops it all. FieldByName gives a
 * TField, a column index tied to its dataset. The TField reads the dataset's current row each time
 * it is used, so the same TField follows Next. Conversions to integer and currency accept fixed,
 * float and text values. Their errors name the column, in UTF-8.
 */
#include "database/ClientDataSet.h"

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/FieldConversion.h"
#include "settings/AsciiText.h"
#include "settings/Windows1252Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace lrf {

namespace {

// A value that lives as long as the program, so Current can return a reference to it when the
// result has no rows.
const driver::Value kNull{};

// A column's name and value are the database's bytes; the error tells them in UTF-8, as every error does.
template <class Error> Error FieldError(const std::string& text) {
    // The text is converted to UTF-8 before the error is built.
    return Error(Utf8FromSettingsText(text));
}

const char* KindName(driver::Value::Kind kind) {
    switch (kind) {
    case driver::Value::Kind::Date:
        return "a date";
    case driver::Value::Kind::Time:
        return "a time";
    case driver::Value::Kind::Timestamp:
        return "a timestamp";
    default:
        return "this value";
    }
}

// The whole number an unscaled value stands for, if it is one.
std::optional<std::int64_t> WholeNumber(std::int64_t unscaled, int scale) {
    // Scale 0, or a zero value, needs no conversion.
    if (scale == 0 || unscaled == 0)
        return unscaled;
    // A positive scale multiplies: 12 at scale 2 is 1200. The bound is checked before each
    // multiplication, so an overflow yields nothing instead of wrapping.
    if (scale > 0) {
        std::int64_t whole = unscaled;
        for (int i = 0; i < scale; ++i) {
            if (whole > INT64_MAX / 10 || whole < INT64_MIN / 10)
                return std::nullopt;
            whole *= 10;
        }
        return whole;
    }
    if (scale < -18) // every nonzero int64 is below 10^19
        return std::nullopt;
    // A negative scale divides by 10^-scale. 1200 at scale -2 gives 12, while 1250 leaves 50 over
    // and is not a whole number.
    std::int64_t divisor = 1;
    for (int i = 0; i > scale; --i)
        divisor *= 10;
    if (unscaled % divisor != 0)
        return std::nullopt;
    return unscaled / divisor;
}

} // namespace

// The current record; an empty result reads as NULLs, and past the end the last record stays
// current, as a dataset at its end does.
const driver::Value& TField::Current() const {
    const driver::ResultSet& result = owner_->result_;
    // Once Close has run, active_ is false and the result has no columns, so an existing TField
    // throws here too.
    if (!owner_->active_ || column_ >= result.columns.size())
        throw DatabaseError("Dataset not open");
    const std::size_t rows = result.RowCount();
    if (rows == 0)
        return kNull;
    // The row index is clamped, so a row_ past the end reads the last record.
    return result.At(std::min(owner_->row_, rows - 1), column_);
}

bool TField::IsNull() const {
    return Current().kind == driver::Value::Kind::Null;
}

std::string TField::AsString() const {
    return ValueText(Current());
}

std::int64_t TField::AsInteger() const {
    const driver::Value& value = Current();
    const std::string& name = owner_->result_.columns[column_].name;
    using Kind = driver::Value::Kind;
    switch (value.kind) {
    case Kind::Null:
        // NULL reads as 0, not as an error.
        return 0;
    case Kind::Fixed:
        if (const auto whole = WholeNumber(value.fixed, value.scale))
            return *whole;
        throw FieldError<DatabaseError>("Field '" + name + "': " + FixedText(value.fixed, value.scale) +
                                        " is not an integer");
    case Kind::Float: {
        // Both bounds are exact doubles. -2^63 is allowed; 2^63 is excluded because it does not
        // fit an int64. A NaN, an infinity or a fraction throws instead.
        if (std::isfinite(value.real) && value.real == std::trunc(value.real) &&
            value.real >= -9223372036854775808.0 && value.real < 9223372036854775808.0)
            return static_cast<std::int64_t>(value.real);
        throw FieldError<DatabaseError>("Field '" + name + "': " + ValueText(value) + " is not an integer");
    }
    case Kind::Text:
    case Kind::Other:
        // Text is accepted only when ParseInteger reads it whole as a number.
        if (const auto whole = ParseInteger(value.text))
            return *whole;
        throw FieldError<DatabaseError>("Field '" + name + "': '" + value.text +
                                        "' is not a valid integer value");
    default:
        throw FieldError<DatabaseError>("Field '" + name + "': " + KindName(value.kind) +
                                        " is not an integer");
    }
}

Currency TField::AsCurrency() const {
    const driver::Value& value = Current();
    const std::string& name = owner_->result_.columns[column_].name;
    using Kind = driver::Value::Kind;
    switch (value.kind) {
    case Kind::Null:
        // NULL reads as an empty Currency.
        return Currency();
    case Kind::Fixed:
        try {
            return FixedToCurrency(value.fixed, value.scale);
        } catch (const CurrencyOverflow&) {
            // The overflow is thrown again as CurrencyOverflow, now with the column's name, so
            // callers can still tell it apart from a bad value.
            throw FieldError<CurrencyOverflow>("Field '" + name +
                                               "': " + FixedText(value.fixed, value.scale) +
                                               " is out of the currency range");
        }
    case Kind::Float:
        if (const auto money = FloatToCurrency(value.real))
            return *money;
        throw FieldError<CurrencyOverflow>("Field '" + name + "': " + ValueText(value) +
                                           " is out of the currency range");
    case Kind::Text:
    case Kind::Other: {
        std::optional<Currency> money;
        try {
            // Text can fail in two ways: out of range throws, and text that is not a currency
            // comes back empty and is reported below as DatabaseError.
            money = ParseCurrency(value.text);
        } catch (const CurrencyOverflow&) {
            throw FieldError<CurrencyOverflow>("Field '" + name + "': '" + value.text +
                                               "' is out of the currency range");
        }
        if (money)
            return *money;
        throw FieldError<DatabaseError>("Field '" + name + "': '" + value.text +
                                        "' is not a valid currency value");
    }
    default:
        throw FieldError<DatabaseError>("Field '" + name + "': " + KindName(value.kind) +
                                        " is not a currency value");
    }
}

void TSQLClientDataSet::Open() {
    // The dataset can open only on a connected connection.
    if (!connection_ || !connection_->Connected())
        throw DatabaseError("Connection not open");
    // Reopening runs the command again: a result kept from an earlier text would be a wrong one.
    Close();
    // Close has already run, so a blank command leaves the dataset closed.
    if (Trimmed(CommandText, " \t\r\n").empty())
        throw DatabaseError("No command text given");
    // If the query throws, active_ stays false from Close, and the old result is already gone.
    result_ = connection_->Query(CommandText);
    row_ = 0;
    active_ = true;
}

void TSQLClientDataSet::Close() noexcept {
    active_ = false;
    result_ = driver::ResultSet();
    row_ = 0;
}

void TSQLClientDataSet::Next() {
    // row_ stops at RecordCount(). A row past the last record is clamped by Current.
    if (row_ < RecordCount())
        ++row_;
}

TField TSQLClientDataSet::FieldByName(std::string_view name) const {
    // active_ is part of the loop condition, so a closed dataset finds no column and throws "not
    // found".
    for (std::size_t i = 0; active_ && i < result_.columns.size(); ++i) {
        // Names match without regard to case. With duplicate names, the first column wins.
        if (EqualNoCase(result_.columns[i].name, name))
            return TField(*this, i);
    }
    throw DatabaseError("Field '" + std::string(name) + "' not found");
}

} // namespace lrf
