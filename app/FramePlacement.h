#pragma once
// Top-level windows placed as they were drawn: centred on their screen by the outer frame, and, where a
// size is given as an outer one, of that size frame included. A window manager tells the frame only
// once the window is shown, so the placement is made again as soon as the frame is known.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace lrf {

// The size inside `frame` of a window whose outer size is `outer`.
QSize InnerSize(QSize outer, const QMargins& frame);

// Where a window of inner size `size` inside `frame` goes (its frame's top left, as QWidget::move takes
// it) to be centred on `available` by its outer frame.
QPoint CentredFramePosition(const QRect& available, QSize size, const QMargins& frame);

// Places `window` now (no frame known yet) and again when its frame becomes known after it is shown.
void PlaceByFrame(QWidget& window, std::optional<QSize> outerSize = std::nullopt);

} // namespace lrf
