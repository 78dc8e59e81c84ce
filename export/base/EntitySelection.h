#pragma once
// The entities as the accountant reads them: what was chosen, and the name behind a code the database gives.
#include "export/base/EntityFilter.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace lrf {

// "nenhuma marcada (todas)", or the ticked lines with code and name: the run's context line and the
// conferência's header say it in the same words.
QString EntitySelectionText(const std::vector<EntityItem>& items);

// The list line ("001 - PREFEITURA MUNICIPAL") of the entity whose code reads as `code`, whether ticked
// or not; "entidade <code>" when the list has no such line.
QString EntityLineOf(const std::vector<EntityItem>& items, std::size_t codeLength, std::int64_t code);

} // namespace lrf
