// The words both rooms write.
#include "export/check/CheckWords.h"

#include "export/base/Windows1252.h"

namespace lrf::check {

using namespace Qt::StringLiterals;

QString FileName(FileIndex file) {
    const std::string_view name = Card(file).fileName;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}
QString MonthName(const QDate& date) {
    return date.isValid() ? lrf::MonthName(date.month()) : QString();
}
QString AmountName(FileIndex file, std::size_t amount, const Period& period) {
    const FileLayout& layout = Layout(file);
    if (amount >= layout.Amounts())
        return u"valor %1"_s.arg(amount + 1);
    return QString::fromUtf8(layout.AmountField(amount).name)
        .replace(u"%1"_s, MonthName(period.month1Start))
        .replace(u"%2"_s, MonthName(period.month2Start));
}
QString KeyName(FileIndex file, std::size_t field) {
    return QString::fromUtf8(Layout(file).fields[field].name);
}
QString BimesterName(int bimester) {
    return u"%1º bimestre"_s.arg(bimester);
}

// A file's bytes as the report shows them: control bytes (NUL, ESC...) escaped, never copied raw, and a
// long text cut short, so that no file can disturb the terminal or swell the report.
QString KeyText(std::string_view key) {
    constexpr qsizetype kShown = 60;
    const QString text = FromWindows1252(key.substr(0, 2 * kShown));
    QString shown;
    for (const QChar c : text) {
        if (shown.size() >= kShown)
            return shown + u"... (%1 bytes)"_s.arg(key.size());
        if (c.category() == QChar::Other_Control)
            shown += u"\\x"_s + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown;
}
QString CentsDisplay(std::int64_t cents) {
    const std::uint64_t magnitude = Magnitude(cents);
    QString whole = QString::number(magnitude / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, u'.');
    return (cents < 0 ? u"-"_s : QString()) + whole + u',' +
           QString::number(magnitude % 100).rightJustified(2, u'0');
}
// Rounded to the cent, with the thousands marked: the report is read, not loaded.
QString MoneyDisplay(Currency value) {
    return CentsDisplay(RoundedCents(value));
}
QString MoreRows(qint64 more, const QString& what) {
    return what.isEmpty() ? u"... e mais %1"_s.arg(more) : u"... e mais %1 %2"_s.arg(more).arg(what);
}
QString DayText(const QDate& date) {
    return date.isValid() ? date.toString(u"dd/MM/yyyy"_s) : u"sem data"_s;
}

QString ReasonLine(const std::exception& error) {
    return QString::fromUtf8(error.what()).split(u'\n', Qt::SkipEmptyParts).join(u' ');
}
QString ReadingFailure(const std::exception& error, const RunStop* stop) {
    if (stop != nullptr && stop->Requested())
        throw ExportInterrupted();
    return dynamic_cast<const CurrencyOverflow*>(&error) != nullptr
               ? u"valores além do que a conferência soma"_s
               : ReasonLine(error);
}

} // namespace lrf::check
