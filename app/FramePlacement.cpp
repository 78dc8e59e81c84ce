/*
 * Centres a top-level window by its outer frame, optionally sized so that the frame is included in
 * the given outer size. PlaceByFrame places the window at once with zero margins, then attaches a
 * FrameWatch that places it again once the window system reports the frame. The watch reacts to
 * show, move and resize events and also retries at 0, 100 and 500 ms after a show. It acts only
 * within kFrameWaitMs of the show, and only when the frame differs from the one it last placed
 * with.
 */
#include "app/FramePlacement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace lrf {

namespace {

// How long after showing a frame may still arrive; later moves are the operator's.
constexpr int kFrameWaitMs = 2000;

QMargins FrameOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

void Place(QWidget& window, const std::optional<QSize>& outerSize, const QMargins& frame) {
    if (outerSize)
        window.resize(InnerSize(*outerSize, frame));
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    window.move(CentredFramePosition(screen->availableGeometry(), window.size(), frame));
}

class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& window, std::optional<QSize> outerSize)
        : QObject(&window), window_(window), outerSize_(outerSize) {
        window.installEventFilter(this);
    }

protected:
    // Returns false in every case, so the window still gets every event it watches.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            shown_.start();
            for (int ms : {0, 100, 500})
                QTimer::singleShot(ms, this, [this] { Check(); });
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (shown_.isValid())
                Check();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Check() {
        if (!shown_.isValid() || shown_.elapsed() > kFrameWaitMs)
            return;
        const QMargins frame = FrameOf(window_);
        // Place's own resize and move raise Resize and Move events that call Check again; the
        // unchanged frame ends that here.
        if (frame == placedWith_)
            return;
        placedWith_ = frame;
        Place(window_, outerSize_, frame);
    }

    QWidget& window_;
    std::optional<QSize> outerSize_;
    QMargins placedWith_;
    QElapsedTimer shown_;
};

} // namespace

// For example, an outer size of 800×600 with margins left 1, top 30, right 1, bottom 1 gives an
// inner size of 798×569.
QSize InnerSize(QSize outer, const QMargins& frame) {
    return outer - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

QPoint CentredFramePosition(const QRect& available, QSize size, const QMargins& frame) {
    QRect outer(QPoint(), size.grownBy(frame));
    outer.moveCenter(available.center());
    return outer.topLeft(); // a top-level window's position is its frame's
}

void PlaceByFrame(QWidget& window, std::optional<QSize> outerSize) {
    Place(window, outerSize, QMargins());
    new FrameWatch(window, outerSize);
}

} // namespace lrf
