/*
 * Reads an error text as UTF-8. If any byte fails to decode, the whole text is read again as
 * Windows-1252 instead of keeping partly decoded text.
 */
#include "export/base/ExportError.h"

#include "export/base/Windows1252.h"

#include <QStringDecoder>

namespace lrf {

QString ErrorMessageText(const char* what) {
    const QByteArrayView bytes(what);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = FromWindows1252(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
    return text;
}

} // namespace lrf
