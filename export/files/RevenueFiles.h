#pragma once
// REC_ORCD.TXT and REC_RZDA.TXT: the revenue of the ticked entities by revenue code (codes 9 excepted).
#include "export/files/FileCard.h"

namespace lrf {

namespace rec_orcd {
enum Amount : std::size_t { kBudgeted };
}
namespace rec_rzda {
enum Amount : std::size_t { kRealized1, kUpdated1, kRealized2, kUpdated2 };
// Each month's amount of a kind, the bimester's first month first.
inline constexpr Amount kRealized[] = {kRealized1, kRealized2};
inline constexpr Amount kUpdated[] = {kUpdated1, kUpdated2};
} // namespace rec_rzda

extern const FileCard kRecOrcd;
extern const FileCard kRecRzda;

} // namespace lrf
