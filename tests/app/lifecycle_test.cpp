// The main window's life: settings read at creation and written at the
// end, the product store's failure at the end, the language and its menu,
// the tray, the popup menu and the status line.
#include "tests/app/apptestenv.h"

#include "app/helpwindow.h"
#include "app/mainlayout.h"
#include "app/platform/maskedit.h"
#include "chrome/hints.h"
#include "tests/waits.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

#include <fstream>

namespace {

// Handed to setTrayAvailability so that a test settles the question of a tray itself and its
// result does not hang on the desktop it runs under.
bool NoTray() {
    return false;
}
// The opposite answer, which lets the hide-into-the-tray steps and the balloon be tested even
// where the desktop has no tray.
bool TrayPresent() {
    return true;
}

// Finds the item by its exact text, case included, and returns null when no language file gave
// such an item. A test that uses the result at once relies on its environment holding that file.
QAction* LanguageItem(const Tfm& fm, const QString& name) {
    for (QAction* item : fm.LanguageItems)
        if (item->text() == name)
            return item;
    return nullptr;
}

} // namespace

// Each test builds its own TAppTestEnv and then its TWindows, in that order, because the window
// reads its settings and language files as it is created. A slot ending in _data supplies rows to
// the slot of the same name, which Qt Test runs once per row with a fresh environment. Calling
// FormDestroy by hand stands for the program's end and tells whether the values were written.
class LifecycleTest : public QObject {
    Q_OBJECT
  private slots:
    void firstRunDefaultsAndAllValuesWritten();
    void positionAdjustments_data();
    void positionAdjustments();
    void valuesReadAndWrittenBack();
    void upcENumberRoundTrip();
    void otherTypesKeepTheStoredNumber();
    void productStoreFailureKeepsTheSettings();
    void unreadableStoreKeepsTheSettingsOfTheRun();

    void languageChangeRelabelsAndKeepsTheType();
    void everyRelabelRowLabelsItsControl();
    void helpFollowsTheHelpFiles();
    void helpOpensTheWebGuideWithoutAHelpViewer();
    void languageFailureShowsTheBoxAndKeepsTheLanguage();
    void languageMenuMarksTheExactName();
    void languageFilesFromWindowsAreChosenAndRemembered();

    void minimiseWithoutATrayGoesToTheTaskbar();
    void minimiseIntoTheTrayShowsTheBalloonOnce();
    void menuOpensAtTheWindowCorner();
    void statusLineShowsTheLongHint();

    void windowsShowOnTheScreen_data();
    void windowsShowOnTheScreen();
    void helpShowsItsOwnWindowWithoutALauncher();
    void linkWithoutABrowserShowsTheAddress();
    void qtDialogsSpeakTheLanguage_data();
    void qtDialogsSpeakTheLanguage();
    void menuAcceleratorsAreUnique_data();
    void menuAcceleratorsAreUnique();
};

// Starts with no stored settings, so each value checked in the block is a default. The block ends
// the windows before the settings are read back, so the second half sees what FormDestroy wrote.
void LifecycleTest::firstRunDefaultsAndAllValuesWritten() {
    TAppTestEnv env;
    {
        TWindows w(env, QStringLiteral("English"));
        Tfm& fm = w.fm;
        QCOMPARE(fm.pos(), QPoint(180, 9));
        QCOMPARE(fm.CurrentLanguage, QStringLiteral("English"));
        QCOMPARE(fm.cbType->currentIndex(), 0);
        QCOMPARE(fm.SelectedType, 0);
        // The number offered on a first run is a complete EAN-13: the first twelve digits weigh 18
        // + 3 x 22 = 84, and the check digit 6 brings that to 90.
        QCOMPARE(fm.edNumber->value(), QStringLiteral("5449000000996"));
        QCOMPARE(fm.CheckCount, 0);
        QVERIFY(fm.mnUseTrayIcon->isChecked());
        // False means the balloon is still due; it turns true once the window has gone into the
        // tray with the balloon.
        QVERIFY(!fm.MinimizeNotify);
        QVERIFY(fm.SaveDialogInitialDir.isEmpty());
        QCOMPARE(fm.ModuleWidth, 1);
        QCOMPARE(fm.BarHeight, 50);
        QCOMPARE(fm.LastCheckType, 0);
        QVERIFY(fm.FormDestroy());
    }
    auto s = env.settings();
    const QStringList names = {"Left",     "Top",         "total",          "Type",      "number",
                               "Language", "UseTrayIcon", "MinimizeNotify", "InitialDir"};
    // Each value must come back as a string, numbers and switches included, so the comparisons
    // below expect texts such as "1" and "0".
    for (const QString& name : names) {
        QVERIFY2(s->contains(name), qPrintable(name));
        QCOMPARE(s->value(name).typeId(), QMetaType::QString);
    }
    QCOMPARE(s->value("Left").toString(), QStringLiteral("180"));
    QCOMPARE(s->value("Top").toString(), QStringLiteral("9"));
    QCOMPARE(s->value("number").toString(), QStringLiteral("5449000000996"));
    QCOMPARE(s->value("UseTrayIcon").toString(), QStringLiteral("1"));
    QCOMPARE(s->value("MinimizeNotify").toString(), QStringLiteral("0"));
    // Nothing was stored: a first run leaves no product store behind.
    QVERIFY(!QFile::exists(env.appFile(QStringLiteral("products.dat"))));
}

// Each row gives the two settings as stored text and the position the new window must have. A
// refused value gives way to the first-run place: 801,601 becomes 180,9, while 300,600 stands.
void LifecycleTest::positionAdjustments_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("at the bounds")
        << QStringLiteral("300") << QStringLiteral("600") << QPoint(300, 600);
    QTest::newRow("beyond the bounds")
        << QStringLiteral("801") << QStringLiteral("601") << QPoint(180, 9);
    // Being off the screen to the left is no reason to refuse a value at creation. Bringing the
    // window back is left to the moment it shows, which windowsShowOnTheScreen checks.
    QTest::newRow("negative left stands")
        << QStringLiteral("-40") << QStringLiteral("200") << QPoint(-40, 200);
    // A word and an empty text are both handled like a missing value and give the defaults, not
    // 0,0.
    QTest::newRow("not a number") << QStringLiteral("left") << QStringLiteral("") << QPoint(180, 9);
}

// The window is never shown here, since showing may move it onto the screen and hide what was read
// from the settings.
void LifecycleTest::positionAdjustments() {
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(QPoint, position);
    TAppTestEnv env;
    env.storeSettings({{"Left", left}, {"Top", top}});
    TWindows w(env);
    QCOMPARE(w.fm.pos(), position);
}

// Stores a value other than the default under each key, changes two of them through the window and
// reads all back. A key that is ignored on reading, or reset to its default on writing, shows up
// as a wrong value.
void LifecycleTest::valuesReadAndWrittenBack() {
    TAppTestEnv env;
    env.storeSettings({{"Left", "250"},
                       {"Top", "120"},
                       {"Language", "Test"},
                       {"Type", "1"},
                       {"number", "4006381333931"},
                       {"total", "41"},
                       {"UseTrayIcon", "2"},
                       {"MinimizeNotify", "1"},
                       {"InitialDir", env.dir.path()}});
    {
        TWindows w(env, QStringLiteral("Test"));
        Tfm& fm = w.fm;
        QCOMPARE(fm.CurrentLanguage, QStringLiteral("Test"));
        // The stored type is the index in the selector, so "1" selects EAN-13. The edit mask must
        // follow the type already at creation: thirteen places for thirteen digits.
        QCOMPARE(fm.cbType->currentIndex(), int(btEAN13));
        QCOMPARE(fm.edNumber->editMask(), QStringLiteral("9999999999999;1;_"));
        QCOMPARE(fm.CheckCount, 41);
        // The stored "2" counts as on, just as "1" does. Written back, the option is a plain "1"
        // or "0".
        QVERIFY(fm.mnUseTrayIcon->isChecked());
        QVERIFY(fm.MinimizeNotify);
        QCOMPARE(fm.SaveDialogInitialDir, env.dir.path());
        // One check raises the count from the stored 41 to the 42 expected in the settings below.
        fm.btnCheckClick();
        // Switching the option off takes effect at once: the icon goes now, and "0" is stored at
        // the end.
        fm.mnUseTrayIcon->trigger();
        QVERIFY(!fm.mnUseTrayIcon->isChecked());
        QVERIFY(!fm.TrayIcon->isVisible());
        QVERIFY(fm.FormDestroy());
    }
    auto s = env.settings();
    QCOMPARE(s->value("Left").toString(), QStringLiteral("250"));
    QCOMPARE(s->value("Top").toString(), QStringLiteral("120"));
    QCOMPARE(s->value("total").toString(), QStringLiteral("42"));
    QCOMPARE(s->value("Type").toString(), QStringLiteral("1"));
    QCOMPARE(s->value("Language").toString(), QStringLiteral("Test"));
    QCOMPARE(s->value("UseTrayIcon").toString(), QStringLiteral("0"));
    QCOMPARE(s->value("MinimizeNotify").toString(), QStringLiteral("1"));
    QCOMPARE(s->value("InitialDir").toString(), env.dir.path());
}

// The number must travel as text from the settings through the field and back. Passed through an
// integer, 01234565 would lose its leading zero and come back as 1234565.
void LifecycleTest::upcENumberRoundTrip() {
    TAppTestEnv env;
    env.storeSettings({{"Type", "4"}, {"number", "01234565"}});
    {
        TWindows w(env);
        Tfm& fm = w.fm;
        QCOMPARE(fm.SelectedType, int(btUPCE));
        QCOMPARE(fm.edNumber->value(), QStringLiteral("01234565"));
        // The text on show must equal the value, so the mask adds no blanks or marks around the
        // eight digits.
        QCOMPARE(fm.edNumber->text(), QStringLiteral("01234565"));
        QVERIFY(fm.FormDestroy());
    }
    QCOMPARE(env.settings()->value("number").toString(), QStringLiteral("01234565"));
}

// The same digits under type 3, EAN-8, stay as stored too. They form a valid EAN-8 as well:
// weighted 3 and 1 in turn, the first seven give 0+1+6+3+12+5+18 = 45, and the last digit 5 brings
// that to 50.
void LifecycleTest::otherTypesKeepTheStoredNumber() {
    TAppTestEnv env;
    env.storeSettings({{"Type", "3"}, {"number", "01234565"}});
    TWindows w(env);
    QCOMPARE(w.fm.edNumber->value(), QStringLiteral("01234565"));
}

// When the changed product store cannot be written, FormDestroy shows one box, returns false and
// leaves the settings file as it was. The settings may therefore not be written ahead of the
// store.
void LifecycleTest::productStoreFailureKeepsTheSettings() {
    TAppTestEnv env;
    env.storeSettings({{"total", "5"}});
    // The store's folder is a file: no process, root included, can write there.
    env.writeFile(QStringLiteral("blocker"), "not a folder");
    env.location.ProductsPath = env.appFile(QStringLiteral("blocker/products.dat")).toStdString();
    TWindows w(env);
    Tfm& fm = w.fm;
    // The check supplies the type and number the name is stored under. It also raises the count in
    // memory to 6, which is what makes the unchanged 5 in the file below telling.
    fm.btnCheckClick();
    // A name stored: the store changed and is written at exit, which fails.
    fm.ProductList.storeProductName(fm.LastCheckType, fm.LastCheckNumber, "Cola");
    // The watcher must exist before FormDestroy is called: the box is modal and opens inside that
    // call, so no later line of the test could answer it.
    TModalWatcher watcher;
    QVERIFY(!fm.FormDestroy());
    QCOMPARE(watcher.seen, 1);
    QVERIFY2(watcher.texts.value(0).contains(QStringLiteral("blocker")),
             qPrintable(watcher.texts.value(0)));
    // A full write would have stored 6 here and added Language, which the settings did not hold at
    // the start.
    QCOMPARE(env.settings()->value("total").toString(), QStringLiteral("5"));
    QVERIFY(!env.settings()->contains("Language"));
}

// A store that cannot be read is never overwritten; with no name stored in
// the run there is nothing to write, so the settings are written as usual.
void LifecycleTest::unreadableStoreKeepsTheSettingsOfTheRun() {
    TAppTestEnv env;
    env.storeSettings({{"total", "5"}});
    // A folder in place of the file cannot be read, by root neither.
    QDir(env.appDir()).mkpath(QStringLiteral("products.dat"));
    {
        TWindows w(env);
        Tfm& fm = w.fm;
        // The failed load is noted when the window is created and causes no failure there.
        QVERIFY(fm.ProductList.loadFailed());
        // Changes the count from 5 to 6 but stores no name, so the settings have something new to
        // write and the product store has nothing.
        fm.btnCheckClick();
        TModalWatcher watcher;
        QVERIFY(fm.FormDestroy());
        QCOMPARE(watcher.seen, 0);
    }
    QCOMPARE(env.settings()->value("total").toString(), QStringLiteral("6"));
    QCOMPARE(env.settings()->value("Language").toString(), QStringLiteral("English"));
    // The folder must still stand under the store's name, which shows that the exit neither
    // replaced nor removed it.
    QVERIFY(QFileInfo(env.appFile(QStringLiteral("products.dat"))).isDir());
}

// Files copied from Windows: an extension in capitals, and a name and texts
// in Windows-1252 (as a Windows archive unpacks them). Both are listed; the
// Windows-1252 one is chosen, labels the window and is remembered.
void LifecycleTest::languageFilesFromWindowsAreChosenAndRemembered() {
    TAppTestEnv env;
    env.writeFile(QStringLiteral("Nederlands.LNG"), "2=Nummer\r\n");
    {
        // A byte stream opened by a byte path keeps the name in Windows-1252, where a QString path
        // would be encoded for the file system. The literal is split after \xE7 because the "a"
        // that follows is a hex digit too and would be taken into the escape.
        std::ofstream latin1(env.location.AppDir + "Fran\xE7"
                                                   "ais.lng",
                             std::ios::binary);
        // The bytes \x84, \x93 and \x96 are quotation marks and a dash in Windows-1252 but control
        // characters in Latin-1, so the product label below tells the two encodings apart.
        latin1 << "2=Num\xE9ro\r\n44=\x84Produit\x93 \x96 \xE9tiquette\r\n";
    }
    {
        TWindows w(env, QStringLiteral("English"));
        Tfm& fm = w.fm;
        QStringList names;
        QAction* francais = nullptr;
        for (QAction* item : fm.LanguageItems) {
            names << item->text();
            if (item->text() == QStringLiteral("Français"))
                francais = item;
        }
        // Sorting makes the comparison independent of the order in which the folder lists its
        // files.
        names.sort();
        QCOMPARE(names, (QStringList{"English", "Français", "Nederlands", "Test"}));
        QVERIFY(francais);
        francais->trigger();
        QCOMPARE(fm.CurrentLanguage, QStringLiteral("Français"));
        QVERIFY(francais->isChecked());
        QCOMPARE(fm.labNumber->text(), QStringLiteral("Numéro"));
        QCOMPARE(fm.labProduct->text(), QStringLiteral("„Produit“ – étiquette"));
        QVERIFY(fm.FormDestroy());
    }
    QCOMPARE(env.settings()->value("Language").toString(), QStringLiteral("Français"));
    // Opens a second window with the name as the settings return it, not with the literal, so the
    // stored name must lead back to the file whose name is in Windows-1252.
    TWindows again(env, env.settings()->value("Language").toString());
    QCOMPARE(again.fm.labNumber->text(), QStringLiteral("Numéro"));
    // Looks for an item that is both checked and named Français; a mark on some other item would
    // not do.
    bool marked = false;
    for (QAction* item : again.fm.LanguageItems)
        marked = marked || (item->isChecked() && item->text() == QStringLiteral("Français"));
    QVERIFY(marked);
}

// Changes the language through the menu item, as a user does, and then goes over captions, hints,
// selector and save filter to see that the one call reaches them all, the About window included.
void LifecycleTest::languageChangeRelabelsAndKeepsTheType() {
    TAppTestEnv env;
    env.storeSettings({{"Type", "3"}, {"number", "7351353"}});
    TWindows w(env, QStringLiteral("English"));
    Tfm& fm = w.fm;
    QCOMPARE(fm.cbType->itemText(0), QStringLiteral("Autodetect"));
    QAction* test = LanguageItem(fm, QStringLiteral("Test"));
    QVERIFY(test);
    QVERIFY(LanguageItem(fm, QStringLiteral("English"))->isChecked());

    test->trigger();
    QCOMPARE(fm.CurrentLanguage, QStringLiteral("Test"));
    QVERIFY(test->isChecked());
    QVERIFY(!LanguageItem(fm, QStringLiteral("English"))->isChecked());
    // The selector's texts are replaced by those of the new language, which could reset its
    // selection; EAN-8 must stay chosen.
    QCOMPARE(fm.cbType->currentIndex(), int(btEAN8));
    QCOMPARE(fm.cbType->count(), 5);
    QCOMPARE(fm.cbType->itemText(0), QStringLiteral("Auto"));
    QCOMPARE(fm.cbType->itemText(4), QStringLiteral("UPC-E"));
    QCOMPARE(fm.labType->text(), QStringLiteral("Kind"));
    QCOMPARE(fm.labNumber->text(), QStringLiteral("Num"));
    QCOMPARE(fm.labProduct->text(), QStringLiteral("Prod"));
    QCOMPARE(fm.edLink->text(), QStringLiteral("Lookup"));
    QCOMPARE(hint(fm.edLink), QStringLiteral("Lookup"));
    QCOMPARE(fm.mnAbout->text(), QStringLiteral("About it"));
    QCOMPARE(fm.actHelp->text(), QStringLiteral("Help me"));
    QCOMPARE(fm.mnPrinterSetup->text(), QStringLiteral("Printer..."));
    QCOMPARE(fm.mnUseTrayIcon->text(), QStringLiteral("Tray"));
    // A hint holds two texts parted by a bar. The part before it becomes the tooltip, so "Go|Check
    // the number" gives "Go"; the part after it is for the status line.
    QCOMPARE(hint(fm.btnCheck), QStringLiteral("Go|Check the number"));
    QCOMPARE(fm.btnCheck->toolTip(), QStringLiteral("Go"));
    QCOMPARE(hint(fm.edNumber), QStringLiteral("Num|Type the number"));
    QCOMPARE(hint(fm.mnUseTrayIcon), QStringLiteral("Tray|Use the tray"));
    QCOMPARE(hint(fm.btnMenu), QStringLiteral("Menu|Open the menu"));
    QCOMPARE(hint(w.fmAbout.btnClose), QStringLiteral("Shut|Shut this window"));
    QCOMPARE(hint(w.fmAbout.OKButton), QStringLiteral("Shut|Shut this window"));
    QCOMPARE(fm.SaveDialogFilter,
             (QStringList{QStringLiteral("Pictures (*.bmp)"), QStringLiteral("All files (*.*)")}));
    // Texts the file leaves out keep those of the language before.
    QCOMPARE(hint(fm.btnPrint), langText(LangStrings[50]));
    // Without this, the comparison above would also pass if both sides were empty.
    QVERIFY(!hint(fm.btnPrint).isEmpty());
    // Messages read at the time of use follow the new language.
    fm.edNumber->setValue(QStringLiteral("1234567"));
    fm.btnCheckClick();
    QCOMPARE(MemoLines(fm), QStringList{QStringLiteral("Failed: Bad EAN-8 chars")});
}

// Every row of the relabel table names a control of the window, which shows
// the row's entry as its caption or hint (or gives it to screen readers as
// its description), in every shipped language.
void LifecycleTest::everyRelabelRowLabelsItsControl() {
    TAppTestEnv env;
    for (const QString& language :
         {QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Français")}) {
        TWindows w(env, language);
        for (const TRelabelRow& row : kRelabelRows) {
            const QString name = QLatin1String(row.Name);
            // The table's rows find their controls by object name, so renaming a control without
            // changing its row fails here.
            QObject* control = w.fm.findChild<QObject*>(name);
            QVERIFY2(control, qPrintable(name));
            // A menu's caption and hint are carried by the action that stands for it in the menu
            // above, so the checks below look at that action.
            if (auto* menu = qobject_cast<QMenu*>(control))
                control = menu->menuAction();
            const QString entry = lang(row.Entry);
            // An empty entry would equal the empty text of a control that was never labelled, and
            // the row would pass for nothing.
            QVERIFY2(!entry.isEmpty(), qPrintable(language + QLatin1Char(' ') + name));
            if (row.Part == TLabelPart::Hint) {
                QCOMPARE(hint(control), entry);
            } else if (row.Part == TLabelPart::Description) {
                auto* widget = qobject_cast<QWidget*>(control);
                QVERIFY2(widget, qPrintable(name));
                QCOMPARE(widget->accessibleDescription(), entry);
            } else if (auto* action = qobject_cast<QAction*>(control)) {
                QCOMPARE(action->text(), entry);
            } else {
                // What is left must be a label. A row for the caption of another kind of control
                // fails here until it gets a branch of its own.
                auto* label = qobject_cast<QLabel*>(control);
                QVERIFY2(label, qPrintable(name));
                QCOMPARE(label->text(), entry);
            }
        }
    }
}

// Help is disabled while the folder has neither a help file nor a guide. Availability is looked at
// again on each language change, as the steps below show by adding a file between two languages.
void LifecycleTest::helpFollowsTheHelpFiles() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    Tfm& fm = w.fm;
    QVERIFY(!fm.actHelp->isEnabled());
    env.writeFile(QStringLiteral("English.chm"), "help");
    // The only help file is the English one, yet the language becomes Test: a help file of another
    // language is enough to enable the item.
    QVERIFY(fm.SetLanguage(QStringLiteral("Test")));
    QVERIFY(fm.actHelp->isEnabled());
    QCOMPARE(fm.actHelp->shortcut(), QKeySequence(Qt::Key_F1));
    // The action belongs to the window as well as to the menu, so that F1 works while the menu is
    // closed.
    QVERIFY(fm.actions().contains(fm.actHelp));
    QVERIFY(fm.Menu->actions().contains(fm.actHelp));
    // An accelerator mark in the name is dropped before the file is looked for.
    QVERIFY(fm.SetLanguage(QStringLiteral("Te&st")));
    // "Num" comes from the file of Test, so the name with the mark in it did lead to that file.
    QCOMPARE(fm.labNumber->text(), QStringLiteral("Num"));
}

namespace {
// Kept outside the class so that a plain function can add to it. It outlives a test, so a test
// that uses it clears it first.
QStringList gOpened;
// Notes the target instead of starting a program. Returning true tells the caller that the target
// was opened, so help does not go on to its own window.
bool RecordOpen(const QString& target) {
    gOpened << target;
    return true;
}
} // namespace

void LifecycleTest::helpOpensTheWebGuideWithoutAHelpViewer() {
    TAppTestEnv env;
    env.copyData(QStringLiteral("Deutsch.lng"));
    // The guides as the build installs them beside the help files.
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("Deutsch")}) {
        // QFile::copy creates no folders, so the path has to be made first.
        QDir(env.appDir()).mkpath(QStringLiteral("help/") + language);
        QFile::copy(QStringLiteral(ZIN_RUNTIME_DIR "/help/%1/index.html").arg(language),
                    env.appFile(QStringLiteral("help/%1/index.html").arg(language)));
    }
    TWindows w(env, QStringLiteral("Deutsch"));
    Tfm& fm = w.fm;
    fm.CurrentLanguage = QStringLiteral("Deutsch");
    // Help is there without any help file, as the web guide.
    QVERIFY(fm.actHelp->isEnabled());
    fm.HelpOpener = &RecordOpen;
    // Answers whether the desktop has a program for help files, so the choice between help file
    // and guide does not depend on the machine.
    fm.ChmHandlerQuery = [] { return false; };
    gOpened.clear();
    fm.show();
    QApplication::setActiveWindow(&fm);
    // A shortcut fires only in the active window, so the key must wait until the window has become
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&fm, kWaitMs));
    QTest::keyClick(fm.edNumber, Qt::Key_F1);
    // The guide is handed over as a file URL, while the help file further down is handed over as a
    // plain path.
    const QString guide =
        QUrl::fromLocalFile(env.appFile(QStringLiteral("help/Deutsch/index.html"))).toString();
    QCOMPARE(gOpened, QStringList{guide});
    // The menu's Help does the same.
    fm.mnHelp->trigger();
    QCOMPARE(gOpened, (QStringList{guide, guide}));
    // With a help viewer on the desktop, the help file opens instead.
    env.writeFile(QStringLiteral("Deutsch.chm"), "ITSF");
    fm.ChmHandlerQuery = [] { return true; };
    QTest::keyClick(fm.edNumber, Qt::Key_F1);
    QCOMPARE(gOpened.last(), env.appFile(QStringLiteral("Deutsch.chm")));
}

void LifecycleTest::languageFailureShowsTheBoxAndKeepsTheLanguage() {
    TAppTestEnv env;
    env.storeSettings({{"Language", "Test"}});
    TWindows w(env, QStringLiteral("Test"));
    Tfm& fm = w.fm;
    // Selects a type other than the first, so that a selector reset by the failed change would be
    // noticed.
    fm.cbType->setCurrentIndex(btUPCA);
    QVERIFY(LanguageItem(fm, QStringLiteral("English")));
    // Takes away the file after the menu was filled from it: the item is still there to choose,
    // but its language can no longer be loaded.
    QFile::remove(env.appFile(QStringLiteral("English.lng")));
    {
        TModalWatcher watcher;
        LanguageItem(fm, QStringLiteral("English"))->trigger();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("Can't set the language")});
        QCOMPARE(watcher.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    }
    QCOMPARE(fm.CurrentLanguage, QStringLiteral("Test"));
    // Triggering a checkable item moves the mark before the change is tried, so a failed change
    // has to put the mark back on the old language.
    QVERIFY(!LanguageItem(fm, QStringLiteral("English"))->isChecked());
    QVERIFY(LanguageItem(fm, QStringLiteral("Test"))->isChecked());
    // The selector was rebuilt from the type names, its selection kept.
    QCOMPARE(fm.cbType->itemText(0), QStringLiteral("Autodetect"));
    QCOMPARE(fm.cbType->currentIndex(), int(btUPCA));
    QCOMPARE(fm.labNumber->text(), QStringLiteral("Num"));
}

// The list leaves out a file whose name starts with a dot and cuts a name at its first dot, so
// pt.br.lng appears as "pt". The mark goes by exact spelling: "english" matches no item, and none
// is checked.
void LifecycleTest::languageMenuMarksTheExactName() {
    TAppTestEnv env;
    env.writeFile(QStringLiteral(".Hidden.lng"), "2=Hidden\r\n");
    env.writeFile(QStringLiteral("pt.br.lng"), "2=Numero\r\n");
    env.storeSettings({{"Language", "english"}});
    TWindows w(env, QStringLiteral("english"));
    Tfm& fm = w.fm;
    QStringList names;
    for (QAction* item : fm.LanguageItems) {
        names << item->text();
        QVERIFY(!item->isChecked());
        // The window owns the items, which therefore end with it.
        QCOMPARE(item->parent(), &fm);
    }
    names.sort();
    QCOMPARE(names, (QStringList{"English", "Test", "pt"}));
    QCOMPARE(fm.mnLanguage->actions().size(), 3);
}

void LifecycleTest::minimiseWithoutATrayGoesToTheTaskbar() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.setTrayAvailability(&NoTray);
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    // The option is on, so the missing tray alone must be what sends the window to the taskbar.
    QVERIFY(fm.mnUseTrayIcon->isChecked());
    fm.btnMinClick();
    QVERIFY(fm.isMinimized());
    // A minimised window still counts as visible in Qt; one sent into the tray is hidden. This
    // tells the two outcomes apart.
    QVERIFY(fm.isVisible());
    QVERIFY(!fm.MinimizeNotify); // no balloon where no tray can show it
}

// Goes through both ways of minimising, the window's own button and a request from outside, with
// the option off and on. The steps build on each other: each toggle starts from the state the last
// one left.
void LifecycleTest::minimiseIntoTheTrayShowsTheBalloonOnce() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.setTrayAvailability(&TrayPresent);
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));

    // Option off: to the taskbar, no balloon, the balloon still due.
    fm.mnUseTrayIcon->trigger();
    QVERIFY(!fm.TrayIcon->isVisible());
    fm.btnMinClick();
    QVERIFY(fm.isMinimized());
    QVERIFY(!fm.MinimizeNotify);
    // The icon's handler also restores a window that was minimised to the taskbar.
    fm.TrayIconClick();
    QVERIFY(!fm.isMinimized());

    // Option on: into the tray, with the balloon the first time.
    fm.mnUseTrayIcon->trigger();
    QVERIFY(fm.TrayIcon->isVisible());
    fm.btnMinClick();
    QVERIFY(!fm.isVisible());
    QVERIFY(fm.MinimizeNotify);
    fm.TrayIconClick();
    QVERIFY(fm.isVisible());
    QVERIFY(!fm.isMinimized());

    // A minimise from outside (the taskbar, the window manager) goes into
    // the tray as well, and the icon brings the window back.
    fm.showMinimized();
    // A minimise from outside is noticed only through the state change and answered by a posted
    // call, so the hiding has to be waited for.
    QTRY_VERIFY_WITH_TIMEOUT(!fm.isVisible(), kWaitMs);
    fm.TrayIconClick();
    QVERIFY(fm.isVisible());
    QVERIFY(!fm.isMinimized());
    // With the option off it stays on the taskbar.
    fm.mnUseTrayIcon->trigger();
    fm.showMinimized();
    // The window hides itself in a call it posts on the state change.
    QTRY_VERIFY_WITH_TIMEOUT(fm.isMinimized(), kWaitMs);
    // Lets a hide that was wrongly posted run now; without this the window would still look
    // visible and the checks below would prove nothing.
    QCoreApplication::processEvents();
    QVERIFY(fm.isVisible());
    QVERIFY(fm.isMinimized());
}

// Stores a position away from the screen's corner, so a menu opened at 0,0 could not pass for one
// opened at the window's corner.
void LifecycleTest::menuOpensAtTheWindowCorner() {
    TAppTestEnv env;
    env.storeSettings({{"Left", "100"}, {"Top", "60"}});
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    QVERIFY(!fm.mnOptions->isVisible());
    QTest::mouseClick(fm.btnMenu, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(fm.Menu->isVisible(), kWaitMs);
    QCOMPARE(fm.Menu->pos(), fm.pos());
    // An open popup holds the mouse and keyboard, so it is closed before the windows go.
    fm.Menu->hide();
}

// Each control under the mouse puts the part of its hint after the bar on the status line, and
// moving to a label without a hint clears it. The texts arrive through events, hence the waits.
void LifecycleTest::statusLineShowsTheLongHint() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    QTest::mouseMove(fm.btnCheck);
    QTRY_COMPARE_WITH_TIMEOUT(fm.labHint->text(), QStringLiteral("Check the number"), kWaitMs);
    QTest::mouseMove(fm.edNumber);
    QTRY_COMPARE_WITH_TIMEOUT(fm.labHint->text(), QStringLiteral("Type the number"), kWaitMs);
    QTest::mouseMove(fm.labType);
    QTRY_COMPARE_WITH_TIMEOUT(fm.labHint->text(), QString(), kWaitMs);
}

// A stored position from a larger desktop, or one at another scale, puts
// no window partly off the screen: each is moved onto its available area
// as it shows.
void LifecycleTest::windowsShowOnTheScreen_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    // With a window 460 wide, a left of 600 puts the right edge at 1060, so on a screen starting
    // at 0 the row needs an available area narrower than that to force a move.
    QTest::newRow("right and below") << QStringLiteral("600") << QStringLiteral("590");
    QTest::newRow("left and above") << QStringLiteral("-300") << QStringLiteral("-200");
}

void LifecycleTest::windowsShowOnTheScreen() {
    QFETCH(QString, left);
    QFETCH(QString, top);
    TAppTestEnv env;
    env.storeSettings({{"Left", left}, {"Top", top}});
    TWindows w(env, QStringLiteral("English"));
    // Before it is shown the window stands just where the settings put it; the correction belongs
    // to showing.
    QCOMPARE(w.fm.pos(), QPoint(left.toInt(), top.toInt()));
    w.fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.fm, kWaitMs));
    const QRect area = w.fm.screen()->availableGeometry();
    QVERIFY2(area.contains(w.fm.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(w.fm.x())
                                                            .arg(w.fm.y())
                                                            .arg(w.fm.width())
                                                            .arg(w.fm.height())));
    // As little as it takes: one edge touches the area's edge.
    QVERIFY(w.fm.geometry().right() == area.right() || w.fm.x() == area.left());
    // The About window too, wherever it was put.
    w.fmAbout.setPosition(area.right() - 20, area.bottom() - 20);
    // Its corner lies 20 pixels inside the area's lower right corner, so most of the window would
    // be off the screen unless showing moved it.
    w.fmAbout.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.fmAbout, kWaitMs));
    QVERIFY(area.contains(w.fmAbout.geometry()));
}

// Without a program for the help file or the guide's pages (no
// xdg-open), F1 shows the guide in the program's own window, which follows
// the links between its pages.
void LifecycleTest::helpShowsItsOwnWindowWithoutALauncher() {
    TAppTestEnv env;
    QDir(env.appDir()).mkpath(QStringLiteral("help/English"));
    QDir guide(QStringLiteral(ZIN_RUNTIME_DIR "/help/English"));
    // Copies all pages of the guide, not just the index, since the link followed below must find
    // its target.
    for (const QString& page : guide.entryList(QDir::Files))
        QFile::copy(guide.filePath(page), env.appFile(QStringLiteral("help/English/") + page));
    TWindows w(env, QStringLiteral("English"));
    Tfm& fm = w.fm;
    // With the opener failing and no program for help files, both outside ways are closed and the
    // program's own window is left.
    fm.HelpOpener = [](const QString&) { return false; };
    fm.ChmHandlerQuery = [] { return false; };
    fm.show();
    QApplication::setActiveWindow(&fm);
    QVERIFY(QTest::qWaitForWindowActive(&fm, kWaitMs));
    QTest::keyClick(fm.edNumber, Qt::Key_F1);
    // The help window is created on demand, so the pointer may be null for a while and is tested
    // first.
    QTRY_VERIFY_WITH_TIMEOUT(fm.helpWindow() && fm.helpWindow()->isVisible(), kWaitMs);
    QTextBrowser* browser = fm.helpWindow()->browser();
    QCOMPARE(browser->source(),
             QUrl::fromLocalFile(env.appFile(QStringLiteral("help/English/index.html"))));
    QVERIFY(!browser->toPlainText().isEmpty());
    // A click on the guide's first link to another page opens that page.
    QString target;
    // Stays -1 until a link is found, which also ends the walk over the text blocks.
    int at = -1;
    for (QTextBlock block = browser->document()->begin(); block.isValid() && at < 0;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QString href = format.anchorHref();
            if (format.isAnchor() && href.endsWith(QLatin1String(".html"))) {
                target = href;
                // One character past the start of the link puts the cursor within its text, so the
                // click lands on the link and not on its edge.
                at = it.fragment().position() + 1;
                break;
            }
        }
    QVERIFY(at > 0);
    QTextCursor cursor(browser->document());
    cursor.setPosition(at);
    browser->setTextCursor(cursor);
    browser->ensureCursorVisible();
    // Taken after scrolling, because the rectangle is in the coordinates of the viewport and
    // scrolling moves it.
    const QPoint point = browser->cursorRect(cursor).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    // Compares the name of the page now shown with the link as written, which works for links that
    // are a bare file name.
    QTRY_COMPARE_WITH_TIMEOUT(browser->source().fileName(), target, kWaitMs);
    // F1 again brings back the same window, not a second one.
    QPointer<THelpWindow> first = fm.helpWindow();
    fm.actHelp->trigger();
    // The QPointer turns null if the first window is deleted, so a new window at the same address
    // could not pass for it.
    QCOMPARE(fm.helpWindow(), first.data());
}

// Without a browser the web link shows its address in a message box, where
// it can be selected and copied.
void LifecycleTest::linkWithoutABrowserShowsTheAddress() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    Tfm& fm = w.fm;
    fm.cbType->setCurrentIndex(btAutodetect);
    fm.cbTypeChange();
    fm.edNumber->setValue(QStringLiteral("5449000000996"));
    // A successful check enables the link, so it must come before the click.
    fm.btnCheckClick();
    QVERIFY(fm.edLink->isEnabled());
    // Stands for a desktop without a browser: the link gets the answer that nothing was opened.
    fm.edLink->Opener = [](const QString&) { return false; };
    QString selectable;
    // Reads the box while it is open, since it is gone once the click has been dealt with.
    // qt_msgbox_label is the name Qt gives the label with the box's text; if that text cannot be
    // selected by mouse, the result stays empty and the last check fails.
    TModalWatcher watcher([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                selectable = text->textInteractionFlags() & Qt::TextSelectableByMouse ? text->text()
                                                                                      : QString();
        }
        // Queued, so that the box closes after this handler has returned.
        QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
    });
    QTest::mouseClick(fm.edLink, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(watcher.seen, 1, kWaitMs);
    QVERIFY2(selectable.contains(fm.edLink->Link), qPrintable(selectable));
}

// Qt's own dialogs (files, printing) take the chosen language.
void LifecycleTest::qtDialogsSpeakTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("print");
    QTest::newRow("German") << "Deutsch"
                            << "Abbrechen"
                            << "Drucken";
    QTest::newRow("French") << "Français"
                            << "Annuler"
                            << "Imprimer";
    QTest::newRow("English") << "English"
                             << "Cancel"
                             << "Print";
}

// Starts in another language and switches, so the change itself must bring Qt's texts along. For
// English that means starting in German and dropping the German texts again.
void LifecycleTest::qtDialogsSpeakTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, cancel);
    QFETCH(QString, print);
    TAppTestEnv env;
    env.copyData(QStringLiteral("Deutsch.lng"));
    env.copyData(QStringLiteral("Français.lng"));
    // Switched to from another language, as from the menu.
    TWindows w(env, language == QLatin1String("English") ? QStringLiteral("Deutsch")
                                                         : QStringLiteral("English"));
    QVERIFY(w.fm.SetLanguage(language));
    QFileDialog dialog(&w.fm);
    // A dialog drawn by the desktop has no Qt buttons to find; Qt's own has a button box whose
    // texts pass through the translators.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons && buttons->button(QDialogButtonBox::Cancel));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), cancel);
    // Looks the text up as the print dialog would, without opening one or needing a printer. With
    // no translation loaded the lookup returns the source text, which is what English expects.
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), print);
}

// No two visible items of a menu share an accelerator, in every language.
void LifecycleTest::menuAcceleratorsAreUnique_data() {
    QTest::addColumn<QString>("language");
    for (const char* language : {"English", "Deutsch", "Français"})
        QTest::newRow(language) << QString::fromUtf8(language);
}

// Goes through the popup menu and its submenus, noting the letter after the first & in each item:
// "&Help" would take "h", and a second item with "h" or "H" in that menu would fail.
void LifecycleTest::menuAcceleratorsAreUnique() {
    QFETCH(QString, language);
    TAppTestEnv env;
    env.copyData(QStringLiteral("Deutsch.lng"));
    env.copyData(QStringLiteral("Français.lng"));
    TWindows w(env, language);
    QList<QMenu*> menus{w.fm.Menu};
    menus << w.fm.Menu->findChildren<QMenu*>();
    for (const QMenu* menu : menus) {
        // A new map for each menu, since a letter may be used again in another menu.
        QMap<QChar, QString> taken;
        for (const QAction* item : menu->actions()) {
            if (!item->isVisible() || item->isSeparator())
                continue;
            const QString text = item->text();
            const qsizetype mark = text.indexOf(QLatin1Char('&'));
            // Skips an item without a mark or with the mark as its last character, where there is
            // no letter to read.
            if (mark < 0 || mark + 1 >= text.size())
                continue;
            const QChar key = text[mark + 1].toLower();
            QVERIFY2(
                !taken.contains(key),
                qPrintable(QStringLiteral("%1 and %2 share %3").arg(taken.value(key), text, key)));
            taken.insert(key, text);
        }
        // The main menu must have at least seven accelerators, or a language file without any
        // marks would pass. Submenus may have fewer, such as the one that lists plain language
        // names.
        QVERIFY(menu != w.fm.Menu || taken.size() >= 7);
    }
}

QTEST_MAIN(LifecycleTest)
#include "lifecycle_test.moc"
