/*
 * Maps a file card to its definition card: the five cards listed in the table have a separate
 * definition, and any other card is its own definition.
 */
#include "export/files/Definitions.h"

#include "export/files/DeductionFiles.h"
#include "export/files/ExpenseCategoryFiles.h"
#include "export/files/ExpenseFunctionFiles.h"
#include "export/files/HealthStatements.h"
#include "export/files/RevenueFiles.h"

#include <utility>

namespace lrf {

const FileCard& DefinitionOf(const FileCard& card) {
    // Pairs of program card and definition card, matched by address, so only these global cards
    // match and a copy of one does not.
    static const std::pair<const FileCard*, const FileCard*> rewritten[] = {
        {&kDedRzda, &kDedRzdaDefinition}, {&kDesRzda, &kDesRzdaDefinition}, {&kDfsRzda, &kDfsRzdaDefinition},
        {&kDsaOrcd, &kDsaOrcdDefinition}, {&kRecRzda, &kRecRzdaDefinition},
    };
    for (const auto& [program, definition] : rewritten) {
        if (program == &card)
            return *definition;
    }
    // Cards not in the table were never rewritten.
    return card;
}

} // namespace lrf
