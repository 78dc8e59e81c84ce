// Windows placed by their outer frame: centred on the screen's free area frame included, and of an outer
// size the frame is taken from, for the frames a window manager reports.
#include "app/FramePlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>
#include <cstdlib>

using lrf::CentredFramePosition;
using lrf::InnerSize;

namespace {

const QRect kScreen(0, 0, 1024, 768);
const QMargins kOpenbox(1, 21, 1, 5); // left, top (the title bar), right, bottom (the handle)

} // namespace

class FramePlacementTest : public QObject {
    Q_OBJECT

private slots:
    void centresTheOuterFrame_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QPoint>("position");
        // Before the frame is known the inner window is centred.
        QTest::newRow("no frame yet") << kScreen << QSize(600, 400) << QMargins() << QPoint(212, 184);
        // The title bar is taller than the handle: the frame's top left goes up by half the difference.
        QTest::newRow("framed") << kScreen << QSize(600, 400) << kOpenbox << QPoint(211, 171);
        QTest::newRow("package window") << kScreen << QSize(586, 389) << kOpenbox << QPoint(218, 176);
        QTest::newRow("below a panel")
            << QRect(0, 30, 1024, 738) << QSize(600, 400) << kOpenbox << QPoint(211, 186);
    }
    void centresTheOuterFrame() {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QFETCH(QMargins, frame);
        QFETCH(QPoint, position);
        const QPoint placed = CentredFramePosition(available, size, frame);
        QCOMPARE(placed, position);
        // Centred to the pixel, an odd one left over going right or down.
        const QRect outer(placed, size.grownBy(frame));
        QVERIFY(std::abs(outer.left() - available.left() - (available.right() - outer.right())) <= 1);
        QVERIFY(std::abs(outer.top() - available.top() - (available.bottom() - outer.bottom())) <= 1);
    }

    void outerSizeIncludesTheFrame() {
        QCOMPARE(InnerSize(QSize(588, 415), kOpenbox), QSize(586, 389));
        QCOMPARE(InnerSize(QSize(588, 415), QMargins()), QSize(588, 415));
    }

    // The window itself, with no frame (offscreen): placed and sized at once.
    void placesTheWindowAtOnce() {
        QWidget window;
        lrf::PlaceByFrame(window, QSize(588, 415));
        QCOMPARE(window.size(), QSize(588, 415));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(window.pos(), CentredFramePosition(available, QSize(588, 415), QMargins()));
    }
};

QTEST_MAIN(FramePlacementTest)
#include "FramePlacementTest.moc"
