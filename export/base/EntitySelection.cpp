#include "export/base/EntitySelection.h"

#include "settings/AsciiText.h"

#include <QStringList>

namespace lrf {

using namespace Qt::StringLiterals;

QString EntitySelectionText(const std::vector<EntityItem>& items) {
    QStringList ticked;
    for (const EntityItem& item : items)
        if (item.ticked)
            ticked << QString::fromStdString(item.text);
    return ticked.isEmpty() ? u"nenhuma marcada (todas)"_s : ticked.join(u", "_s);
}

QString EntityLineOf(const std::vector<EntityItem>& items, std::size_t codeLength, std::int64_t code) {
    for (const EntityItem& item : items) {
        // The code is the line's first characters, as the filter reads it.
        const QString line = QString::fromStdString(item.text);
        const std::string codeText = line.left(static_cast<qsizetype>(codeLength)).toStdString();
        if (const auto parsed = ParseWholeNumber<std::int64_t>(codeText); parsed && *parsed == code)
            return line;
    }
    return u"entidade %1"_s.arg(code);
}

} // namespace lrf
