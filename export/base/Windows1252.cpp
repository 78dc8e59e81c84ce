/*
 * Converts between the single-byte Windows-1252 text of the database and files and Qt's QString,
 * and makes control characters visible for display. Both directions go through
 * Windows1252Character and Windows1252Byte.
 */
#include "export/base/Windows1252.h"

#include "settings/Windows1252Text.h"

namespace lrf {

QString FromWindows1252(std::string_view bytes) {
    // Each byte gives exactly one QChar, so the string is sized to the byte count and filled
    // through a raw pointer. The loop writes every slot.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes)
        *out++ = QChar(Windows1252Character(static_cast<unsigned char>(byte)));
    return text;
}

std::string ToWindows1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the first plane is one "?", not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        // A lone surrogate, or the high half of a pair whose low half was skipped above, has no
        // byte. A negative result from Windows1252Byte likewise means no byte, and either case
        // writes "?".
        const int b = c.isSurrogate() ? -1 : Windows1252Byte(c.unicode());
        bytes.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return bytes;
}

QString ControlsShown(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // Only Other_Control characters are escaped, as at least two uppercase hex digits: ESC
        // gives "\x1B" and NUL gives "\x00". Every other character is copied as it is.
        if (c.category() == QChar::Other_Control)
            shown +=
                QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown;
}

} // namespace lrf
