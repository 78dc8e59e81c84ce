/*
 * Maps an output file's generator to its definition counterpart for the five generators in the
 * table; any other generator comes back unchanged.
 */
#include "export/Definitions.h"

#include "export/DeductionFiles.h"
#include "export/ExpenseCategoryFiles.h"
#include "export/ExpenseFunctionFiles.h"
#include "export/HealthStatements.h"
#include "export/RevenueFiles.h"

#include <utility>

namespace lrf {

const FileGenerator& DefinitionOf(const FileGenerator& generator) {
    static const std::pair<const FileGenerator*, const FileGenerator*> rewritten[] = {
        {&kDedRzda, &kDedRzdaDefinition}, {&kDesRzda, &kDesRzdaDefinition}, {&kDfsRzda, &kDfsRzdaDefinition},
        {&kDsaOrcd, &kDsaOrcdDefinition}, {&kRecRzda, &kRecRzdaDefinition},
    };
    // Matched by address, so only these exact generator objects are replaced.
    for (const auto& [program, definition] : rewritten) {
        if (program == &generator)
            return *definition;
    }
    return generator;
}

} // namespace lrf
