#include "export/base/EntitySelection.h"

#include <QStringList>

#include <utility>

namespace lrf {

using namespace Qt::StringLiterals;

EntitySelection::EntitySelection(EntityList list, std::vector<Entity> ticked)
    : list_(std::move(list)), ticked_(std::move(ticked)), clause_(ticked_) {}

QString EntitySelection::Text() const {
    QStringList lines;
    for (const Entity& entity : ticked_)
        lines << QString::fromStdString(EntityLine(entity, list_.codeWidth));
    return lines.isEmpty() ? u"nenhuma marcada (todas)"_s : lines.join(u", "_s);
}

QString EntitySelection::Codes() const {
    QStringList codes;
    for (const Entity& entity : ticked_)
        codes << QString::fromStdString(EntityCodeText(entity, list_.codeWidth)).trimmed();
    return codes.join(u',');
}

QString EntitySelection::LineOf(std::int64_t code) const {
    for (const Entity& entity : list_.entities)
        if (entity.code == code)
            return QString::fromStdString(EntityLine(entity, list_.codeWidth));
    return u"entidade %1"_s.arg(code);
}

} // namespace lrf
