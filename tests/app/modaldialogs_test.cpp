// One dialog at a time: while a dialog of the main window is open, what
// opens another (menu items, buttons, keys) is disabled, and using it opens
// nothing; once the dialog closes, all of it works again.
#include "tests/app/apptestenv.h"

#include "app/platform/maskedit.h"
#include "tests/waits.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QShortcut>

namespace {

// The program's modal windows that are open now.
QList<QWidget*> OpenModalWindows() {
    QList<QWidget*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isModal())
            open << window;
    return open;
}

void CloseLater(QWidget* window) {
    if (qobject_cast<QDialog*>(window))
        QMetaObject::invokeMethod(window, "reject", Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
}

// Every way the window offers to open a dialog, used at once as a user
// repeating clicks and keys quickly would.
void UseEveryOpener(Tfm& fm) {
    for (QAction* action :
         {fm.mnOpenPicture, fm.mnCheckList, fm.mnExportForPrint, fm.mnPrinterSetup, fm.mnAbout})
        QMetaObject::invokeMethod(action, "trigger", Qt::QueuedConnection);
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(fm.btnSave), static_cast<QAbstractButton*>(fm.btnPrint),
          static_cast<QAbstractButton*>(fm.btnSaveProduct)})
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

} // namespace

class ModalDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void oneDialogAtATime_data();
    void oneDialogAtATime();
};

void ModalDialogsTest::oneDialogAtATime_data() {
    QTest::addColumn<QString>("first");
    QTest::newRow("open picture") << QStringLiteral("mnOpenPicture");
    QTest::newRow("check a list") << QStringLiteral("mnCheckList");
    QTest::newRow("export for print") << QStringLiteral("mnExportForPrint");
    QTest::newRow("about") << QStringLiteral("mnAbout");
    QTest::newRow("save picture") << QStringLiteral("btnSave");
}

void ModalDialogsTest::oneDialogAtATime() {
    QFETCH(QString, first);
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    fm.cbType->setCurrentIndex(btAutodetect);
    fm.cbTypeChange();
    fm.edNumber->setValue(QStringLiteral("5449000000996"));
    fm.btnCheckClick();
    QVERIFY(!fm.Image.empty());

    // Watches the program's modal windows: once the first is up, every
    // opener is used; then everything open is closed, the last dialog
    // first.
    enum class TStep { WaitForFirst, Used, Closing, Done } step = TStep::WaitForFirst;
    int mostOpen = 0;
    QList<QObject*> enabledWhileOpen;
    // What opens a dialog or a message box: these and the menu itself, by
    // its button and its keys, the language items, and the paste key,
    // which reads a pasted picture.
    QList<QObject*> openers = {fm.mnOpenPicture,  fm.mnCheckList,   fm.mnExportForPrint,
                               fm.mnPrinterSetup, fm.mnAbout,       fm.btnSave,
                               fm.btnPrint,       fm.btnSaveProduct};
    openers << fm.btnMenu << fm.findChild<QAction*>(QStringLiteral("actMenuKey"))
            << fm.mnLanguage->menuAction();
    for (QShortcut* shortcut : fm.findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(QKeySequence::Paste))
            openers << shortcut;
    QVERIFY(!openers.contains(nullptr));
    QCOMPARE(openers.size(), 12);
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, [&] {
        const QList<QWidget*> open = OpenModalWindows();
        mostOpen = std::max(mostOpen, int(open.size()));
        switch (step) {
        case TStep::WaitForFirst:
            if (open.isEmpty())
                return;
            for (QObject* opener : openers)
                if (opener->property("enabled").toBool())
                    enabledWhileOpen << opener;
            UseEveryOpener(fm);
            // Runs after the uses, in whatever dialog they opened.
            QMetaObject::invokeMethod(
                &fm, [&] { step = TStep::Closing; }, Qt::QueuedConnection);
            step = TStep::Used;
            return;
        case TStep::Used:
            return;
        case TStep::Closing:
            if (open.isEmpty()) {
                step = TStep::Done;
                return;
            }
            if (QWidget* top = QApplication::activeModalWidget())
                CloseLater(top);
            else
                CloseLater(open.constLast());
            return;
        case TStep::Done:
            return;
        }
    });
    watch.start();
    QObject* firstOpener = fm.findChild<QObject*>(first);
    QVERIFY(firstOpener);
    if (auto* action = qobject_cast<QAction*>(firstOpener))
        QMetaObject::invokeMethod(action, "trigger", Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(firstOpener, "click", Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(step == TStep::Done, kWaitMs);
    watch.stop();

    QCOMPARE(mostOpen, 1);
    QCOMPARE(enabledWhileOpen, QList<QObject*>());
    // Closed, the dialog gives every opener back.
    for (QObject* opener : openers)
        QVERIFY2(opener->property("enabled").toBool(), qPrintable(opener->objectName()));
}

QTEST_MAIN(ModalDialogsTest)
#include "modaldialogs_test.moc"
