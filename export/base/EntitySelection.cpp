/*
 * Formats the chosen entities for reports: a line with code and name for each ticked entity, the
 * short code list, and the line for any code the list knows. The clause is built in the
 * constructor. Because the members are declared list_, ticked_, clause_, ticked_ has already been
 * moved in when clause_ reads it.
 */
#include "export/base/EntitySelection.h"

#include <QStringList>

#include <utility>

namespace lrf {

using namespace Qt::StringLiterals;

EntitySelection::EntitySelection(EntityList list, std::vector<Entity> ticked)
    : list_(std::move(list)), ticked_(std::move(ticked)), clause_(ticked_) {}

QString EntitySelection::Text() const {
    // None ticked reads every entity: they are named all the same, so that a page says whom it is about.
    const std::vector<Entity>& named = ticked_.empty() ? list_.entities : ticked_;
    QStringList lines;
    for (const Entity& entity : named)
        lines << QString::fromStdString(EntityLine(entity, list_.codeWidth));
    if (!ticked_.empty())
        return lines.join(u", "_s);
    // When nothing is ticked and the list is empty, the text says that none was ticked, which
    // means all.
    return lines.isEmpty() ? u"nenhuma marcada (todas)"_s : u"todas: "_s + lines.join(u", "_s);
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
    // A code the list does not hold still gets a readable line, for example "entidade 12".
    return u"entidade %1"_s.arg(code);
}

} // namespace lrf
