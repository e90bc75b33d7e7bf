// The chrome's widgets on the offscreen platform: caption areas, the rounded
// outline, bitmap buttons, hyperlink labels and hints.
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/flathint.h"
#include "chrome/hints.h"
#include "chrome/internetlink.h"
#include "chrome/jetbutton.h"
#include "chrome/uCustomGlueForm.h"
#include "tests/waits.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Delivers one synthetic mouse event synchronously, so a check on the next line already sees its
// effect. The global position is worked out from where target stands at that moment. Buttons is
// the state after the event, so a left release names Qt::LeftButton as button and Qt::NoButton as
// buttons.
void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// A stand-in for the main window: its size, its caption areas, the menu
// button and the minimise button where the program has them.
class MainLike : public TCustomGlueForm {
  public:
    // Child order matters here. Qt stacks a new child above its older siblings, so the caption,
    // created last, wins where areas meet. The menu button covers x 88 to 110 and the caption's
    // second rectangle starts at x 110, so that shared column belongs to the caption.
    MainLike() {
        setObjectName(QStringLiteral("fm"));
        // Also gives the window the mask that captionHitTest reads: a point the outline cuts away,
        // such as (1, 1), has no child under it.
        chrome::applyWindowChrome(this, {416, 252});
        back = chrome::addBackgroundPicture(this, QStringLiteral(":/chrome/main_back.png"),
                                            QStringLiteral("imgBack"));
        menu = new QMenu(this);
        menu->addAction(QStringLiteral("Exit"));
        btnMenu = new QToolButton(this);
        btnMenu->setGeometry(88, 6, 23, 22);
        // A 20 x 20 button at (360, 8) takes x 360 to 379 and y 8 to 27. Window point (370, 18) is
        // therefore its own (10, 10), on the face, and (360, 8) is its cut-away corner.
        btnMin = TJetButton::fromResources(QStringLiteral("min"), this);
        btnMin->move(360, 8);
        // The two rectangles do not overlap, so combining them with X equals adding them. The gap
        // from x 84 to 109 leaves the menu button reachable.
        caption =
            new TCaptionRegion(this, QStringLiteral("R0,0,84,40\r\nX\r\nR110,0,350,40"), menu);
    }
    QLabel* back;
    QMenu* menu;
    QToolButton* btnMenu;
    TJetButton* btnMin;
    TCaptionRegion* caption;
};

// Records the links handed to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public slots:
    // Has to be a slot taking a QUrl, because QDesktopServices calls its handler by name through
    // the meta-object.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

// QTest runs the private slots in order and calls a slot with a _data partner once for each row.
// The slots build their own widgets; what they set on the application or the desktop services they
// take down again themselves.
class ChromeWidgetsTest : public QObject {
    Q_OBJECT
  private slots:
    void regionParser_data();
    void regionParser();
    void captionHitTest_data();
    void captionHitTest();
    void captionDragMovesWindow();
    void captionRightClickOpensMenu();
    void captionWithoutMenuOpensNothing();
    void roundOutlineCorners();
    void jetButtonTransparentCorner();
    void jetButtonClickOnFace();
    void internetLinkHoverAndClick();
    void hintShowsTheToolTip();
    void artwork();
};

void ChromeWidgetsTest::regionParser_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    // The first square covers 0 to 9 and the second 5 to 14 in both directions. X keeps what lies
    // in exactly one of them, so (7, 7), which is in both, drops out.
    const QString overlap = QStringLiteral("R0,0,10,10\r\nX\r\nR5,5,15,15");
    QTest::newRow("xor first only") << overlap << QPoint(2, 2) << true;
    QTest::newRow("xor overlap cut out") << overlap << QPoint(7, 7) << false;
    QTest::newRow("xor second only") << overlap << QPoint(12, 12) << true;
    // The last two numbers are the right and bottom edges, not a width and height, and they are
    // exclusive: 0 to 84 holds columns 0 to 83.
    QTest::newRow("right edge excluded") << QStringLiteral("R0,0,84,40") << QPoint(84, 5) << false;
    QTest::newRow("last column included") << QStringLiteral("R0,0,84,40") << QPoint(83, 39) << true;
    QTest::newRow("bottom edge excluded") << QStringLiteral("R0,0,84,40") << QPoint(5, 40) << false;
    // The same two squares without the X line are united, so the shared point (7, 7) stays in.
    // This row also shows that a bare line feed separates the shapes as well as a carriage return
    // and line feed.
    QTest::newRow("without X shapes add")
        << QStringLiteral("R0,0,10,10\nR5,5,15,15") << QPoint(7, 7) << true;
    QTest::newRow("spaces allowed") << QStringLiteral("R 0, 0, 175, 35") << QPoint(174, 34) << true;
}

void ChromeWidgetsTest::regionParser() {
    QFETCH(QString, text);
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    const std::optional<QRegion> region = TCaptionRegion::parseRegion(text);
    // QVERIFY leaves the test when the text did not parse, so the optional is not dereferenced
    // while empty.
    QVERIFY(region.has_value());
    QCOMPARE(region->contains(point), inside);
    // Malformed text gives no region at all, not an empty one: here three numbers in place of
    // four, and below a shape letter other than R. Neither check depends on the row.
    QVERIFY(!TCaptionRegion::parseRegion(QStringLiteral("R0,0,10")).has_value());
    QVERIFY(!TCaptionRegion::parseRegion(QStringLiteral("E0,0,10,10")).has_value());
}

// The points are in window coordinates, and most rows sit on either side of an edge. The grip's
// rectangle ends at y 40, so row 39 is caption and row 40 is background; x 355 lies between the
// caption's end at 350 and the minimise button at 360.
void ChromeWidgetsTest::captionHitTest_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("receiver");
    QTest::newRow("title") << QPoint(50, 20) << QStringLiteral("caption");
    QTest::newRow("menu button") << QPoint(95, 15) << QStringLiteral("menu");
    QTest::newRow("menu button's last column") << QPoint(110, 15) << QStringLiteral("caption");
    QTest::newRow("grip") << QPoint(200, 39) << QStringLiteral("caption");
    QTest::newRow("below the grip") << QPoint(200, 40) << QStringLiteral("background");
    QTest::newRow("between grip and minimise") << QPoint(355, 20) << QStringLiteral("background");
    QTest::newRow("minimise face") << QPoint(370, 18) << QStringLiteral("min");
    QTest::newRow("minimise corner") << QPoint(360, 8) << QStringLiteral("background");
    QTest::newRow("outside the outline") << QPoint(1, 1) << QStringLiteral("none");
}

// The window is not shown. childAt works from geometry, stacking order and masks alone, so it
// tells which widget a real pointer would reach.
void ChromeWidgetsTest::captionHitTest() {
    QFETCH(QPoint, point);
    QFETCH(QString, receiver);
    MainLike fm;
    QWidget* hit = fm.childAt(point);
    // The null case stands before the class name because that last branch dereferences hit. The
    // class name is there so that a failure says which unexpected child was found.
    const QString got = hit == fm.caption   ? QStringLiteral("caption")
                        : hit == fm.btnMenu ? QStringLiteral("menu")
                        : hit == fm.btnMin  ? QStringLiteral("min")
                        : hit == fm.back    ? QStringLiteral("background")
                        : hit == nullptr    ? QStringLiteral("none")
                                            : hit->metaObject()->className();
    QCOMPARE(got, receiver);
    // The caption's own region is compared only inside the outline. Point (1, 1) lies in its first
    // rectangle although the window is cut away there, so the two answers need not agree.
    if (fm.mask().contains(point)) {
        QCOMPARE(fm.caption->containsPoint(point), receiver == QLatin1String("caption"));
    }
}

void ChromeWidgetsTest::captionDragMovesWindow() {
    MainLike fm;
    fm.setPosition(300, 300);
    fm.show();
    const QRect wa = QGuiApplication::primaryScreen()->availableGeometry();
    // Read after show, so that later offsets count from where the window really stands.
    const QPoint start = fm.geometry().topLeft();
    // The point is in caption coordinates, while the press position below is taken from the same
    // point in window coordinates. They agree only as long as the caption's origin is the window's
    // origin.
    sendMouse(fm.caption, QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(fm.isCaptionDragging());
    QVERIFY(fm.MovingLeft && fm.MovingRight && fm.MovingTop && fm.MovingBottom);
    // Events carry global positions; the window moves as the pointer does.
    const QPoint pressGlobal = fm.mapToGlobal(QPoint(50, 20));
    // Takes a global point and maps it back on each call, since the window has moved under the
    // pointer after the previous one. As Qt does for real moves, no button is named as the cause
    // and the held one appears only in the button state.
    auto moveTo = [&](QPoint global) {
        QMouseEvent e(QEvent::MouseMove, QPointF(fm.caption->mapFromGlobal(global)),
                      QPointF(global), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fm.caption, &e);
    };
    moveTo(pressGlobal + QPoint(40, 30));
    // The window shifts by exactly the pointer's offset from the press: from (300, 300) it goes to
    // (340, 330).
    QCOMPARE(fm.geometry().topLeft(), start + QPoint(40, 30));
    // Within 4 pixels of the work area's left edge: it lands on it.
    moveTo(pressGlobal + QPoint(wa.left() + 4 - start.x(), 0));
    // The offset counts from the press, not from the previous move. With the work area starting at
    // 0 and the window at 300 it is -296, which would put the left edge at 4; it is pulled to 0.
    QCOMPARE(fm.geometry().left(), wa.left());
    sendMouse(fm.caption, QEvent::MouseButtonRelease, fm.caption->mapFromGlobal(QCursor::pos()),
              Qt::LeftButton, Qt::NoButton);
    QVERIFY(!fm.isCaptionDragging());
}

void ChromeWidgetsTest::captionRightClickOpensMenu() {
    MainLike fm;
    fm.setPosition(300, 300);
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    sendMouse(fm.caption, QEvent::MouseButtonPress, {200, 20}, Qt::RightButton, Qt::RightButton);
    // Polled because the menu need not be open yet when the press returns.
    QTRY_VERIFY_WITH_TIMEOUT(fm.menu->isVisible(), kWaitMs);
    // The menu opens at the pressed point, in global coordinates, not at the menu button.
    QCOMPARE(fm.menu->pos(), fm.mapToGlobal(QPoint(200, 20)));
    fm.menu->hide();
}

void ChromeWidgetsTest::captionWithoutMenuOpensNothing() {
    TCustomGlueForm about;
    about.setObjectName(QStringLiteral("fmAbout"));
    about.setFixedSize(213, 197);
    // No menu is passed, which is the case under test; the region still has to catch the pointer.
    auto* caption = new TCaptionRegion(&about, QStringLiteral("R0,0,175,35"));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about, kWaitMs));
    // (174, 34) is the last pixel inside the exclusive edges 175 and 35. One column further right
    // the form has no other child, so childAt gives null.
    QCOMPARE(about.childAt(174, 34), caption);
    QCOMPARE(about.childAt(175, 10), nullptr);
    sendMouse(caption, QEvent::MouseButtonPress, {100, 20}, Qt::RightButton, Qt::RightButton);
    // A menu would open from the press or from what it posted.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void ChromeWidgetsTest::roundOutlineCorners() {
    QWidget w;
    w.setFixedSize(416, 252);
    chrome::applyRoundOutline(&w);
    const QRegion mask = w.mask();
    // The corners of the bounding rectangle lie outside the 39 x 39 ellipses.
    for (const QPoint p : {QPoint(0, 0), QPoint(5, 2), QPoint(414, 0), QPoint(0, 250),
                           QPoint(414, 250), QPoint(415, 251)}) {
        QVERIFY2(!mask.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }
    // A corner ellipse has its centre at 19.5, 19.5 and a radius of 19.5. The middle of pixel (6,
    // 6) is about 18.4 away from it and so inside, while that of (5, 2) above is about 22 away and
    // so outside. (19, 0) and (0, 19) are where the arc touches the straight edges.
    for (const QPoint p : {QPoint(208, 126), QPoint(19, 0), QPoint(0, 19), QPoint(208, 0),
                           QPoint(0, 126), QPoint(6, 6), QPoint(414, 126), QPoint(208, 250)}) {
        QVERIFY2(mask.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }
    // The platform's rounded regions leave out the last column and row.
    QVERIFY(!mask.contains(QPoint(415, 126)));
    QVERIFY(!mask.contains(QPoint(208, 251)));
    // Symmetric: each row is cut equally on both sides.
    for (int y = 0; y < 251; ++y) {
        // The mask spans columns 0 to 414, so column x mirrors 414 - x; an uncut row runs from 0
        // to 414. The loop stops before row 251, which is empty: the bounding rectangle of an
        // empty region has left 0 and right -1 and would break the equation.
        const QRect row = (mask & QRect(0, y, 416, 1)).boundingRect();
        QCOMPARE(row.left(), 414 - row.right());
    }
}

void ChromeWidgetsTest::jetButtonTransparentCorner() {
    TJetButton* button = TJetButton::fromResources(QStringLiteral("close"));
    // The button is made without a parent, so nothing else deletes it.
    std::unique_ptr<TJetButton> owner(button);
    QCOMPARE(button->size(), QSize(20, 20));
    QSignalSpy clicks(button, &TJetButton::clicked);
    QVERIFY(!button->isOpaqueAt({0, 0}));
    QVERIFY(button->isOpaqueAt({10, 10}));
    // Outside the face the button is cut away, so the pointer reaches what
    // lies below it.
    QVERIFY(!button->mask().contains(QPoint(0, 0)));
    QVERIFY(button->mask().contains(QPoint(10, 10)));

    // Events sent straight to the button bypass the mask, which would keep a real pointer away
    // from this corner. That way the button's own test of the position is checked too.
    sendMouse(button, QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::NoButton);
    QVERIFY(!button->isOver());
    sendMouse(button, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!button->isDown());
    sendMouse(button, QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(clicks.count(), 0);
}

void ChromeWidgetsTest::jetButtonClickOnFace() {
    std::unique_ptr<TJetButton> button(TJetButton::fromResources(QStringLiteral("close")));
    QVERIFY(button->BitmapOver != button->BitmapUp);
    QVERIFY(button->BitmapDown != button->BitmapUp);
    QSignalSpy clicks(button.get(), &TJetButton::clicked);

    sendMouse(button.get(), QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
    QVERIFY(button->isOver());
    sendMouse(button.get(), QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(button->isDown());
    // Released one pixel away from the press: a click needs the face at both ends, not the same
    // point.
    sendMouse(button.get(), QEvent::MouseButtonRelease, {11, 9}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(clicks.count(), 1);

    // Pressed on the face, released over a white corner: no click.
    sendMouse(button.get(), QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    // The move carries the held left button, as in a real drag. Leaving the face lifts the button
    // at once, before the release.
    sendMouse(button.get(), QEvent::MouseMove, {0, 19}, Qt::NoButton, Qt::LeftButton);
    QVERIFY(!button->isDown());
    sendMouse(button.get(), QEvent::MouseButtonRelease, {0, 19}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(clicks.count(), 1);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button.get(), &leave);
    QVERIFY(!button->isOver());
}

void ChromeWidgetsTest::internetLinkHoverAndClick() {
    UrlCatcher catcher;
    // Links with this made-up scheme go to the catcher, so the test opens no browser.
    QDesktopServices::setUrlHandler(QStringLiteral("zintest"), &catcher, "open");
    TInternetLink link(QStringLiteral("GEPIR"), QStringLiteral("zintest://lookup/4006381333931"));
    link.resize(126, 13);
    // Names the active colour group outright, so the result does not depend on whether the label,
    // which is not shown here, counts as active.
    const auto textColour = [&] {
        return link.palette().color(QPalette::Active, QPalette::WindowText);
    };
    QCOMPARE(textColour(), QColor(48, 48, 48));
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);

    // Both events live on the stack and are sent several times; sendEvent does not take ownership
    // of them.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&link, &enter);
    QCOMPARE(textColour(), QColor(255, 0, 0));
    QVERIFY(link.font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    QCOMPARE(textColour(), QColor(48, 48, 48));
    QVERIFY(!link.font().underline());

    // A font the program gives the label is kept: underlined under the
    // pointer, back as it was afterwards.
    QFont bold = link.font();
    // The copy is taken while the label is at rest and not underlined, so the font can be compared
    // whole after the pointer has left.
    bold.setBold(true);
    link.setFont(bold);
    QApplication::sendEvent(&link, &enter);
    QVERIFY(link.font().bold() && link.font().underline());
    QApplication::sendEvent(&link, &leave);
    QCOMPARE(link.font(), bold);

    QSignalSpy opened(&link, &TInternetLink::linkOpened);
    sendMouse(&link, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&link, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    // Comparing the whole list also proves that one click opens the link only once.
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("zintest://lookup/4006381333931"))});
    QCOMPARE(opened.count(), 1);

    // Disabled: no hover colour, and a click opens nothing.
    link.setEnabled(false);
    // Qt still delivers Enter to a disabled widget, so the label itself has to refuse the hover.
    QApplication::sendEvent(&link, &enter);
    QVERIFY(!link.isHot());
    QVERIFY(!link.font().underline());
    sendMouse(&link, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(catcher.urls.size(), 1);

    // The program's own shell path takes the link in place of the desktop's.
    static QStringList handed;
    link.setEnabled(true);
    // The list is static, so the lambda can fill it without a capture. It returns false to stand
    // for a link that could not be opened.
    link.Opener = [](const QString& l) {
        handed << l;
        return false;
    };
    sendMouse(&link, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&link, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(handed, QStringList{QStringLiteral("zintest://lookup/4006381333931")});
    QCOMPARE(catcher.urls.size(), 1);
    // The signal comes once per click even when opening fails; its second argument carries the
    // opener's result.
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened.last().at(1).toBool(), false);
    // The handler is registered for the whole process while the catcher is local to this test, so
    // it must go before the catcher does.
    QDesktopServices::unsetUrlHandler(QStringLiteral("zintest"));
}

void ChromeWidgetsTest::hintShowsTheToolTip() {
    THints hints;
    hints.setHintWindowEnabled(true);
    // Installed on the application, the hints see the events of all widgets, so w needs no
    // connection of its own.
    hints.install(qApp);
    TFlatHint& hint = *hints.flatHint();
    QWidget w;
    // The tooltip is shown as it stands; splitting a hint is the program's.
    w.setToolTip(QStringLiteral("Close"));
    w.resize(40, 20);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, kWaitMs));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&w, &enter);
    // The hint must not appear with the Enter event itself, only after a delay, hence the polling
    // that follows.
    QVERIFY(!hint.window()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(hint.window()->isVisible(), kWaitMs);
    QCOMPARE(hint.window()->text(), QStringLiteral("Close"));

    // The hint window: bold text on white, a black border, the strip colour.
    const QImage shot = hint.window()->grab().toImage();
    QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::black));
    // The hint window picks the side of its strip, so the test asks for it instead of assuming
    // one. In a window 60 pixels wide the columns compared are 2 and 57; the strip is one and
    // plain white the other.
    const bool left = hint.window()->stripOnLeft();
    QCOMPARE(shot.pixelColor(left ? shot.width() - 3 : 2, 2), QColor(Qt::white));
    const int stripX = left ? 2 : shot.width() - 3;
    QCOMPARE(shot.pixelColor(stripX, shot.height() - 2), chrome::kHintStripColor);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&w, &leave);
    QVERIFY(!hint.window()->isVisible());

    // A tooltip holding a bar is not cut.
    w.setToolTip(QStringLiteral("A|B"));
    QApplication::sendEvent(&w, &enter);
    QTRY_VERIFY_WITH_TIMEOUT(hint.window()->isVisible(), kWaitMs);
    QCOMPARE(hint.window()->text(), QStringLiteral("A|B"));
    QApplication::sendEvent(&w, &leave);
    // The filter sits on the application, which later tests share, so it is taken off while hints
    // still exists.
    qApp->removeEventFilter(&hints);
}

// The pictures carry what the windows' look relies on.
void ChromeWidgetsTest::artwork() {
    const QColor face(214, 211, 206);
    const QImage main(QStringLiteral(":/chrome/main_back.png"));
    QCOMPARE(main.size(), QSize(471, 333));
    // colorCount is 0 for a picture without a colour table, so this requires an indexed picture of
    // at most 256 colours.
    QVERIFY(main.colorCount() > 0 && main.colorCount() <= 256);
    QCOMPARE(main.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(main.pixelColor(464, 100), QColor(Qt::white));
    QCOMPARE(main.pixelColor(200, 150), face);
    // The grip: alternating lines from x 115 to 397, y 8 to 26.
    for (const int x : {115, 256, 397}) {
        // The lines are two rows apart starting at row 8, so even rows are dark and odd ones show
        // the face. Row 26 is the tenth and last line.
        QCOMPARE(main.pixelColor(x, 8), QColor(121, 121, 121));
        QCOMPARE(main.pixelColor(x, 9), face);
        QCOMPARE(main.pixelColor(x, 26), QColor(121, 121, 121));
    }
    // One pixel beyond the grip to the left, to the right and below must be plain face, which
    // fixes its extent exactly.
    QCOMPARE(main.pixelColor(114, 8), face);
    QCOMPARE(main.pixelColor(398, 8), face);
    QCOMPARE(main.pixelColor(256, 27), face);
    // The rule at y 30 from x 17 to 448 and the groove below it.
    QCOMPARE(main.pixelColor(17, 30), QColor(8, 8, 8));
    QCOMPARE(main.pixelColor(448, 30), QColor(8, 8, 8));
    QCOMPARE(main.pixelColor(16, 30), face);
    QCOMPARE(main.pixelColor(449, 30), face);
    QVERIFY(main.pixelColor(200, 33).lightness() < face.lightness());
    QCOMPARE(main.pixelColor(200, 42), face);
    // The title: dark pixels only within x 0 to 83 of the title band.
    int titlePixels = 0;
    // The band stops above y 30 because the rule there is far darker than the limit and would
    // count as title from x 17 on. It stops before x 115, where the grip begins.
    for (int y = 4; y < 30; ++y) {
        for (int x = 0; x < 115; ++x) {
            if (main.pixelColor(x, y).lightness() < 80) {
                // Column 83 is also the last one of the caption's first rectangle, so the whole
                // title can be dragged.
                QVERIFY2(x <= 83, qPrintable(QStringLiteral("title pixel at %1,%2").arg(x).arg(y)));
                ++titlePixels;
            }
        }
    }
    // Without this a picture with no title at all would pass, since the loop only objects to dark
    // pixels in the wrong place.
    QVERIFY(titlePixels > 50);
    // The shadow along the right and bottom edges of the outline.
    QVERIFY(main.pixelColor(458, 126).lightness() < 100);
    QVERIFY(main.pixelColor(208, 323).lightness() < 100);

    const QImage about(QStringLiteral(":/chrome/about_back.png"));
    QCOMPARE(about.size(), QSize(215, 200));
    QCOMPARE(about.pixelColor(100, 100), face);
    QCOMPARE(about.pixelColor(0, 0), QColor(Qt::white));

    for (const QString& name : {QStringLiteral("min"), QStringLiteral("close")}) {
        const QImage up(QStringLiteral(":/chrome/%1_up.png").arg(name));
        const QImage over(QStringLiteral(":/chrome/%1_over.png").arg(name));
        const QImage down(QStringLiteral(":/chrome/%1_down.png").arg(name));
        for (const QImage* img : {&up, &over, &down}) {
            QCOMPARE(img->size(), QSize(20, 20));
            QCOMPARE(img->depth(), 32);
            // With no alpha channel the file itself holds no transparency. Its corners are plain
            // white, and jetButtonTransparentCorner expects such a corner to be cut away.
            QVERIFY(!img->hasAlphaChannel());
            for (const QPoint corner :
                 {QPoint(0, 0), QPoint(19, 0), QPoint(0, 19), QPoint(19, 19)}) {
                QCOMPARE(img->pixelColor(corner), QColor(Qt::white));
            }
        }
        // Over is a slightly darker face; down is shaded the other way.
        // (5, 4) and (14, 15) lie on the face, off the dash and the cross.
        QVERIFY(over.pixelColor(5, 4).lightness() < up.pixelColor(5, 4).lightness());
        QVERIFY(over.pixelColor(14, 15).lightness() < up.pixelColor(14, 15).lightness());
        QVERIFY(down.pixelColor(5, 4).lightness() < up.pixelColor(5, 4).lightness());
        QVERIFY(down.pixelColor(14, 15).lightness() > up.pixelColor(14, 15).lightness());
        // The mark: the dash or the cross in the middle.
        QVERIFY(up.pixelColor(name == QLatin1String("min") ? 9 : 7,
                              name == QLatin1String("min") ? 12 : 6)
                    .lightness() < 40);
    }
    for (const char* glyph : {"tick", "diskette", "printer", "menu"}) {
        const QImage img(QStringLiteral(":/chrome/%1.png").arg(QLatin1String(glyph)));
        // A picture that fails to load has size 0 x 0, so this also catches a missing resource.
        QCOMPARE(img.size(), QSize(22, 22));
    }
}

// Written out in place of QTEST_MAIN because of the order: scaling has to be settled before the
// QApplication is constructed, as Qt reads its scaling settings then, and the look needs the
// finished application. The tests compare exact pixels, so a scale factor would upset them.
int main(int argc, char** argv) {
    chrome::disableScaling();
    QApplication app(argc, argv);
    chrome::installFlatLook(app);
    ChromeWidgetsTest test;
    // qExec returns 0 only when no test failed, and that becomes the exit code the test runner
    // sees.
    return QTest::qExec(&test, argc, argv);
}

#include "chrome_widgets_test.moc"
