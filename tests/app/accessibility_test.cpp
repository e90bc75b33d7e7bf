// The main window through the accessibility interfaces a screen reader uses:
// names and descriptions in the current language (and after a change of
// language), the description box and the status line readable, the Tab
// order of the workflow, the menu from the keyboard, and Escape closing the
// About window.
#include "tests/app/apptestenv.h"

#include "app/platform/maskedit.h"
#include "tests/waits.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

QString Text(QWidget* w, QAccessible::Text kind) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(kind) : QStringLiteral("<no interface>");
}

// What a screen reader says the control is: its name, or, where the
// platform names a control by its label (a list box under Linux is named by
// its current item), the label it is labelled by.
QString NameOrLabel(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return QStringLiteral("<no interface>");
    for (const auto& [other, relation] : iface->relations(QAccessible::Label))
        return other->text(QAccessible::Name);
    return iface->text(QAccessible::Name);
}

void ShowActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w, kWaitMs));
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
  private slots:
    void namesAndDescriptions_data();
    void namesAndDescriptions();
    void descriptionBoxAndStatusLineAreReadable();
    void tabOrderFollowsTheWorkflow();
    void menuKeyAndShiftF10OpenTheMenu();
    void escapeClosesTheAboutWindow();
};

void AccessibilityTest::namesAndDescriptions_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const auto row = [](const char* language, const char* control, const char* name,
                        const char* description) {
        QTest::addRow("%s %s", language, control)
            << QString::fromUtf8(language) << QString::fromUtf8(control) << QString::fromUtf8(name)
            << QString::fromUtf8(description);
    };
    row("English", "cbType", "Type", "Choose the symbology, or let Zintarra detect it");
    row("English", "edNumber", "Number",
        "Type the barcode number; the check starts when it is complete");
    row("English", "btnCheck", "Check", "Check the number and draw its barcode");
    row("English", "edProduct", "Product", "Your own name for the product with this number");
    row("English", "btnSaveProduct", "Store product", "Remember this product name for the number");
    row("English", "memo", "Result", "What the check found out about the number");
    row("English", "btnSave", "Save", "Save the barcode picture as a bitmap file");
    row("English", "btnPrint", "Print", "Print the barcode picture");
    row("English", "btnMenu", "Menu", "Open the menu");
    row("Deutsch", "cbType", "Typ", "Symbologie wählen oder automatisch erkennen lassen");
    row("Deutsch", "edNumber", "Nummer", "Barcode-Nummer eingeben; die Prüfung startet von selbst");
    row("Deutsch", "btnCheck", "Prüfen", "Die Nummer prüfen und ihren Barcode zeichnen");
    row("Deutsch", "edProduct", "Produkt", "Ihr eigener Name für das Produkt mit dieser Nummer");
    row("Deutsch", "btnSaveProduct", "Produkt speichern",
        "Diesen Produktnamen für die Nummer merken");
    row("Deutsch", "memo", "Ergebnis", "Was die Prüfung über die Nummer ergeben hat");
    row("Deutsch", "btnSave", "Speichern", "Das Barcode-Bild als Bitmap-Datei speichern");
    row("Deutsch", "btnPrint", "Drucken", "Das Barcode-Bild drucken");
    row("Deutsch", "btnMenu", "Menü", "Das Menü öffnen");
}

void AccessibilityTest::namesAndDescriptions() {
    QFETCH(QString, language);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    TAppTestEnv env;
    env.copyData(QStringLiteral("Deutsch.lng"));
    // The other language first: the names follow a change of language.
    TWindows w(env, language == QLatin1String("English") ? QStringLiteral("Deutsch")
                                                         : QStringLiteral("English"));
    QVERIFY(w.fm.SetLanguage(language));
    QWidget* widget = w.fm.findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(NameOrLabel(widget), name);
    QCOMPARE(Text(widget, QAccessible::Description), description);
}

void AccessibilityTest::descriptionBoxAndStatusLineAreReadable() {
    TAppTestEnv env;
    env.copyData(QStringLiteral("Deutsch.lng"));
    TWindows w(env, QStringLiteral("Deutsch"));
    Tfm& fm = w.fm;
    fm.cbType->setCurrentIndex(btAutodetect);
    fm.cbTypeChange();
    fm.edNumber->setValue(QStringLiteral("5449000000997"));
    fm.btnCheckClick();
    QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(fm.memo);
    QVERIFY(memo && memo->textInterface());
    const QString said = memo->textInterface()->text(0, memo->textInterface()->characterCount());
    QCOMPARE(said, fm.memo->toPlainText());
    QVERIFY(said.contains(QStringLiteral("5449000000996")));
    QVERIFY(said.contains(QStringLiteral("Die Prüfziffer war falsch")));
    // The status line says what it shows, and what it is.
    fm.labHint->setText(QStringLiteral("Die Nummer prüfen und ihren Barcode zeichnen"));
    QCOMPARE(Text(fm.labHint, QAccessible::Name), fm.labHint->text());
    QCOMPARE(Text(fm.labHint, QAccessible::Description), QStringLiteral("Statuszeile"));
    QVERIFY(fm.SetLanguage(QStringLiteral("English")));
    QCOMPARE(Text(fm.labHint, QAccessible::Description), QStringLiteral("Status line"));
}

void AccessibilityTest::tabOrderFollowsTheWorkflow() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    Tfm& fm = w.fm;
    fm.cbType->setCurrentIndex(btAutodetect);
    fm.cbTypeChange();
    fm.edNumber->setValue(QStringLiteral("5449000000996"));
    fm.btnCheckClick(); // the link is offered now
    ShowActive(fm);
    fm.cbType->setFocus();
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"cbType", "edNumber", "btnCheck", "edProduct", "btnSaveProduct",
                                 "PanelImage", "memo", "btnSave", "btnPrint", "edLink", "cbType"}));
    // Space on a focused flat button runs it, Enter on the link opens it.
    static QStringList opened;
    opened.clear();
    fm.edLink->Opener = [](const QString& link) {
        opened << link;
        return true;
    };
    fm.edLink->setFocus();
    QTest::keyClick(fm.edLink, Qt::Key_Return);
    QCOMPARE(opened.size(), 1);
    const int checks = fm.CheckCount;
    fm.btnCheck->setFocus();
    QTest::keyClick(fm.btnCheck, Qt::Key_Space);
    QCOMPARE(fm.CheckCount, checks + 1);
}

void AccessibilityTest::menuKeyAndShiftF10OpenTheMenu() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    Tfm& fm = w.fm;
    ShowActive(fm);
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)}) {
        fm.edNumber->setFocus();
        QTest::keyClick(fm.edNumber, key.key(), key.keyboardModifiers());
        QTRY_VERIFY_WITH_TIMEOUT(fm.Menu->isVisible(), kWaitMs);
        // The first item is ready for the arrow keys and Enter.
        QVERIFY(fm.Menu->activeAction());
        fm.Menu->hide();
        QApplication::setActiveWindow(&fm);
    }
}

void AccessibilityTest::escapeClosesTheAboutWindow() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    ShowActive(w.fmAbout);
    QTest::keyClick(&w.fmAbout, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!w.fmAbout.isVisible(), kWaitMs);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
