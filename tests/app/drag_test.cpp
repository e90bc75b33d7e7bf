// The program's own windows dragged with real pointer events under an X
// server with a window manager: the About window is glued to the main
// window's right edge, the pointer drags the main window by its title to
// within 4 pixels of the work area's left edge; the main window lands on the
// edge and the About window moves by the same displacement. Run by
// tests/chrome/run_drag_test.sh, which starts its own display.
#include "tests/app/apptestenv.h"

#include "chrome/chromelook.h"
#include "tests/chrome/xdotool.h"
#include "tests/waits.h"

#include <QScreen>

class AppDragTest : public QObject {
    Q_OBJECT
  private slots:
    void dragMainWindowByItsTitle();
};

void AppDragTest::dragMainWindowByItsTitle() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs an X display");
    const QRect wa = QGuiApplication::primaryScreen()->availableGeometry();
    TAppTestEnv env;
    const QPoint start(wa.left() + 300, wa.top() + 200);
    env.storeSettings({{"Left", num(start.x())}, {"Top", num(start.y())}});
    TWindows w(env);
    Tfm& fm = w.fm;
    TfmAbout& about = w.fmAbout;
    QCOMPARE(fm.pos(), start);
    fm.show();
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(&about, kWaitMs));
    // The window manager may place a window where it likes when mapping it,
    // even after the window shows: put the main window back through the glue
    // path until the X server reports it there.
    QTRY_VERIFY_WITH_TIMEOUT(
        (fm.setPosition(start.x(), start.y()), fm.frameGeometry().topLeft() == start), kWaitMs);

    // Glue the About window to the main window's right edge as a user drag
    // would: two steps of a move that end 3 pixels off, top 2 pixels off.
    const QPoint glued(fm.x() + fm.width(), fm.y());
    about.SetMovingEdges(9);
    about.setPosition(glued.x() + 3, glued.y() + 2);
    about.SetMovingEdges(9);
    about.setPosition(glued.x() + 2, glued.y() + 1);
    QCOMPARE(about.pos(), glued);
    QCOMPARE(about.glueFormWindow(), static_cast<TCustomGlueForm*>(&fm));
    QTRY_COMPARE_WITH_TIMEOUT(about.frameGeometry().topLeft(), glued, kWaitMs);

    // The pointer drags from (50, 20) of the title so that the proposed left
    // edge ends 4 pixels right of the work area's left edge.
    const QPoint fmStart = fm.pos();
    const QPoint aboutStart = about.pos();
    const QPoint press = fm.mapToGlobal(QPoint(50, 20));
    const int dx = (wa.left() + 4) - fmStart.x();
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

    const QPoint onEdge(wa.left(), fmStart.y());
    QTRY_COMPARE_WITH_TIMEOUT(fm.pos(), onEdge, kWaitMs);
    const QPoint moved = fm.pos() - fmStart;
    QCOMPARE(about.pos(), aboutStart + moved);
    QCOMPARE(about.glueFormWindow(), static_cast<TCustomGlueForm*>(&fm));
    // What the X server reports agrees once the moves have gone through.
    QTRY_COMPARE_WITH_TIMEOUT(fm.frameGeometry().topLeft(), onEdge, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(about.frameGeometry().topLeft(), aboutStart + moved, kWaitMs);
    about.close();
}

int main(int argc, char** argv) {
    chrome::disableScaling();
    QApplication app(argc, argv);
    AppDragTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "drag_test.moc"
