// What the user typed or chose in the list window is not lost, and the
// program ends when its main window closes: a list with unsaved edits asks
// Save / Discard / Cancel when its window closes (button, Escape, the main
// window closing) and no question is asked without edits; closing the main
// window closes the list and the 2D window with it; the filter chosen stays
// in force for the next list opened; a save that fails or is cancelled leaves
// the file that was there whole, and runs while the window stays in use;
// the pictures exported are one file per distinct valid number, corrected
// ones only when asked for.
#include "tests/app/apptestenv.h"

#include "app/listwindow.h"
#include "app/platform/maskedit.h"
#include "app/twodwindow.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <csignal>

#include <sys/resource.h>

namespace {

// Rows 2 and 4 fail: a letter, and too few digits.
const QByteArray kList = "Artikel;EAN;Menge\r\n"
                         "Stift;4006381333931;3\r\n"
                         "Heft;40063813339X1;1\r\n"
                         "Buch;9783161484100;2\r\n"
                         "Tasse;12345;0\r\n";

// Opens kList in the list window of w and waits until it is read.
TfmList* openList(const TAppTestEnv& env, TWindows& w, const QByteArray& text = kList) {
    env.writeFile(QStringLiteral("supplier.csv"), text);
    w.fm.openFile(env.appFile(QStringLiteral("supplier.csv")));
    TfmList* list = w.fm.listWindow();
    if (list && !QTest::qWaitFor([list] { return !list->Model->busy(); }, 120000))
        return nullptr;
    return list;
}

// Types value into the table's cell of row's number, as a user does.
void editNumber(TfmList& list, int row, const QString& value) {
    const QModelIndex number = list.Model->index(row, list.Model->checkedColumn());
    list.Table->setCurrentIndex(number);
    list.Table->edit(number);
    auto* editor = list.Table->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(value);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Answers the unsaved-edits question with button; a file dialog after it
// is given target.
TModalWatcher::TAnswer answerWith(QMessageBox::StandardButton button, const QString& target = {}) {
    return [button, target](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box->objectName() == QLatin1String("unsavedBox"))
                QMetaObject::invokeMethod(
                    box, [box, button] { box->button(button)->click(); }, Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            ChooseInFileDialog(dialog, target);
        } else {
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        }
    };
}

// A list of count valid rows, numbered so that every row differs.
QByteArray longList(int count) {
    QByteArray text = "Artikel,EAN\n";
    for (int i = 0; i < count; ++i) {
        QByteArray number = QByteArray::number(400638000000LL + i);
        int sum = 0;
        for (int d = 0; d < 12; ++d)
            sum += (number[d] - '0') * (d % 2 == 0 ? 1 : 3);
        number += char('0' + (10 - sum % 10) % 10);
        text += "Artikel " + QByteArray::number(i) + "," + number + "\n";
    }
    return text;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The names of the files in folder.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class ListEditsTest : public QObject {
    Q_OBJECT
  private slots:
    void closingWithUnsavedEditsAsks_data();
    void closingWithUnsavedEditsAsks();
    void closingWithoutEditsAsksNothing();
    void mainWindowClosesToolWindows();
    void mainWindowAsksForTheListsEdits();
    void filterStaysForTheNextList();
    void failedSaveKeepsTheFileThatWasThere();
    void saveRunsWhileTheWindowIsInUse();
    void picturesOfDistinctValidNumbers();
    void picturesOfCorrectedNumbersWhenAsked();
};

void ListEditsTest::closingWithUnsavedEditsAsks_data() {
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("button, cancel") << false << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("escape, cancel") << true << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("button, discard") << false << int(QMessageBox::Discard) << true << false;
    QTest::newRow("escape, save") << true << int(QMessageBox::Save) << true << true;
    QTest::newRow("button, save") << false << int(QMessageBox::Save) << true << true;
}

void ListEditsTest::closingWithUnsavedEditsAsks() {
    QFETCH(bool, escape);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    TfmList* list = openList(env, w);
    QVERIFY(list);
    // The failed row with a letter becomes valid.
    editNumber(*list, 1, QStringLiteral("96385074"));
    QTRY_COMPARE(list->labSummary->text(), QStringLiteral("3 valid, 0 corrected, 1 failed"));
    const QString target = env.dir.filePath(QStringLiteral("kept.csv"));
    TModalWatcher watcher(answerWith(static_cast<QMessageBox::StandardButton>(answer), target));
    if (escape) {
        list->activateWindow();
        QTest::keyClick(list, Qt::Key_Escape);
    } else {
        list->btnClose->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(watcher.seen >= 1, 120000);
    QTRY_COMPARE_WITH_TIMEOUT(list->isVisible(), !closes, 120000);
    QCOMPARE(watcher.texts.value(0),
             QStringLiteral("The list supplier.csv has edits that are not saved. Save them?"));
    if (saved) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("Heft;96385074;1;96385074;valid;"));
    } else {
        QVERIFY(!QFile::exists(target));
    }
    // Cancel keeps the edit and asks again next time; after Save or Discard
    // nothing is left to ask about.
    QCOMPARE(list->Model->edited(), !closes);
}

void ListEditsTest::closingWithoutEditsAsksNothing() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    TfmList* list = openList(env, w);
    QVERIFY(list);
    TModalWatcher watcher;
    list->btnClose->click();
    QTRY_VERIFY(!list->isVisible());
    // A list opened again after edits were discarded asks nothing either.
    list->openList(env.appFile(QStringLiteral("supplier.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(!list->Model->busy(), 120000);
    editNumber(*list, 1, QStringLiteral("96385074"));
    list->openList(env.appFile(QStringLiteral("supplier.csv")));
    QTRY_VERIFY_WITH_TIMEOUT(!list->Model->busy(), 120000);
    list->btnClose->click();
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(watcher.seen, 0);
}

void ListEditsTest::mainWindowClosesToolWindows() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    TfmTwoD twoD;
    w.fm.setTwoDWindow(&twoD);
    w.fm.show();
    TfmList* list = openList(env, w);
    QVERIFY(list);
    w.fm.edNumber->setValue(QStringLiteral("4006381333931"));
    w.fm.btnCheckClick();
    w.fm.mnTwoD->trigger();
    QTRY_VERIFY(twoD.isVisible());
    QTRY_VERIFY(list->isVisible());
    QSignalSpy closed(&w.fm, &TCustomGlueForm::closed);
    w.fm.btnClose->click();
    QTRY_VERIFY(!w.fm.isVisible());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!list->isVisible());
    QVERIFY(!twoD.isVisible());
    // The program's end still writes the store and the settings.
    QVERIFY(w.fm.FormDestroy());
}

void ListEditsTest::mainWindowAsksForTheListsEdits() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    w.fm.show();
    TfmList* list = openList(env, w);
    QVERIFY(list);
    editNumber(*list, 1, QStringLiteral("96385074"));
    QTRY_VERIFY(list->Model->edited());
    QSignalSpy closed(&w.fm, &TCustomGlueForm::closed);
    {
        // Cancel: the program keeps running with its windows.
        TModalWatcher watcher(answerWith(QMessageBox::Cancel));
        QVERIFY(!w.fm.close());
        QCOMPARE(watcher.seen, 1);
        QVERIFY(w.fm.isVisible());
        QVERIFY(list->isVisible());
        QCOMPARE(closed.count(), 0);
    }
    {
        // A signal ends the program without a question.
        TModalWatcher watcher;
        QVERIFY(w.fm.closeForExit(false));
        QCOMPARE(watcher.seen, 0);
        QVERIFY(!list->isVisible());
        QCOMPARE(closed.count(), 1);
    }
}

void ListEditsTest::filterStaysForTheNextList() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    TfmList* list = openList(env, w);
    QVERIFY(list);
    list->cbFilter->setCurrentIndex(1);
    emit list->cbFilter->activated(1);
    QCOMPARE(list->Model->rowCount(), 2);
    // Another list, with one failed row of three: the filter shown is the
    // filter in force.
    list = openList(env, w, "EAN\n4006381333931\n123\n9783161484100\n");
    QVERIFY(list);
    QCOMPARE(list->cbFilter->currentIndex(), 1);
    QCOMPARE(list->Model->rowCount(), 1);
    QCOMPARE(list->Model->data(list->Model->index(0, 1)).toString(), QStringLiteral("123"));
}

void ListEditsTest::failedSaveKeepsTheFileThatWasThere() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    TfmList* list = openList(env, w, longList(3000));
    QVERIFY(list);
    const QString folder = env.dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/checked.csv");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the user's own file\n");
    }
    // The disk runs out of room in the middle of the save: files of the
    // process may not grow beyond 16 KiB while it runs.
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit before = limit;
    limit.rlim_cur = 16 * 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool saved = true;
    {
        TModalWatcher watcher;
        saved = list->saveTo(target);
        QCOMPARE(watcher.seen, 1);
        QVERIFY2(watcher.texts.value(0).contains(target), qPrintable(watcher.texts.value(0)));
    }
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!saved);
    QCOMPARE(readAll(target), QByteArray("the user's own file\n"));
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("checked.csv")});
    // With room, the same save replaces it, keeping its permissions.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                              QFile::WriteUser));
    QVERIFY(list->saveTo(target));
    QCOMPARE(readAll(target).count('\n'), 3001);
    QCOMPARE(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("checked.csv")});
}

void ListEditsTest::saveRunsWhileTheWindowIsInUse() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    TfmList* list = openList(env, w, longList(20000));
    QVERIFY(list);
    const QString target = env.dir.filePath(QStringLiteral("checked.xlsx"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // While the save runs, the window answers: its progress and Cancel show,
    // and Cancel stops the save, leaving the old file.
    bool seenBusy = false;
    QTimer::singleShot(0, list, [list, &seenBusy] {
        seenBusy = list->Model->saving() && list->Progress->isVisible() &&
                   list->btnCancel->isVisible() && !list->btnSave->isEnabled();
        list->btnCancel->click();
    });
    QVERIFY(!list->saveTo(target));
    QVERIFY(seenBusy);
    QCOMPARE(readAll(target), QByteArray("old"));
    QVERIFY(!list->Progress->isVisible());
    QVERIFY(list->btnSave->isEnabled());
    QVERIFY(list->saveTo(target));
    QVERIFY(readAll(target).startsWith("PK"));
    QCOMPARE(list->labSummary->text(), QStringLiteral("Saved: checked.xlsx"));
}

void ListEditsTest::picturesOfDistinctValidNumbers() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    // Valid twice, corrected, failed, valid.
    TfmList* list =
        openList(env, w, "EAN\n4006381333931\n4006381333931\n9783161484101\n12345\n96385074\n");
    QVERIFY(list);
    const QString folder = env.dir.filePath(QStringLiteral("pictures"));
    QCOMPARE(list->exportPicturesTo(folder), 2);
    const QStringList files = filesIn(folder);
    QCOMPARE(files.size(), 2);
    QVERIFY2(files.at(0).startsWith(QStringLiteral("4006381333931")), qPrintable(files.join(' ')));
    QVERIFY2(files.at(1).startsWith(QStringLiteral("96385074")), qPrintable(files.join(' ')));
    QCOMPARE(list->labSummary->text(), QStringLiteral("2 pictures written to %1").arg(folder));
    const QString withCorrected = env.dir.filePath(QStringLiteral("with-corrected"));
    QCOMPARE(list->exportPicturesTo(withCorrected, true), 3);
    QCOMPARE(filesIn(withCorrected).size(), 3);
    QVERIFY(filesIn(withCorrected).filter(QStringLiteral("9783161484100")).size() == 1);
}

void ListEditsTest::picturesOfCorrectedNumbersWhenAsked() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    TfmList* list = openList(env, w, "EAN\n4006381333931\n9783161484101\n");
    QVERIFY(list);
    for (const bool include : {false, true}) {
        const QString folder =
            env.dir.filePath(include ? QStringLiteral("yes") : QStringLiteral("no"));
        QVERIFY(QDir().mkpath(folder));
        TModalWatcher watcher([include, folder](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                QCOMPARE(box->objectName(), QStringLiteral("includeCorrectedBox"));
                QAbstractButton* answer = box->button(include ? QMessageBox::Yes : QMessageBox::No);
                QMetaObject::invokeMethod(
                    box, [answer] { answer->click(); }, Qt::QueuedConnection);
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                ChooseInFileDialog(dialog, folder);
            }
        });
        list->btnExport->click();
        QTRY_COMPARE_WITH_TIMEOUT(filesIn(folder).size(), include ? 2 : 1, 120000);
        QCOMPARE(watcher.texts.value(0),
                 QStringLiteral("Corrected numbers in the list: 1. Their check digit is not the "
                                "one printed. Export their pictures too?"));
    }
}

QTEST_MAIN(ListEditsTest)
#include "listedits_test.moc"
