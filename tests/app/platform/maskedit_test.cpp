// The number field's mask: the value rule, typing, deleting, switching
// masks with text in the field, and Enter passing through.
#include "app/platform/maskedit.h"
#include "platform/settings.h"
#include "tests/waits.h"

#include <QClipboard>
#include <QMenu>
#include <QtTest>

namespace {

// A mask has three parts split by semicolons: the positions, where 9 takes a digit; 1 or 0 for
// whether value() includes the literals; and the character displayText() shows in an unfilled
// position.
const QString kEan13 = QStringLiteral("9999999999999;1;_");
const QString kUpcA = QStringLiteral("999999999999;1;_");
const QString kEan8 = QStringLiteral("99999999;1;_");
// The doubled backslash is C++ escaping for one backslash, which makes the 0 after it a fixed
// character instead of a position to type in. The field is thus 8 characters long but takes only 7
// digits.
const QString kUpcE = QStringLiteral("\\09999999;1;_");

// An unfilled position reads as a space in value() but as the mask's own blank character in
// displayText(), so the expected results need both this helper and the next.
QString spaces(int n) {
    return QString(n, QLatin1Char(' '));
}
QString blanks(int n) {
    return QString(n, QLatin1Char('_'));
}

// Sees the key events that reach the field, as the main window's event
// filter does, and whether the field left them unaccepted.
class KeyWatcher : public QObject {
  public:
    QList<int> pressed, released;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // The filter gets events of other kinds too, so the type is checked before the cast to
        // QKeyEvent.
        if (e->type() == QEvent::KeyPress)
            pressed << static_cast<QKeyEvent*>(e)->key();
        else if (e->type() == QEvent::KeyRelease)
            released << static_cast<QKeyEvent*>(e)->key();
        // False passes the event on to the field. With true the field would never see Enter, and
        // returnPressed would not be emitted.
        return false;
    }
};

} // namespace

// Qt Test runs the private slots in turn and calls a slot ending in _data to supply the rows for
// its namesake. The tests build their own TMaskEdit, and those that paste set the clipboard first,
// so none relies on what another left behind. Q_OBJECT in a .cpp file is why the .moc file is
// included at the end.
class MaskEditTest : public QObject {
    Q_OBJECT
  private slots:
    void emptyFieldUnderEachMask_data();
    void emptyFieldUnderEachMask();
    void typing_data();
    void typing();
    void deletingLeavesABlank();
    void deletingASelectionAndTypingOverIt();
    void cursorNeverRestsBeforeTheLiteral();
    void pasteTypesTheDigits();
    void applyingAMask_data();
    void applyingAMask();
    void setValueLaysTextIn_data();
    void setValueLaysTextIn();
    void storedUpcENumberRoundTrip_data();
    void storedUpcENumberRoundTrip();
    void enterIsNotEaten();
    void textChangedBehindTheMaskIsUndone();
    void contextMenuEditsUnderTheMask();
    void readOnlyFieldIsNotEdited();
};

void MaskEditTest::emptyFieldUnderEachMask_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("maxLength");
    QTest::newRow("EAN-13") << kEan13 << spaces(13) << blanks(13) << 13;
    QTest::newRow("UPC-A") << kUpcA << spaces(12) << blanks(12) << 12;
    QTest::newRow("EAN-8") << kEan8 << spaces(8) << blanks(8) << 8;
    QTest::newRow("UPC-E") << kUpcE << "0" + spaces(7) << "0" + blanks(7) << 8;
    // With 0 in the second part the value is just the 7 typed positions, while the shown text and
    // maxLength still count the literal, giving 8.
    QTest::newRow("literals left out, own blank")
        << QStringLiteral("\\09999999;0;*") << spaces(7) << "0" + QString(7, '*') << 8;
    QTest::newRow("unescaped literal") << QStringLiteral("99-99;1;_") << "  -  "
                                       << "__-__" << 5;
}

void MaskEditTest::emptyFieldUnderEachMask() {
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(int, maxLength);
    TMaskEdit edit;
    edit.setEditMask(mask);
    QCOMPARE(edit.editMask(), mask);
    QCOMPARE(edit.value(), value);
    QCOMPARE(edit.displayText(), shown);
    // maxLength counts literal positions as well: "99-99" gives 5, not 4.
    QCOMPARE(edit.maxLength(), maxLength);
}

void MaskEditTest::typing_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("EAN-13 complete") << kEan13 << "5449000000996"
                                     << "5449000000996"
                                     << "5449000000996";
    QTest::newRow("EAN-13 partial") << kEan13 << "54490"
                                    << "54490" + spaces(8) << "54490" + blanks(8);
    // A rejected key must not use up a position: the a, the hyphen, the space and the x are
    // skipped and the five digits end up side by side. Text given to setValue() behaves
    // differently, see the row with letters in applyingAMask_data.
    QTest::newRow("letters and signs rejected") << kEan13 << "5a4-4 9x0"
                                                << "54490" + spaces(8) << "54490" + blanks(8);
    // Ten keys for eight positions: the 9 and the 0 are ignored and do not overwrite the last
    // digit.
    QTest::newRow("beyond the end ignored") << kEan8 << "1234567890"
                                            << "12345678"
                                            << "12345678";
    // The literal 0 is already in the field, so only the seven digits after it are typed.
    QTest::newRow("UPC-E after its literal") << kUpcE << "1234565"
                                             << "01234565"
                                             << "01234565";
    QTest::newRow("UPC-E partial") << kUpcE << "12"
                                   << "012" + spaces(5) << "012" + blanks(5);
    QTest::newRow("no mask takes anything") << QString() << "ab 12-"
                                            << "ab 12-"
                                            << "ab 12-";
}

void MaskEditTest::typing() {
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    TMaskEdit edit;
    edit.setEditMask(mask);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.value(), value);
    QCOMPARE(edit.displayText(), shown);
}

void MaskEditTest::deletingLeavesABlank() {
    TMaskEdit edit;
    edit.setEditMask(kEan13);
    QTest::keyClicks(&edit, "5449000000996");

    // Backspace at 5 clears index 4, the first 0 after 5449. The digits to the right stay where
    // they are, since closing the gap would change which position each one holds, and the cursor
    // steps back to 4.
    edit.setCursorPosition(5);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.value(), QStringLiteral("5449 00000996"));
    QCOMPARE(edit.displayText(), QStringLiteral("5449_00000996"));
    QCOMPARE(edit.cursorPosition(), 4);

    // Delete clears the position right of the cursor, here index 8, so the value now has blanks at
    // 4 and 8.
    edit.setCursorPosition(8);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.value(), QStringLiteral("5449 000 0996"));
    // Deleting never shortens the value under a mask; it stays at 13 characters.
    QCOMPARE(edit.value().size(), 13);

    // The blank is filled again by typing over it.
    edit.setCursorPosition(4);
    // The 7 replaces the blank at index 4 instead of being inserted, so the rest does not shift,
    // and the cursor moves on to 5.
    QTest::keyClicks(&edit, "7");
    QCOMPARE(edit.value(), QStringLiteral("54497000 0996"));
    QCOMPARE(edit.cursorPosition(), 5);
}

void MaskEditTest::deletingASelectionAndTypingOverIt() {
    TMaskEdit edit;
    edit.setEditMask(kUpcE);
    QTest::keyClicks(&edit, "1234565");
    QCOMPARE(edit.value(), QStringLiteral("01234565"));

    // A selection over the literal blanks the digits only.
    edit.setSelection(0, 3);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.value(), QStringLiteral("0  34565"));

    // This selects "345" at indexes 3 to 5. Typing blanks the whole selection first and then puts
    // the 9 at its start, so "65" at the end keeps its place.
    edit.setSelection(3, 3);
    QTest::keyClicks(&edit, "9");
    QCOMPARE(edit.value(), QStringLiteral("0  9  65"));
}

void MaskEditTest::cursorNeverRestsBeforeTheLiteral() {
    TMaskEdit edit;
    edit.setEditMask(kUpcE);
    // Setting the mask already puts the cursor on the first position that takes a digit, past the
    // literal at index 0.
    QCOMPARE(edit.cursorPosition(), 1);
    QTest::keyClick(&edit, Qt::Key_Home);
    QCOMPARE(edit.cursorPosition(), 1);
    QTest::keyClick(&edit, Qt::Key_Left);
    QCOMPARE(edit.cursorPosition(), 1);
    // Backspace at the first digit position cannot remove the literal.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.value(), "0" + spaces(7));
    // Typed digits go after the literal even when the cursor stood before it.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, "3");
    QCOMPARE(edit.value(), "03" + spaces(6));
}

void MaskEditTest::pasteTypesTheDigits() {
    TMaskEdit edit;
    edit.setEditMask(kEan13);
    QGuiApplication::clipboard()->setText(QStringLiteral("5449-0000"));
    // Pasting follows the rule for typing: the hyphen is dropped without leaving a blank, so the
    // eight digits are contiguous.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.value(), "54490000" + spaces(5));
    // Cut blanks what it takes.
    edit.setSelection(0, 4);
    // Cut must copy the selection before blanking it. The four positions stay in the field as
    // spaces, and "0000" does not move left.
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("5449"));
    QCOMPARE(edit.value(), spaces(4) + "0000" + spaces(5));
}

void MaskEditTest::applyingAMask_data() {
    QTest::addColumn<QString>("oldMask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("newMask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    // The old literals and trailing blanks are dropped, the rest laid in
    // from the left; what does not fit is dropped.
    QTest::newRow("EAN-13 to UPC-E") << kEan13 << "5449000000996" << kUpcE << "05449000"
                                     << "05449000";
    // The old mask's literal 0 is not part of the entered number, so the seven digits start at the
    // first EAN-13 position.
    QTest::newRow("UPC-E to EAN-13")
        << kUpcE << "1234565" << kEan13 << "1234565" + spaces(6) << "1234565" + blanks(6);
    QTest::newRow("autodetect to EAN-13")
        << QString() << "5449000000996" << kEan13 << "5449000000996"
        << "5449000000996";
    QTest::newRow("autodetect, short")
        << QString() << "54490" << kEan13 << "54490" + spaces(8) << "54490" + blanks(8);
    // Here each character takes a position whether or not it fits: the A at index 2 and the x at
    // index 4 become blanks, where typing would have skipped them.
    QTest::newRow("autodetect, letters blank their positions")
        << QString() << "54A9x0" << kEan8 << "54 9 0" + spaces(2) << "54_9_0" + blanks(2);
    // The blank at index 4 is kept so that the digits after it hold their positions. The 13th
    // character, the 6, has no room in 12 positions.
    QTest::newRow("inner blank kept at its place")
        << kEan13 << "5449 00000996" << kUpcA << "5449 0000099"
        << "5449_0000099";
    QTest::newRow("partial EAN-13 to no mask") << kEan13 << "54490" << QString() << "54490"
                                               << "54490";
    QTest::newRow("EAN-13 to no mask") << kEan13 << "5449000000996" << QString() << "5449000000996"
                                       << "5449000000996";
    QTest::newRow("UPC-E to no mask loses the literal")
        << kUpcE << "1234565" << QString() << "1234565"
        << "1234565";
    // A field without a mask has no literals to drop, so the leading 0 counts as a digit. It goes
    // in after the new literal, and the final 5 falls off the end. Stored numbers therefore go
    // through entryTextForStoredNumber first.
    QTest::newRow("autodetect to UPC-E, stored number not cut")
        << QString() << "01234565" << kUpcE << "00123456"
        << "00123456";
}

void MaskEditTest::applyingAMask() {
    QFETCH(QString, oldMask);
    QFETCH(QString, text);
    QFETCH(QString, newMask);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    TMaskEdit edit;
    edit.setEditMask(oldMask);
    // The text has to go in while the old mask is set, because the old mask decides which
    // characters are literals when the next line replaces it.
    edit.setValue(text);
    edit.setEditMask(newMask);
    QCOMPARE(edit.value(), value);
    QCOMPARE(edit.displayText(), shown);
    // 32767 is QLineEdit's default limit, which must be back once the mask is removed.
    QCOMPARE(edit.maxLength(), newMask.isEmpty() ? 32767 : shown.size());
}

void MaskEditTest::setValueLaysTextIn_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::newRow("EAN-13 full") << kEan13 << "5449000000996"
                                 << "5449000000996";
    QTest::newRow("EAN-13 short") << kEan13 << "544"
                                  << "544" + spaces(10);
    QTest::newRow("EAN-13 with a blank") << kEan13 << "5449 00000996"
                                         << "5449 00000996";
    // The text given holds just the digits for the open positions; the literal is added by the
    // mask.
    QTest::newRow("UPC-E digits") << kUpcE << "1234565"
                                  << "01234565";
    QTest::newRow("too long") << kEan8 << "5449000000996"
                              << "54490000";
    QTest::newRow("empty") << kUpcE << ""
                           << "0" + spaces(7);
    QTest::newRow("no mask") << QString() << " a1 "
                             << " a1 ";
}

void MaskEditTest::setValueLaysTextIn() {
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(QString, value);
    TMaskEdit edit;
    edit.setEditMask(mask);
    // Earlier content makes sure that setValue() replaces and does not merge: in the "empty" row,
    // leftovers would show as "0999" and blanks.
    edit.setValue(QStringLiteral("999"));
    edit.setValue(text);
    QCOMPARE(edit.value(), value);
}

void MaskEditTest::storedUpcENumberRoundTrip_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("ordinary") << "01234565";
    // A second "0" right after the literal must not be taken for it.
    QTest::newRow("zero after the literal") << "00123457";
    QTest::newRow("incomplete") << "0123    ";
}

void MaskEditTest::storedUpcENumberRoundTrip() {
    QFETCH(QString, stored);
    constexpr int upcE = 4;
    TMaskEdit edit; // at start-up the field has no mask yet
    // The helper must remove exactly one leading 0, which the mask then puts back. For "00123457"
    // the entry text is "0123457"; stripping both zeros would lose a digit, and stripping none
    // would push the last one out.
    edit.setValue(entryTextForStoredNumber(stored, upcE));
    QCOMPARE(edit.value(), stored.mid(1));
    edit.setEditMask(kUpcE);
    QCOMPARE(edit.value(), stored);
}

void MaskEditTest::enterIsNotEaten() {
    for (const QString& mask : {kEan13, QString()}) {
        TMaskEdit edit;
        edit.setEditMask(mask);
        edit.setValue(QStringLiteral("5449000000996"));
        // A new watcher for each mask, so its lists start empty.
        KeyWatcher watcher;
        edit.installEventFilter(&watcher);
        QSignalSpy returned(&edit, &QLineEdit::returnPressed);
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(watcher.pressed, (QList<int>{Qt::Key_Return, Qt::Key_Enter}));
        QCOMPARE(watcher.released, (QList<int>{Qt::Key_Return, Qt::Key_Enter}));
        QCOMPARE(returned.count(), 2);
        QCOMPARE(edit.value(), QStringLiteral("5449000000996"));
        // The field leaves Enter to its window (a dialog's default button).
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // sendEvent delivers this very event object before it returns, so its accepted flag can be
        // read afterwards, which keyClick does not allow. It comes after the counts above because
        // it is a further key press.
        QCoreApplication::sendEvent(&edit, &press);
        QVERIFY(!press.isAccepted());
    }
}

void MaskEditTest::textChangedBehindTheMaskIsUndone() {
    TMaskEdit edit;
    edit.setEditMask(kEan8);
    QTest::keyClicks(&edit, "1234");
    // A drop or another path of QLineEdit's own inserts text; the field
    // puts its mask back.
    edit.setCursorPosition(2);
    // insert() does not pass through the key handling that the other tests use. The whole
    // insertion is undone, and 1234 keeps its positions.
    edit.insert(QStringLiteral("xy"));
    QCOMPARE(edit.displayText(), QStringLiteral("1234____"));
    QCOMPARE(edit.value(), "1234" + spaces(4));
}

void MaskEditTest::contextMenuEditsUnderTheMask() {
    TMaskEdit edit;
    edit.setEditMask(kEan13);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit, kWaitMs));
    QGuiApplication::clipboard()->setText(QStringLiteral("54490"));

    // The lambda returns nothing because a failing QVERIFY does a bare return, which leaves the
    // lambda and not the test around it.
    const auto triggerMenuEntry = [&edit](const QString& name) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                edit.mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(&edit, &event);
        // The menu has to open without blocking, since sendEvent must return while it is still up
        // for it to be found here.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* entry = nullptr;
        // Entries are matched by object name, which does not depend on the caption or its
        // language.
        for (QAction* a : menu->actions())
            if (a->objectName() == name)
                entry = a;
        QVERIFY2(entry, qPrintable(name));
        // trigger() does nothing on a disabled action, so this check tells a disabled entry from
        // one that fails to edit.
        QVERIFY(entry->isEnabled());
        entry->trigger();
        // Triggering the action directly leaves the menu open, and the next call must not find
        // this one as the active popup.
        menu->close();
    };
    edit.setCursorPosition(0);
    triggerMenuEntry(QStringLiteral("edit-paste"));
    QCOMPARE(edit.value(), "54490" + spaces(8));

    // The two 4s at indexes 1 and 2 are blanked in place, as with the Delete key.
    edit.setSelection(1, 2);
    triggerMenuEntry(QStringLiteral("edit-delete"));
    QCOMPARE(edit.value(), "5  90" + spaces(8));
    QCOMPARE(edit.displayText(), "5__90" + blanks(8));
}

void MaskEditTest::readOnlyFieldIsNotEdited() {
    TMaskEdit edit;
    edit.setEditMask(kEan8);
    edit.setValue(QStringLiteral("1234"));
    edit.setReadOnly(true);
    // The cursor stands on a filled digit, so a key that got through would show: "99" would
    // overwrite the 1 and the 2.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, "99");
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.value(), "1234" + spaces(4));
}

// QTEST_MAIN creates a QApplication, which widgets need; the variant without a GUI would not do.
QTEST_MAIN(MaskEditTest)
#include "maskedit_test.moc"
