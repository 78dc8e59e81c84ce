#pragma once
// DES_ORCD.TXT and DES_RZDA.TXT: the expense of the ticked entities by economic category.
#include "export/files/FileCard.h"

namespace lrf {

namespace des_orcd {
enum Amount : std::size_t { kAllocation };
}
namespace des_rzda {
enum Amount : std::size_t { kCommitted1, kCommitted2, kLiquidated1, kLiquidated2, kAltered1, kAltered2 };
// Each month's amount of a kind, the bimester's first month first.
inline constexpr Amount kCommitted[] = {kCommitted1, kCommitted2};
inline constexpr Amount kLiquidated[] = {kLiquidated1, kLiquidated2};
inline constexpr Amount kAltered[] = {kAltered1, kAltered2};
} // namespace des_rzda

extern const FileCard kDesOrcd;
extern const FileCard kDesRzda;

} // namespace lrf
