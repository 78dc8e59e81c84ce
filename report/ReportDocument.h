#pragma once
// The conferência's report on paper: A4 pages with the run's header on each, "página N de M", the
// verdict, what to mend, the files, every check and the lines the accountant signs. The same pages go to
// a PDF and to a printer. Painting needs a QGuiApplication.
#include "export/check/FileCheck.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <optional>

class QPagedPaintDevice;

namespace lrf {

// A4 with the report's margins; the printer dialog may still change them.
void UseReportPage(QPagedPaintDevice& device);
// Paints every page on `device`, already set up; returns the number of pages.
int PaintReport(const CheckReport& report, QPagedPaintDevice& device);

// Each writes a temporary file beside `path` and puts it in place only when whole; on failure `error`
// says why and nothing is left at `path` that was not there.
bool WriteReportPdf(const CheckReport& report, const QString& path, QString* error);
// The text form: UTF-8 with CR LF line ends, which every Windows editor opens.
bool WriteReportText(const CheckReport& report, const QString& path, QString* error);
QByteArray ReportTextBytes(const CheckReport& report);

// The colours of the levels, alike on paper and in the window: red for an error, dark orange for a
// pendência, green for files that can be sent (and a file with nothing found), black otherwise.
QColor VerdictColor(Verdict verdict);
QColor LevelColor(std::optional<CheckKind> level);

// An amount as the text form writes it ("1.234,56"), "-" when there is none.
QString AmountText(const std::optional<Currency>& value);

// "Conferencia_2024_2bim.pdf": the report's name for a PDF.
QString PdfFileName(const CheckReport& report);
// "LRF TCE/MT, versão 8.21.0.3"
QString ProgramVersionLine();

} // namespace lrf
