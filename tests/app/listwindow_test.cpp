// The list window: a list file given to the window (as the command line and
// a drop give it) opens the list window; the filter shows only the failed
// rows; Ctrl+S with a typed path saves; a selected row shows its number in
// the main window; an edited number is checked again; a click on another
// column's header checks that column.
#include "tests/app/apptestenv.h"

#include "app/listwindow.h"
#include "app/platform/maskedit.h"
#include "cli/listread.h"
#include "tests/waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace {

// Rows 2 and 4 (lines 3 and 5) fail: a letter, and too few digits.
const QByteArray kList = "Artikel;EAN;Menge\r\n"
                         "Stift;4006381333931;3\r\n"
                         "Heft;40063813339X1;1\r\n"
                         "Buch;9783161484100;2\r\n"
                         "Tasse;12345;0\r\n"
                         "Teller;4006381333932;7\r\n";

// The file is written before its path is handed on, so openFile() or a drop finds it on disk.
QString writeList(const TAppTestEnv& env, const QString& name, const QByteArray& text) {
    env.writeFile(name, text);
    return env.appFile(name);
}

// The text of a table cell.
QString cell(const TfmList& list, int row, int column) {
    // Table column 0 holds the line number in the file, so the list's own columns start at 1:
    // Artikel is 1, EAN is 2. Rows count from 0 and follow the filter.
    return list.Model->data(list.Model->index(row, column)).toString();
}

} // namespace

// QTest runs the private slots one by one. Each makes its own folder and windows, so no test
// depends on another. env stands before w because locals are destroyed in reverse order: the
// windows go first, then the environment they were built on. The language is fixed to English
// since titles and summaries are compared as text.
class ListWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void fileOpensTheListWindow();
    void filterShowsOnlyFailures();
    void ctrlSSavesToTypedPath();
    void selectedRowShowsItsNumber();
    void editedNumberIsCheckedAgain();
    void headerClickChecksThatColumn();
    void droppedListOpensIt();
};

void ListWindowTest::fileOpensTheListWindow() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    const QString path = writeList(env, QStringLiteral("supplier.csv"), kList);
    w.fm.openFile(path);
    TfmList* list = w.fm.listWindow();
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kWaitMs);
    // The rows and the summary are read only after busy() has turned false, since the list may
    // still be in work when openFile() returns.
    QTRY_VERIFY_WITH_TIMEOUT(!list->Model->busy(), kWaitMs);
    QCOMPARE(list->windowTitle(), QStringLiteral("List: supplier.csv"));
    QCOMPARE(list->Model->rowCount(), 5);
    QVERIFY(list->chkHeader->isChecked());
    QCOMPARE(list->Model->checkedColumn(), 2);
    QCOMPARE(list->Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Artikel"));
    // Valid are 4006381333931 and 9783161484100. In 4006381333932 the check digit should be 1, so
    // it counts as corrected, not as failed. The letter and the short 12345 make the two failures.
    QCOMPARE(list->labSummary->text(), QStringLiteral("2 valid, 1 corrected, 2 failed"));
    QVERIFY(!list->Progress->isVisible());
    // A picture given the same way is read, not listed.
    QVERIFY(!isListPath("scan.png"));
}

void ListWindowTest::filterShowsOnlyFailures() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    w.fm.openFile(writeList(env, QStringLiteral("supplier.csv"), kList));
    TfmList* list = w.fm.listWindow();
    QTRY_VERIFY_WITH_TIMEOUT(list && !list->Model->busy(), kWaitMs);
    // Setting a combo box index from code does not send activated(), so the test emits it. Entry 1
    // shows failed rows, 2 corrected ones, 0 all.
    emit list->cbFilter->activated(1);
    QCOMPARE(list->Model->rowCount(), 2);
    const int result = list->Model->tableColumnOf(TListModel::rcResult);
    QCOMPARE(cell(*list, 0, 0), QStringLiteral("3"));
    QCOMPARE(cell(*list, 1, 0), QStringLiteral("5"));
    for (int row = 0; row < 2; ++row)
        QVERIFY2(cell(*list, row, result).startsWith(QChar(0x2718)),
                 qPrintable(cell(*list, row, result)));
    emit list->cbFilter->activated(2);
    QCOMPARE(list->Model->rowCount(), 1);
    QCOMPARE(cell(*list, 0, 1), QStringLiteral("Teller"));
    emit list->cbFilter->activated(0);
    QCOMPARE(list->Model->rowCount(), 5);
}

void ListWindowTest::ctrlSSavesToTypedPath() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    w.fm.openFile(writeList(env, QStringLiteral("supplier.csv"), kList));
    TfmList* list = w.fm.listWindow();
    QTRY_VERIFY_WITH_TIMEOUT(list && !list->Model->busy(), kWaitMs);
    const QString target = env.dir.filePath(QStringLiteral("typed-result.csv"));
    // The watcher answers the modal windows that come up during the save. Anything but a file
    // dialog is rejected, so an unexpected message cannot hold up the test.
    TModalWatcher watcher([target](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal))
            ChooseInFileDialog(dialog, target);
        else
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    // A shortcut works only in the active window, so the list window is activated before the keys
    // are sent.
    list->activateWindow();
    QTest::keySequence(list, QKeySequence::Save);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target), kWaitMs);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(watcher.seen, 1);
    // The file starts with the UTF-8 byte order mark. The literal is split after it because a hex
    // escape takes every hex digit that follows, and the A of Artikel would become part of \xBF.
    QVERIFY(lines.first().startsWith("\xEF\xBB\xBF"
                                     "Artikel;EAN;Menge;input;result;number;type;prefix_name"));
    // Index 2 is the third line, after the header and Stift. The row keeps its three own cells,
    // then come the checked input and the result.
    QVERIFY2(lines.at(2).startsWith("Heft;40063813339X1;1;40063813339X1;bad-chars;"),
             lines.at(2).constData());
}

void ListWindowTest::selectedRowShowsItsNumber() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    w.fm.openFile(writeList(env, QStringLiteral("supplier.csv"), kList));
    TfmList* list = w.fm.listWindow();
    QTRY_VERIFY_WITH_TIMEOUT(list && !list->Model->busy(), kWaitMs);
    // The last row's check digit is corrected: the main window shows the
    // corrected number, as the list does.
    list->Table->setCurrentIndex(list->Model->index(4, 2));
    QCOMPARE(w.fm.edNumber->value(), QStringLiteral("4006381333931"));
    QCOMPARE(QString::fromStdString(w.fm.LastCheckNumber), QStringLiteral("4006381333931"));
    QVERIFY(!w.fm.Image.empty());
}

void ListWindowTest::editedNumberIsCheckedAgain() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    w.fm.openFile(writeList(env, QStringLiteral("supplier.csv"), kList));
    TfmList* list = w.fm.listWindow();
    QTRY_VERIFY_WITH_TIMEOUT(list && !list->Model->busy(), kWaitMs);
    const QModelIndex number = list->Model->index(1, 2);
    // Only the cell in the checked column can be edited here; the Artikel cell beside it cannot.
    QVERIFY(list->Model->flags(number) & Qt::ItemIsEditable);
    QVERIFY(!(list->Model->flags(list->Model->index(1, 1)) & Qt::ItemIsEditable));
    list->Table->setCurrentIndex(number);
    list->Table->edit(number);
    // The editor is a child of the table that exists only while a cell is being edited, so it is
    // looked up after edit().
    auto* editor = list->Table->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("96385074"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(cell(*list, 1, 2), QStringLiteral("96385074"), kWaitMs);
    const int type = list->Model->tableColumnOf(TListModel::rcType);
    QCOMPARE(cell(*list, 1, type), QStringLiteral("EAN-8"));
    // Heft moves from failed to valid: 2 valid become 3, and 2 failed become 1.
    QCOMPARE(list->labSummary->text(), QStringLiteral("3 valid, 1 corrected, 1 failed"));
}

void ListWindowTest::headerClickChecksThatColumn() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    // The third column holds numbers too; the second looks more like GTINs.
    const QByteArray text = "name,gtin,other\na,4006381333931,96385074\nb,96385074,12\n";
    w.fm.openFile(writeList(env, QStringLiteral("two.csv"), text));
    TfmList* list = w.fm.listWindow();
    QTRY_VERIFY_WITH_TIMEOUT(list && !list->Model->busy(), kWaitMs);
    // Both gtin cells are valid numbers, but 12 in the third column is not, so column 2 is chosen.
    QCOMPARE(list->Model->checkedColumn(), 2);
    QCOMPARE(list->labSummary->text(), QStringLiteral("2 valid, 0 corrected, 0 failed"));
    QHeaderView* header = list->Table->horizontalHeader();
    // Mouse events of a header go to its viewport. The point lies 5 pixels inside section 3, at
    // half height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(!list->Model->busy(), kWaitMs);
    QCOMPARE(list->Model->checkedColumn(), 3);
    QCOMPARE(list->labSummary->text(), QStringLiteral("1 valid, 0 corrected, 1 failed"));
    // The header line taken as a row: the list is read again.
    list->chkHeader->click();
    QTRY_VERIFY_WITH_TIMEOUT(!list->Model->busy(), kWaitMs);
    // Two data rows and the former header line make three.
    QCOMPARE(list->Model->rowCount(), 3);
    QVERIFY(!list->chkHeader->isChecked());
}

void ListWindowTest::droppedListOpensIt() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    const QString path = writeList(env, QStringLiteral("dropped.txt"), "4006381333931\n");
    // The events keep only a pointer to the mime data, so it must outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.fm, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w.fm, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(w.fm.listWindow());
    QTRY_VERIFY_WITH_TIMEOUT(!w.fm.listWindow()->Model->busy(), kWaitMs);
    // The single line is a number and counts as a row, not as a header.
    QCOMPARE(w.fm.listWindow()->Model->rowCount(), 1);
}

// QTEST_MAIN supplies main() with a QApplication. The .moc include is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(ListWindowTest)
#include "listwindow_test.moc"
