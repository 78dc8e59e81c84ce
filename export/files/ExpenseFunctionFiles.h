#pragma once
// DFS_ORCD.TXT and DFS_RZDA.TXT: the expense of the ticked entities by function and subfunction.
#include "export/files/FileCard.h"

namespace lrf {

namespace dfs_orcd {
enum Amount : std::size_t { kAllocation };
}
namespace dfs_rzda {
enum Amount : std::size_t { kCommitted1, kLiquidated1, kUpdated1, kCommitted2, kLiquidated2, kUpdated2 };
// Each month's amount of a kind, the bimester's first month first.
inline constexpr Amount kCommitted[] = {kCommitted1, kCommitted2};
inline constexpr Amount kLiquidated[] = {kLiquidated1, kLiquidated2};
inline constexpr Amount kUpdated[] = {kUpdated1, kUpdated2};
} // namespace dfs_rzda

extern const FileCard kDfsOrcd;
extern const FileCard kDfsRzda;

} // namespace lrf
