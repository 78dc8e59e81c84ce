#pragma once
// The entities a run or a check reads, as the accountant reads them: what was chosen, and the name behind
// a code the database gives.
#include "export/base/EntityFilter.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace lrf {

class EntitySelection {
public:
    EntitySelection() = default; // none ticked, no list
    // `ticked`: entities of `list`; none ticked means every entity.
    EntitySelection(EntityList list, std::vector<Entity> ticked);

    const std::vector<Entity>& Ticked() const { return ticked_; }
    const EntityClause& Clause() const { return clause_; }

    // The ticked lines with code and name, or with none ticked "todas: " and every line of the list: the
    // run's context line and the conferência's header say it in the same words.
    QString Text() const;
    // The ticked entities' codes as the list shows them, "001,003": what tells one selection from another
    // in the history, whatever their names become.
    QString Codes() const;
    // The list's line of the entity whose code is `code`, whether ticked or not; "entidade <code>" when
    // the list has no such entity.
    QString LineOf(std::int64_t code) const;

private:
    EntityList list_;
    std::vector<Entity> ticked_;
    EntityClause clause_;
};

} // namespace lrf
