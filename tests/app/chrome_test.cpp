// The borderless look on the program's own windows: frame, size, rounded
// outline, the layout and colours of the main window, its caption areas,
// the bitmap buttons and the menu button, and the About window's chrome.
#include "tests/app/apptestenv.h"

#include "app/mainlayout.h"
#include "app/platform/maskedit.h"
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/flatcontrols.h"
#include "chrome/flathint.h"
#include "chrome/hints.h"
#include "chrome/internetlink.h"
#include "chrome/jetbutton.h"
#include "tests/waits.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

namespace {

// Frameless, of one fixed size, cut to its rounded outline.
void VerifyWindowChrome(const QWidget& window, QSize size) {
    // A failed check returns from this helper only, so the calling test still runs on to its next
    // line.
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window.size(), size);
    // Equal minimum and maximum sizes are what make the size fixed: neither the user nor a layout
    // can then resize the window.
    QCOMPARE(window.minimumSize(), size);
    QCOMPARE(window.maximumSize(), size);
    // A window with no mask gives an empty region, which contains no point. The corner checks
    // would pass on it, so the centre and edge checks below are needed to show that an outline was
    // set at all.
    const QRegion outline = window.mask();
    QVERIFY(!outline.contains(QPoint(0, 0)));
    QVERIFY(!outline.contains(QPoint(size.width() - 2, 0)));
    QVERIFY(!outline.contains(QPoint(0, size.height() - 2)));
    QVERIFY(outline.contains(QPoint(size.width() / 2, size.height() / 2)));
    QVERIFY(outline.contains(QPoint(size.width() / 2, 0)));
    QVERIFY(outline.contains(QPoint(0, size.height() / 2)));
}

// What a press at a window point reaches: "caption", a control's name, or
// "" for the bare window surface (its background picture).
QString HitAt(QWidget& window, QPoint at) {
    // childAt() gives the innermost child at the point and null where there is none; it does not
    // return the window itself.
    QWidget* child = window.childAt(at);
    if (!child)
        return QString();
    // The caption area is a child widget of its own, so it is told by its type before object names
    // are looked at.
    if (qobject_cast<TCaptionRegion*>(child))
        return QStringLiteral("caption");
    const QString name = child->objectName();
    // The background picture is a label and would be found like any control. Its name in the main
    // window or the About window is turned into a null string, which compares equal to the "" in
    // the test rows.
    return name == QLatin1String("imgBack") || name == QLatin1String("Image") ? QString() : name;
}

// Sends a mouse action at a window point to the control there, as the
// window system does.
void MouseAt(QWidget& window, QTest::MouseAction action, Qt::MouseButton button, QPoint at) {
    QWidget* target = window.childAt(at);
    if (!target)
        target = &window;
    // The event goes straight to the target, so the point must be in the target's own coordinates.
    // For example, (95, 15) on btnMenu, which stands at (88, 6), becomes (7, 9). When the window
    // itself is the target the point stays as it is.
    QTest::mouseEvent(action, target, button, {}, target->mapFrom(&window, at));
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the test of the same name. Each test builds its own TAppTestEnv first and its windows
// after it, so the windows are destroyed before the environment they were built on. The
// application object outlives them all, so a test that changes the application's style sheet or
// the shared hints sets them back at its end.
class ChromeTest : public QObject {
    Q_OBJECT
  private slots:
    void mainWindowIsBorderlessAndRounded();
    void mainWindowLayout_data();
    void mainWindowLayout();
    void everyLayoutRowPlacesItsControl();
    void mainWindowFacesAndBorders();
    void linkCaptionIsNeverCut();
    void captionHitTest_data();
    void captionHitTest();
    void leftPressMovesRightClickOpensTheMenu();
    void bitmapButtonsRunTheirHandlers();
    void linkLooksAndOpensThroughTheShell();
    void hintWindowShortStatusLineLong();
    void aboutWindowChrome();
};

void ChromeTest::mainWindowIsBorderlessAndRounded() {
    TAppTestEnv env;
    TWindows w(env);
    VerifyWindowChrome(w.fm, {460, 325});
    const auto* back = w.fm.findChild<QLabel*>(QStringLiteral("imgBack"));
    QVERIFY(back);
    // The object name and the member must lead to the same label, as other tests find controls by
    // name.
    QCOMPARE(back, w.fm.imgBack);
    QCOMPARE(back->pos(), QPoint(0, 0));
    // The picture is larger than the 460 by 325 window, by 11 columns and 8 rows, so from (0, 0)
    // it covers the whole surface and the window cuts off the rest.
    QCOMPARE(back->pixmap().size(), QSize(471, 333));
    // Below every other control.
    QCOMPARE(w.fm.children().indexOf(back), 0);
}

void ChromeTest::mainWindowLayout_data() {
    // The rows stream plain character literals; Qt Test stores them as QString, which matches this
    // column's type.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // an empty size: only the position counts

    QTest::newRow("Splitter") << "Splitter" << QRect(8, 300, 444, 2);
    QTest::newRow("btnMenu") << "btnMenu" << QRect(88, 6, 23, 22);
    QTest::newRow("btnMin") << "btnMin" << QRect(404, 8, 20, 20);
    QTest::newRow("btnClose") << "btnClose" << QRect(428, 8, 20, 20);
    QTest::newRow("Panel") << "Panel" << QRect(8, 48, 445, 250);
    // A zero size marks a control whose size is left out of the comparison; this row fixes only
    // the position (5, 8).
    QTest::newRow("labType") << "labType" << QRect(5, 8, 0, 0);
    QTest::newRow("cbType") << "cbType" << QRect(56, 5, 117, 19);
    QTest::newRow("labNumber") << "labNumber" << QRect(179, 8, 0, 0);
    QTest::newRow("edNumber") << "edNumber" << QRect(244, 5, 165, 19);
    QTest::newRow("btnCheck") << "btnCheck" << QRect(414, 2, 25, 25);
    QTest::newRow("labProduct") << "labProduct" << QRect(5, 36, 0, 0);
    QTest::newRow("edProduct") << "edProduct" << QRect(56, 33, 354, 19);
    QTest::newRow("btnSaveProduct") << "btnSaveProduct" << QRect(414, 30, 25, 25);
    QTest::newRow("PanelImage") << "PanelImage" << QRect(0, 56, 120, 71);
    QTest::newRow("memo") << "memo" << QRect(124, 58, 317, 168);
    QTest::newRow("btnSave") << "btnSave" << QRect(2, 129, 25, 25);
    QTest::newRow("btnPrint") << "btnPrint" << QRect(29, 129, 25, 25);
    QTest::newRow("FlatSpeedButton1") << "FlatSpeedButton1" << QRect(56, 129, 25, 25);
    QTest::newRow("edLink") << "edLink" << QRect(124, 233, 0, 0);
    QTest::newRow("labHint") << "labHint" << QRect(16, 305, 0, 0);
}

void ChromeTest::mainWindowLayout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TAppTestEnv env;
    // The language is named so that the result does not hang on a default one.
    TWindows w(env, QStringLiteral("English"));
    const QWidget* control = w.fm.findChild<QWidget*>(name);
    QVERIFY(control);
    // pos() counts from the parent widget's corner, so a row for a control inside a panel holds
    // panel coordinates, not window coordinates.
    QCOMPARE(control->pos(), geometry.topLeft());
    if (!geometry.size().isEmpty())
        QCOMPARE(control->size(), geometry.size());
}

// The builders place every control the layout table names, where it says.
void ChromeTest::everyLayoutRowPlacesItsControl() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    // This walks the program's own table, so a row whose control was never built fails here. The
    // literal rows of mainWindowLayout do the other half: they notice when a value in the table
    // itself changes.
    for (const TControlPlace& row : kMainLayout) {
        const QString name = QLatin1String(row.Name);
        const QWidget* control = w.fm.findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        QCOMPARE(control->pos(), row.Geometry.topLeft());
        if (!row.Geometry.isEmpty())
            QCOMPARE(control->size(), row.Geometry.size());
    }
}

void ChromeTest::mainWindowFacesAndBorders() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (QWidget* face : {static_cast<QWidget*>(fm.Panel), static_cast<QWidget*>(fm.labHint)}) {
        // Qt paints the palette's Window colour behind a child only when this flag is set; without
        // it the colour checked next would not be filled in.
        QVERIFY2(face->autoFillBackground(), qPrintable(face->objectName()));
        QCOMPARE(face->palette().color(QPalette::Window), QColor(214, 211, 206));
    }
    QCOMPARE(fm.Panel->frameShape(), QFrame::NoFrame);
    // The layout row for labHint has an empty size, so its height is checked here instead.
    QCOMPARE(fm.labHint->height(), 13);
    QVERIFY(qobject_cast<TFlatSpeedButton*>(fm.btnMenu));
    QVERIFY(!fm.btnMenu->icon().isNull());
    QVERIFY(!fm.btnCheck->icon().isNull());
    // The layout rows still cover this button's place, since finding a control and reading its
    // position do not need it to be shown.
    QVERIFY(fm.FlatSpeedButton1->isHidden());

    // The flat look on the real controls: a black one-pixel border around
    // the type list, a flat grey one around the edits.
    QApplication* app = qApp;
    // The look is installed on the application, not on this window, so it would reach the windows
    // of later tests too. The last line of this test clears the style sheet for that reason.
    chrome::installFlatLook(*app);
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    // grab() renders the control into a picture. The pixels are taken at the middle of an edge,
    // away from the corners.
    const QImage list = fm.cbType->grab().toImage();
    QCOMPARE(list.pixelColor(list.width() / 2, 0), QColor(Qt::black));
    QCOMPARE(list.pixelColor(0, list.height() / 2), QColor(Qt::black));
    const QImage edit = fm.edProduct->grab().toImage();
    QCOMPARE(edit.pixelColor(edit.width() / 2, 0), QColor(127, 127, 127));
    // The second row already has the edit's base colour, which proves that the border is just one
    // pixel thick.
    QCOMPARE(edit.pixelColor(edit.width() / 2, 1), fm.edProduct->palette().color(QPalette::Base));
    app->setStyleSheet(QString());
}

void ChromeTest::linkCaptionIsNeverCut() {
    TAppTestEnv env;
    // The file has to exist before the window that names its language is built in the loop.
    env.writeFile(QStringLiteral("Long.lng"), "3=Look this number up in the global registry\r\n");
    for (const QString& language :
         {QStringLiteral("English"), QStringLiteral("Test"), QStringLiteral("Long")}) {
        TWindows w(env, language);
        const TInternetLink* link = w.fm.edLink;
        // 126 by 13 is the least size, kept for a short caption. The size hint checks below cover
        // the other case, a caption that needs more room than that.
        QVERIFY(link->width() >= 126);
        QVERIFY(link->height() >= 13);
        QVERIFY2(link->width() >= link->sizeHint().width(), qPrintable(link->text()));
        QVERIFY2(link->height() >= link->sizeHint().height(), qPrintable(link->text()));
    }
}

void ChromeTest::captionHitTest_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("hit");
    QTest::newRow("title") << QPoint(50, 20) << "caption";
    // This row and "below the caption" mark the lower limit: y 39 still belongs to the caption and
    // y 40 does not.
    QTest::newRow("title's last column") << QPoint(83, 39) << "caption";
    QTest::newRow("menu button") << QPoint(95, 15) << "btnMenu";
    // btnMenu starts at x 88 and is 23 wide, so its geometry runs to x 110, yet the caption is
    // expected to take that last column.
    QTest::newRow("menu button's last column") << QPoint(110, 15) << "caption";
    QTest::newRow("grip") << QPoint(200, 10) << "caption";
    // btnMin starts at x 404, so x 399 falls in the gap before it, where the bare window surface
    // is hit.
    QTest::newRow("between grip and minimise") << QPoint(399, 20) << "";
    QTest::newRow("minimise") << QPoint(414, 18) << "btnMin";
    QTest::newRow("below the caption") << QPoint(50, 40) << "";
}

void ChromeTest::captionHitTest() {
    QFETCH(QPoint, at);
    QFETCH(QString, hit);
    TAppTestEnv env;
    TWindows w(env);
    QCOMPARE(HitAt(w.fm, at), hit);
    // The region's own answer must agree with the widget lookup for the same window point, also
    // where a button or the bare surface is hit.
    QCOMPARE(w.fm.CaptionRegion->containsPoint(at), hit == QLatin1String("caption"));
}

void ChromeTest::leftPressMovesRightClickOpensTheMenu() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));

    // A left press on the title starts a move of the whole window.
    MouseAt(fm, QTest::MousePress, Qt::LeftButton, {50, 20});
    QVERIFY(fm.isCaptionDragging());
    // A whole-window move is the state in which all four flags are set together.
    QVERIFY(fm.MovingLeft && fm.MovingRight && fm.MovingTop && fm.MovingBottom);
    // The drag has to end here, or the later checks that no drag is running would see this one.
    MouseAt(fm, QTest::MouseRelease, Qt::LeftButton, {50, 20});
    QVERIFY(!fm.isCaptionDragging());

    // On the menu button it presses the button; beside the grip nothing.
    MouseAt(fm, QTest::MousePress, Qt::LeftButton, {95, 15});
    // Only a press was sent, so the button is still held down at this point.
    QVERIFY(fm.btnMenu->isDown());
    QVERIFY(!fm.isCaptionDragging());
    // setDown() lifts the button without a released or clicked signal, so its click handler does
    // not run.
    fm.btnMenu->setDown(false);
    MouseAt(fm, QTest::MousePress, Qt::LeftButton, {399, 20});
    QVERIFY(!fm.isCaptionDragging());
    QVERIFY(!fm.btnMin->isDown());
    MouseAt(fm, QTest::MouseRelease, Qt::LeftButton, {399, 20});

    // A right click on the title opens the popup menu at the pointer.
    MouseAt(fm, QTest::MouseClick, Qt::RightButton, {50, 20});
    // The menu may appear only after further events are handled, so the test waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(fm.Menu->isVisible(), kWaitMs);
    QCOMPARE(fm.Menu->pos(), fm.mapToGlobal(QPoint(50, 20)));
    // Hidden again so that the next wait sees a new opening and not this one.
    fm.Menu->hide();

    // A right click on the menu button opens the same menu at the pointer.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                              fm.btnMenu->mapToGlobal(QPoint(5, 5)));
    // Mouse events that QTest hands to a widget are not turned into context menu requests, so one
    // is sent directly. Its local and global points name the same spot, as a real request's would.
    QApplication::sendEvent(fm.btnMenu, &request);
    QTRY_VERIFY_WITH_TIMEOUT(fm.Menu->isVisible(), kWaitMs);
    QCOMPARE(fm.Menu->pos(), fm.btnMenu->mapToGlobal(QPoint(5, 5)));
    fm.Menu->hide();
}

void ChromeTest::bitmapButtonsRunTheirHandlers() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    // The option is set explicitly so that the outcome of the minimise click below does not depend
    // on its starting value.
    fm.mnUseTrayIcon->setChecked(false);
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    // The white corner of the button lets the press through. (QTest takes
    // the point (0, 0) for the widget's centre, so the corner is (1, 1).)
    QVERIFY(!fm.btnMin->isOpaqueAt(QPoint(1, 1)));
    // The click that must do nothing comes first; after a successful one the window would be
    // minimised either way.
    QTest::mouseClick(fm.btnMin, Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(!fm.isMinimized());
    QTest::mouseClick(fm.btnMin, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(fm.isMinimized());
    // The window is brought back first, so that its disappearance below is due to the close
    // button.
    fm.showNormal();
    // The close button ends the program: the window closes.
    QTest::mouseClick(fm.btnClose, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!fm.isVisible());
}

void ChromeTest::linkLooksAndOpensThroughTheShell() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    for (const TInternetLink* link : {fm.edLink, w.fmAbout.InternetLink, w.fmAbout.EMail})
        QVERIFY2(link->Opener == &openWithShell, qPrintable(link->objectName()));
    // The number must be in the edit before the check handler is called; the link is expected to
    // be enabled after that.
    fm.edNumber->setValue(QStringLiteral("5449000000996"));
    fm.btnCheckClick();
    QVERIFY(fm.edLink->isEnabled());
    // Reads the palette afresh on each call. The Active group is named because this window is
    // never shown here and so is not the active one.
    const auto colour = [&] {
        return fm.edLink->palette().color(QPalette::Active, QPalette::WindowText);
    };
    QCOMPARE(colour(), QColor(48, 48, 48));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The enter and leave events are sent by hand, so the test needs neither a shown window nor a
    // real pointer.
    QApplication::sendEvent(fm.edLink, &enter);
    QCOMPARE(colour(), QColor(255, 0, 0));
    QVERIFY(fm.edLink->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(fm.edLink, &leave);
    QCOMPARE(colour(), QColor(48, 48, 48));
    QVERIFY(!fm.edLink->font().underline());
}

void ChromeTest::hintWindowShortStatusLineLong() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    // The program's one hint module feeds both the hint window and the
    // status line.
    THints* hints = THints::application();
    // This object is shared by the whole application, so the setting is switched off again at the
    // end of the test.
    hints->setHintWindowEnabled(true);
    TFlatHint& hint = *hints->flatHint();
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    QTest::mouseMove(fm.btnCheck);
    // One control carries two texts: the status line gets "Check the number" while the hint window
    // shows the short "Go". Both arrive some time after the pointer moves, hence the waits.
    QTRY_COMPARE_WITH_TIMEOUT(fm.labHint->text(), QStringLiteral("Check the number"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(hint.window()->isVisible(), kWaitMs);
    QCOMPARE(hint.window()->text(), QStringLiteral("Go"));
    // Moving on to the label must make the hint window go away.
    QTest::mouseMove(fm.labType);
    QTRY_VERIFY_WITH_TIMEOUT(!hint.window()->isVisible(), kWaitMs);
    hints->setHintWindowEnabled(false);
}

void ChromeTest::aboutWindowChrome() {
    TAppTestEnv env;
    TWindows w(env);
    TfmAbout& about = w.fmAbout;
    VerifyWindowChrome(about, {213, 197});
    const auto* back = about.findChild<QLabel*>(QStringLiteral("Image"));
    QVERIFY(back);
    // As in the main window, the picture is larger than the window, here by 2 columns and 3 rows.
    QCOMPARE(back->pixmap().size(), QSize(215, 200));
    QCOMPARE(about.btnClose->geometry(), QRect(177, 10, 20, 20));
    // The area covers x 0 to 174 and y 0 to 34, so it ends before the close button at x 177. Of
    // the two points below, (100, 20) lies inside it and (187, 20) is the middle of the button.
    QCOMPARE(about.CaptionRegion->area(), QRegion(0, 0, 175, 35));
    QCOMPARE(HitAt(about, QPoint(100, 20)), QStringLiteral("caption"));
    QCOMPARE(HitAt(about, QPoint(187, 20)), QStringLiteral("btnClose"));

    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about, kWaitMs));
    // No menu of the program on the About window's caption area.
    MouseAt(about, QTest::MouseClick, Qt::RightButton, {100, 20});
    // A menu would open from the click or from what it posted.
    QCoreApplication::processEvents();
    // The first check covers a popup of any kind, the second the main window's own menu.
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!w.fm.Menu->isVisible());

    // The spy records only what is emitted after it is made, so it must come before the click. A
    // count of 1 also rules out a second signal for the same closing.
    QSignalSpy closed(&about, &TfmAbout::closed);
    QTest::mouseClick(about.btnClose, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!about.isVisible());
    QCOMPARE(closed.count(), 1);
}

// The macro supplies main(), which creates the application object and runs the slots. The class is
// declared in a source file, so its generated meta-object code is included right after.
QTEST_MAIN(ChromeTest)
#include "chrome_test.moc"
