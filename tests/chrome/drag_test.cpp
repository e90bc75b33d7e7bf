// A real drag under an X server with a window manager: the pointer presses
// the main window's caption area and drags it to within 4 pixels of the work
// area's right edge; the window lands on the edge and the About window glued
// to it moves by the same displacement. Run by run_drag_test.sh, which
// starts its own display and window manager.
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/uCustomGlueForm.h"
#include "tests/chrome/xdotool.h"
#include "tests/waits.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

namespace {

class Window : public TCustomGlueForm {
  public:
    Window(const QString& name, QSize size, const QString& region) {
        setObjectName(name);
        setFixedSize(size);
        chrome::applyRoundOutline(this);
        setAutoFillBackground(true);
        caption = new TCaptionRegion(this, region);
    }
    TCaptionRegion* caption;
};

} // namespace

class DragTest : public QObject {
    Q_OBJECT
  private slots:
    void dragMainToWorkAreaEdge();
};

void DragTest::dragMainToWorkAreaEdge() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs an X display");
    const QRect wa = QGuiApplication::primaryScreen()->availableGeometry();

    Window fm(QStringLiteral("fm"), {416, 252}, QStringLiteral("R0,0,84,40\r\nX\r\nR110,0,350,40"));
    Window about(QStringLiteral("fmAbout"), {213, 197}, QStringLiteral("R0,0,175,35"));
    fm.setPosition(wa.left() + 300, wa.top() + 200);
    fm.show();
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(&about, kWaitMs));
    // The window manager may place a window where it likes when mapping it,
    // even after the window shows: put the main window back through the glue
    // path until the X server reports it there.
    QTRY_VERIFY_WITH_TIMEOUT(
        (fm.setPosition(wa.left() + 300, wa.top() + 200),
         fm.frameGeometry().topLeft() == QPoint(wa.left() + 300, wa.top() + 200)),
        kWaitMs);

    // Glue the About window to the main window's left edge as a user drag
    // would: two steps of a move that end 3 pixels off, top 2 pixels off.
    const QPoint glued(fm.x() - about.width(), fm.y());
    about.SetMovingEdges(9);
    about.setPosition(glued.x() - 3, glued.y() + 2);
    about.SetMovingEdges(9);
    about.setPosition(glued.x() - 2, glued.y() + 1);
    QCOMPARE(about.geometry().topLeft(), glued);
    QCOMPARE(about.glueFormWindow(), &fm);
    QTRY_COMPARE_WITH_TIMEOUT(about.frameGeometry().topLeft(), glued, kWaitMs);

    const QPoint fmStart = fm.geometry().topLeft();
    const QPoint aboutStart = about.geometry().topLeft();
    // The pointer drags from (50, 20) of the title so that the proposed
    // right edge ends 4 pixels left of the work area's right edge.
    const QPoint press = fm.mapToGlobal(QPoint(50, 20));
    const int dx = (wa.left() + wa.width() - 4 - fm.width()) - fmStart.x();
    QVERIFY(xdotool({QStringLiteral("mousemove"), num(press.x()), num(press.y())}));
    // The pointer is over the title before the button goes down.
    QTRY_VERIFY_WITH_TIMEOUT(fm.underMouse(), kWaitMs);
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(fm.isCaptionDragging(), kWaitMs);
    for (int step = 1; step <= 10; ++step) {
        QVERIFY(xdotool(
            {QStringLiteral("mousemove"), num(press.x() + dx * step / 10), num(press.y())}));
        // The X server keeps the order of the moves and the release; each
        // move is handled before the next is sent, as a hand would pace them.
        QCoreApplication::processEvents();
    }
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(!fm.isCaptionDragging(), kWaitMs);

    const int edgeX = wa.left() + wa.width() - fm.width();
    QTRY_COMPARE_WITH_TIMEOUT(fm.geometry().topLeft(), QPoint(edgeX, fmStart.y()), kWaitMs);
    const QPoint moved = fm.geometry().topLeft() - fmStart;
    QCOMPARE(about.geometry().topLeft(), aboutStart + moved);
    // What the X server reports agrees once the moves have gone through.
    QTRY_COMPARE_WITH_TIMEOUT(fm.frameGeometry().topLeft(), QPoint(edgeX, fmStart.y()), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(about.frameGeometry().topLeft(), aboutStart + moved, kWaitMs);
    QCOMPARE(about.glueFormWindow(), &fm);
}

int main(int argc, char** argv) {
    chrome::disableScaling();
    QApplication app(argc, argv);
    DragTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "drag_test.moc"
