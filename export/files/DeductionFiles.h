#pragma once
// DED_ORCD.TXT and DED_RZDA.TXT: the deductions of the revenue (codes 97) of the ticked entities, written
// with their sign changed.
#include "export/files/FileCard.h"

namespace lrf {

namespace ded_orcd {
enum Amount : std::size_t { kBudgeted };
}
namespace ded_rzda {
enum Amount : std::size_t { kDeducted1, kUpdated1, kDeducted2, kUpdated2 };
// Each month's amount of a kind, the bimester's first month first.
inline constexpr Amount kDeducted[] = {kDeducted1, kDeducted2};
inline constexpr Amount kUpdated[] = {kUpdated1, kUpdated2};
} // namespace ded_rzda

extern const FileCard kDedOrcd;
extern const FileCard kDedRzda;

} // namespace lrf
