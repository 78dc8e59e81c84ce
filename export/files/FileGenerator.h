#pragma once
// What one output file contributes to the per-file frame: its SQL text and its line layout.
#include "export/base/FileLine.h"
#include "export/base/Period.h"
#include "export/base/Regional.h"
#include "export/files/LineSums.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lrf {

class EntityClause;
class TSQLClientDataSet;

// Its name and layout are its entry of the table of output files (OutputFiles.h).
struct FileGenerator {
    // The statement of the lines, with the entity clause written for each column reference it restricts.
    std::string (*buildSql)(const Period& period, const EntityClause& entities);
    // The line of the dataset's current record, without its line end; its amounts come through `sums`.
    FileLine (*buildLine)(const TSQLClientDataSet& record, const RegionalSettings& regional,
                          const LineSums& sums);
    // The statements of sums the lines look up by `sumKeys`; none when the lines' own records carry them.
    // One reading of them serves every period of `periods` (see SumStatement).
    std::vector<SumStatement> (*buildSums)(std::span<const Period> periods,
                                           const EntityClause& entities) = nullptr;
    std::span<const std::string_view> sumKeys = {};
};

// Runs the generator's statements of sums through `cds` (closed afterwards) in the caller's transaction,
// once for all `periods`: the sums of each, in their order.
std::vector<LineSums> ReadLineSums(const FileGenerator& generator, TSQLClientDataSet& cds,
                                   std::span<const Period> periods, const EntityClause& entities);
LineSums ReadLineSums(const FileGenerator& generator, TSQLClientDataSet& cds, const Period& period,
                      const EntityClause& entities);

} // namespace lrf
