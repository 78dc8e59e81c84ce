#pragma once
// DSO_ORCD.TXT and DSA_ORCD.TXT: the two health statements, eight lines each, of function 10.
#include "export/files/FileCard.h"

namespace lrf {

namespace dso_orcd {
enum Amount : std::size_t { kAllocation };
}
namespace dsa_orcd {
enum Amount : std::size_t { kLiquidated1, kUpdated1, kLiquidated2, kUpdated2 };
// Each month's amount of a kind, the bimester's first month first.
inline constexpr Amount kLiquidated[] = {kLiquidated1, kLiquidated2};
inline constexpr Amount kUpdated[] = {kUpdated1, kUpdated2};
} // namespace dsa_orcd

extern const FileCard kDsoOrcd;
extern const FileCard kDsaOrcd;

} // namespace lrf
