#pragma once
// The words both rooms write: how a file, a month, an amount, a code, a day and a failure are named in the
// report, and how a list that was cut short says so.
#include "export/check/CheckData.h"

#include <exception>
#include <string_view>

namespace lrf::check {

QString FileName(FileIndex file);
QString MonthName(const QDate& date); // "março"
// "realizado em março": what amount `amount` (counted after the key) of `file` is, for the bimester.
QString AmountName(FileIndex file, std::size_t amount, const Period& period);
QString KeyName(FileIndex file, std::size_t field); // "função": what key field `field` of `file` is
// "1º bimestre"
QString BimesterName(int bimester);

// How many rows a finding lists before it counts the rest ("... e mais N").
inline constexpr int kRowsListed = 30;
// The line that counts what a list left out: "... e mais 3", "... e mais 3 empenho(s)".
QString MoreRows(qint64 more, const QString& what = {});
// A failure's reason on one report line: Firebird's messages span several.
QString ReasonLine(const std::exception& error);
// Why a reading that the report goes on without failed, on one line. Once the stop is requested, whatever
// failed is the stop: it throws ExportInterrupted.
QString ReadingFailure(const std::exception& error, const RunStop* stop);

QString FileName(FileIndex file);
// How the report names the items without an economic category (explained once under "Detalhes").
inline const QString kNoCategory = QStringLiteral("(sem categoria)");
// A commitment's number where the installation has none of its own: the accounting's internal one.
inline const QString kInternalNumber = QStringLiteral(" (número interno)");
QString DayText(const QDate& date);    // "01/03/2024", or "sem data"
QString KeyText(std::string_view key); // Windows-1252 bytes for display, control bytes escaped
QString CentsDisplay(std::int64_t cents);
} // namespace lrf::check
