// Hints: the short and long forms, where SetHint puts them, the
// application's current hint following the pointer and the menus, and the
// show-hint hook in front of the hint window.
#include "chrome/hints.h"
#include "tests/waits.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Tests hint texts and the tracking of the current hint. The first two tests call the hint
// functions directly. The others install a local THints on qApp, build a HintedWindow and drive it
// with events, then read currentHint and, where the number of changes matters, count hintChanged
// signals. Events sent by send arrive before it returns, so their result can often be compared at
// once, while real pointer moves and delayed changes are polled for up to kWaitMs.
class HintsTest : public QObject {
    Q_OBJECT
  private slots:
    void shortAndLong_data();
    void shortAndLong();
    void setHintOnWidgetAndAction();
    void trackerFollowsEnterAndLeave();
    void trackerFollowsTheRealPointer();
    void trackerFollowsTheMenu();
    void showHintHookDecidesWhileItsOwnerLives();
};

// The column names and types must match the QFETCH lines in shortAndLong, which runs once for each
// row.
void HintsTest::shortAndLong_data() {
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shortForm");
    QTest::addColumn<QString>("longForm");
    QTest::newRow("both") << "Check|Check the number now"
                          << "Check"
                          << "Check the number now";
    // Without a bar the whole text serves as both forms, so neither is empty.
    QTest::newRow("no bar") << "Save the picture"
                            << "Save the picture"
                            << "Save the picture";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("short only") << "Close|"
                                << "Close"
                                << "";
    QTest::newRow("long only") << "|Only in the status line"
                               << ""
                               << "Only in the status line";
    // Only the first bar splits: "a|b|c" gives "a" and keeps "b|c" with its bar.
    QTest::newRow("second bar belongs to the long form") << "a|b|c"
                                                         << "a"
                                                         << "b|c";
}

void HintsTest::shortAndLong() {
    QFETCH(QString, hint);
    QFETCH(QString, shortForm);
    QFETCH(QString, longForm);
    QCOMPARE(shortHint(hint), shortForm);
    QCOMPARE(longHint(hint), longForm);
    // The tool tip is the short form in every row. For "|Only in the status line" it is therefore
    // empty and does not fall back to the long form.
    QCOMPARE(hintToolTip(hint), shortForm);
}

void HintsTest::setHintOnWidgetAndAction() {
    QPushButton button;
    setHint(&button, QStringLiteral("Check|Check the number now"));
    QCOMPARE(hint(&button), QStringLiteral("Check|Check the number now"));
    QCOMPARE(button.toolTip(), QStringLiteral("Check"));
    QCOMPARE(button.statusTip(), QStringLiteral("Check the number now"));

    QAction action(QStringLiteral("&Help"));
    setHint(&action, QStringLiteral("Help|Open the user guide"));
    QCOMPARE(hint(&action), QStringLiteral("Help|Open the user guide"));
    QCOMPARE(action.toolTip(), QStringLiteral("Help"));
    QCOMPARE(action.statusTip(), QStringLiteral("Open the user guide"));

    // A new language replaces the hint whole.
    setHint(&button, QStringLiteral("Prüfen"));
    QCOMPARE(button.toolTip(), QStringLiteral("Prüfen"));
    // The long form of the earlier hint, "Check the number now", must not survive when the new
    // hint has no bar.
    QCOMPARE(button.statusTip(), QStringLiteral("Prüfen"));
}

namespace {

// A window with a hinted panel holding a hinted button and a label without a
// hint, and a hinted button outside the panel.
struct HintedWindow {
    // Must stay the first member: members are initialised in this order, and those below take
    // window or panel as their parent. As a value it also deletes its child widgets when the
    // struct goes.
    QWidget window;
    QWidget* panel = new QWidget(&window);
    QPushButton* check = new QPushButton(QStringLiteral("Check"), panel);
    QLabel* caption = new QLabel(QStringLiteral("Number"), panel);
    QPushButton* save = new QPushButton(QStringLiteral("Save"), &window);

    HintedWindow() {
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->addWidget(check);
        panelLayout->addWidget(caption);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        layout->addWidget(save);
        setHint(panel, QStringLiteral("Panel|The check panel"));
        setHint(check, QStringLiteral("Check|Check the number"));
        setHint(save, QStringLiteral("Save|Save the picture"));
        window.resize(200, 200);
    }
};

// Delivers one event to w synchronously, so the event can live on the stack. An Enter has to be a
// QEnterEvent carrying the pointer's position in widget, window and screen coordinates; other
// types need no more than a plain QEvent.
void send(QWidget* w, QEvent::Type type) {
    if (type == QEvent::Enter) {
        QEnterEvent e(QPointF(1, 1), w->mapTo(w->window(), QPointF(1, 1)),
                      w->mapToGlobal(QPointF(1, 1)));
        QCoreApplication::sendEvent(w, &e);
    } else {
        QEvent e(type);
        QCoreApplication::sendEvent(w, &e);
    }
}

} // namespace

void HintsTest::trackerFollowsEnterAndLeave() {
    THints tracker;
    tracker.install(qApp);
    QSignalSpy changed(&tracker, &THints::hintChanged);
    HintedWindow w;
    QCOMPARE(tracker.currentHint(), QString());

    send(w.check, QEvent::Enter);
    QCOMPARE(tracker.currentHint(), QStringLiteral("Check|Check the number"));
    QCOMPARE(changed.count(), 1);

    // Over a label without a hint the panel's hint holds.
    send(w.check, QEvent::Leave);
    send(w.caption, QEvent::Enter);
    QCOMPARE(tracker.currentHint(), QStringLiteral("Panel|The check panel"));
    // Runs whatever the Leave may have put off; the panel's hint must still stand afterwards, with
    // two changes in all.
    QCoreApplication::processEvents();
    QCOMPARE(tracker.currentHint(), QStringLiteral("Panel|The check panel"));
    QCOMPARE(changed.count(), 2);

    // Moving on to a sibling reports the sibling once, with no step between.
    send(w.caption, QEvent::Leave);
    send(w.panel, QEvent::Leave);
    send(w.save, QEvent::Enter);
    QCoreApplication::processEvents();
    QCOMPARE(tracker.currentHint(), QStringLiteral("Save|Save the picture"));
    // Two Leaves and one Enter add a single change, from 2 to 3. A passing empty hint would have
    // made it 4.
    QCOMPARE(changed.count(), 3);

    // Leaving a child for its parent, which gets no Enter of its own.
    send(w.save, QEvent::Leave);
    // The hint may be cleared with a delay after a Leave, so this waits. Becoming empty counts as
    // a change too.
    QTRY_COMPARE_WITH_TIMEOUT(tracker.currentHint(), QString(), kWaitMs);
    QCOMPARE(changed.count(), 4);

    // The same hint again is no change.
    send(w.save, QEvent::Enter);
    send(w.save, QEvent::Enter);
    QCOMPARE(changed.count(), 5);
}

void HintsTest::trackerFollowsTheRealPointer() {
    THints tracker;
    tracker.install(qApp);
    HintedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window, kWaitMs));

    // geometry() is relative to the parent widget. The button lies in the panel, so the panel's
    // position is added to get window coordinates; save is a direct child of the window and needs
    // no such offset.
    QTest::mouseMove(&w.window, w.check->geometry().center() + w.panel->pos());
    QTRY_COMPARE_WITH_TIMEOUT(tracker.currentHint(), QStringLiteral("Check|Check the number"),
                              kWaitMs);
    QTest::mouseMove(&w.window, w.save->geometry().center());
    QTRY_COMPARE_WITH_TIMEOUT(tracker.currentHint(), QStringLiteral("Save|Save the picture"),
                              kWaitMs);
    QTest::mouseMove(&w.window, w.caption->geometry().center() + w.panel->pos());
    QTRY_COMPARE_WITH_TIMEOUT(tracker.currentHint(), QStringLiteral("Panel|The check panel"),
                              kWaitMs);
}

void HintsTest::trackerFollowsTheMenu() {
    THints tracker;
    tracker.install(qApp);
    HintedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window, kWaitMs));
    // Gives the tracker a widget's hint first, so that the menu has something to replace.
    send(w.save, QEvent::Enter);
    QCOMPARE(tracker.currentHint(), QStringLiteral("Save|Save the picture"));

    QMenu menu(&w.window);
    QAction* about = menu.addAction(QStringLiteral("&About..."));
    QAction* plain = menu.addAction(QStringLiteral("&Options..."));
    QMenu* languages = menu.addMenu(QStringLiteral("&Language"));
    QAction* english = languages->addAction(QStringLiteral("English"));
    setHint(about, QStringLiteral("About|About this program"));
    // A submenu appears in its parent menu as its menuAction, so that action carries the hint.
    setHint(languages->menuAction(), QStringLiteral("Language|Choose a language"));
    setHint(english, QStringLiteral("English|Use English"));

    menu.popup(w.window.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu, kWaitMs));
    // Created once the menu is open, so changes caused by opening it are not counted.
    QSignalSpy changed(&tracker, &THints::hintChanged);

    menu.setActiveAction(about);
    QCOMPARE(tracker.currentHint(), QStringLiteral("About|About this program"));
    menu.setActiveAction(plain);
    // An action without a hint empties the current one: neither the previous action's hint nor the
    // button's is kept.
    QCOMPARE(tracker.currentHint(), QString());
    menu.setActiveAction(languages->menuAction());
    QCOMPARE(tracker.currentHint(), QStringLiteral("Language|Choose a language"));
    languages->popup(menu.mapToGlobal(QPoint(menu.width(), 0)));
    QVERIFY(QTest::qWaitForWindowExposed(languages, kWaitMs));
    languages->setActiveAction(english);
    QCOMPARE(tracker.currentHint(), QStringLiteral("English|Use English"));
    // About, empty, Language and English make four; opening the submenu adds none.
    QCOMPARE(changed.count(), 4);

    // Once the menus are closed the widget under the pointer speaks again.
    languages->close();
    menu.close();
    // Rules out only the menu's last hint, as what lies under the pointer is not settled until the
    // move below.
    QTRY_VERIFY_WITH_TIMEOUT(!tracker.currentHint().startsWith(QStringLiteral("English")), kWaitMs);
    QTest::mouseMove(&w.window, w.save->geometry().center());
    QTRY_COMPARE_WITH_TIMEOUT(tracker.currentHint(), QStringLiteral("Save|Save the picture"),
                              kWaitMs);
}

void HintsTest::showHintHookDecidesWhileItsOwnerLives() {
    THints hints;
    hints.install(qApp);
    hints.setHintWindowEnabled(true);
    HintedWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window, kWaitMs));
    QStringList asked;
    auto owner = std::make_unique<QObject>();
    // The lambda holds a reference to asked. The owner is declared after asked and so destroyed
    // before it, even if a check returns early, which ends the hook in time.
    hints.setShowHintHook(owner.get(), [&asked](const QString& hint) {
        asked << hint;
        return false;
    });
    send(w.save, QEvent::Enter);
    // The hook is asked just before the hint would show, and its answer
    // holds: by the time it was asked the window stayed hidden.
    QTRY_COMPARE_WITH_TIMEOUT(asked, QStringList{QStringLiteral("Save")}, kWaitMs);
    QCoreApplication::processEvents();
    QVERIFY(!hints.flatHint()->window()->isVisible());
    // The status line's hint does not depend on the hook.
    QCOMPARE(hints.currentHint(), QStringLiteral("Save|Save the picture"));
    send(w.save, QEvent::Leave);

    // Without its owner the hook is no longer asked and the hint shows.
    owner.reset();
    send(w.check, QEvent::Enter);
    QTRY_VERIFY_WITH_TIMEOUT(hints.flatHint()->window()->isVisible(), kWaitMs);
    QCOMPARE(hints.flatHint()->window()->text(), QStringLiteral("Check"));
    // Still one entry: the hint for check appeared without a question to the hook.
    QCOMPARE(asked.size(), 1);
    send(w.check, QEvent::Leave);
    // Locals are destroyed in reverse order, so w goes before hints. Taking the filter off first
    // keeps events of the closing window from reaching hints.
    qApp->removeEventFilter(&hints);
}

// Creates the QApplication that qApp refers to in the tests, then runs the private slots.
QTEST_MAIN(HintsTest)
#include "hints_test.moc"
