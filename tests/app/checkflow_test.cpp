// The check workflow on the real main window: when the check starts, what
// it writes into the description, the picture and the link, and storing
// product names.
#include "tests/app/apptestenv.h"

#include "app/copypicture.h"
#include "app/imageview.h"
#include "app/mainlayout.h"
#include "app/platform/maskedit.h"
#include "data/checkrun.h"
#include "data/prefixes.h"
#include "symbology/addon.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolButton>

#include "chrome/hints.h"
#include "chrome/internetlink.h"
#include "tests/waits.h"

#include <zbar.h>

#include <memory>
#include <vector>

namespace {

// The user picks an item of the type selector.
void SelectType(Tfm& fm, int type) {
    fm.cbType->setCurrentIndex(type);
    emit fm.cbType->activated(type);
}

// What zbar's EAN/UPC decoders read in a picture, each symbol as
// "TYPE:data". The picture is enlarged three times without smoothing inside a
// white margin; addOns turns the EAN-2 and EAN-5 decoders on.
QStringList ZbarRead(const QImage& picture, bool addOns) {
    constexpr int scale = 3, margin = 36;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width() * scale + 2 * margin;
    const int height = grey.height() * scale + 2 * margin;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height, 255);
    for (int y = 0; y < grey.height() * scale; ++y)
        for (int x = 0; x < grey.width() * scale; ++x)
            pixels[static_cast<size_t>(y + margin) * width + x + margin] =
                grey.constScanLine(y / scale)[x / scale];
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    for (const zbar::zbar_symbol_type_t type :
         {zbar::ZBAR_EAN13, zbar::ZBAR_UPCA, zbar::ZBAR_EAN8, zbar::ZBAR_UPCE})
        zbar::zbar_image_scanner_set_config(scanner, type, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_EAN2, zbar::ZBAR_CFG_ENABLE, addOns);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_EAN5, zbar::ZBAR_CFG_ENABLE, addOns);
    zbar::zbar_image_t* image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, static_cast<unsigned>(width), static_cast<unsigned>(height));
    zbar::zbar_image_set_data(image, pixels.data(), pixels.size(), nullptr);
    QStringList read;
    if (zbar::zbar_scan_image(scanner, image) > 0) {
        for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image); s;
             s = zbar::zbar_symbol_next(s))
            read << QLatin1String(zbar::zbar_get_symbol_name(zbar::zbar_symbol_get_type(s))) +
                        QLatin1Char(':') + QLatin1String(zbar::zbar_symbol_get_data(s));
    }
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return read;
}

// The prefix name the window shows for a number: EAN-8 numbers from the
// GS1-8 table, the others by their GTIN-13 form.
QString PrefixName(const Tfm& fm, int type, const QString& number) {
    // The number without an add-on after a space or "+".
    const std::string typed = number.toStdString();
    const std::string digits = typed.substr(0, typed.find_first_of(" +"));
    const auto working =
        static_cast<TBarcodeType>(type == btAutodetect ? detectType(digits) : type);
    const TPrefixTable& table = working == btEAN8 ? fm.PrefixTable8 : fm.PrefixTable;
    const int index = FindPrefix(table, prefixForm(working, digits), 1000);
    return index < 0 ? QString() : langText(table[static_cast<size_t>(index)].Name);
}

} // namespace

class CheckFlowTest : public QObject {
    Q_OBJECT
  private slots:
    void completeValueChecksAtTheLastKey();
    void deletedDigitStopsTheAutomaticCheck();
    void enterRunsTheCheckOnceMoreWhenComplete();
    void upcEMaskCompletesWithSevenDigits();
    void selectionSetsTheTypesMask_data();
    void selectionSetsTheTypesMask();
    void autodetectChecksAtEveryCompleteLength();
    void autodetectCountsOnlyLengthAndSpaces_data();
    void autodetectCountsOnlyLengthAndSpaces();
    void enterInTheTypeSelectorStartsNothing();
    void typeListItemsAreThirteenPixelsHigh();
    void storedTypeOutsideTheListNeverChecksByItself();
    void firstActivationChecksOnce();

    void descriptionLines_data();
    void descriptionLines();
    void correctionKeepsTheTypedNumber();
    void failureKeepsThePanelAndLeavesNoPicture();
    void runWithoutSelectionRefusesTheProductStore();
    void addOnWidensThePictureAndScans();

    void productStoreThroughButtonAndEnter();
    void productStoreRefusedWithoutAType();
    void productStoreTakesOnlyACheckedNumber();

    void pastedCellChecksLikeATypedNumber();
    void pasteByTheMenuChecksOnce();
    void accentedLettersCountAsCharacters();
    void windowsStoreShowsAndKeepsItsNames();
    void checkCountStopsAtItsLargestValue();

    void staleResultLeavesWhenTheValueChanges_data();
    void staleResultLeavesWhenTheValueChanges();
    void fixedTypeSaysWhyItLeavesTheAddOnOut();
    void languageChangeDescribesTheNumberAgain();
};

void CheckFlowTest::completeValueChecksAtTheLastKey() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btEAN13);
    fm.edNumber->setValue(QString());
    const int before = fm.CheckCount;
    QTest::keyClicks(fm.edNumber, QStringLiteral("544900000099"));
    QCOMPARE(fm.CheckCount, before);
    QVERIFY(MemoLines(fm).isEmpty());
    QTest::keyClicks(fm.edNumber, QStringLiteral("6"));
    QCOMPARE(fm.CheckCount, before + 1);
    QCOMPARE(fm.LastCheckNumber, std::string("5449000000996"));
}

void CheckFlowTest::deletedDigitStopsTheAutomaticCheck() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btEAN13);
    fm.edNumber->setValue(QStringLiteral("5449000000996"));
    fm.edNumber->setCursorPosition(6);
    const int before = fm.CheckCount;
    QTest::keyClick(fm.edNumber, Qt::Key_Backspace);
    QCOMPARE(fm.edNumber->value(), QStringLiteral("54490 0000996"));
    QCOMPARE(fm.CheckCount, before);
    // Enter checks the incomplete value once (the release finds a blank),
    // and the check reports the bad character.
    QTest::keyClick(fm.edNumber, Qt::Key_Return);
    QCOMPARE(fm.CheckCount, before + 1);
    QCOMPARE(MemoLines(fm), QStringList{QStringLiteral("Failed: Bad EAN-13 chars")});
    QCOMPARE(fm.edNumber->value(), QStringLiteral("54490 0000996"));
}

void CheckFlowTest::enterRunsTheCheckOnceMoreWhenComplete() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btEAN13);
    fm.edNumber->setValue(QStringLiteral("5449000000996"));
    const int before = fm.CheckCount;
    QTest::keyClick(fm.edNumber, Qt::Key_Return);
    QCOMPARE(fm.CheckCount, before + 2);
    QTest::keyClick(fm.edNumber, Qt::Key_Enter);
    QCOMPARE(fm.CheckCount, before + 4);
    // The field neither takes the Enter nor loses its text.
    QCOMPARE(fm.edNumber->value(), QStringLiteral("5449000000996"));
}

void CheckFlowTest::upcEMaskCompletesWithSevenDigits() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.edNumber->setValue(QString());
    SelectType(fm, btUPCE);
    QCOMPARE(fm.edNumber->value(), QStringLiteral("0       "));
    QCOMPARE(fm.edNumber->text(), QStringLiteral("0_______"));
    const int before = fm.CheckCount;
    QTest::keyClicks(fm.edNumber, QStringLiteral("123456"));
    QCOMPARE(fm.CheckCount, before);
    QTest::keyClicks(fm.edNumber, QStringLiteral("5"));
    QCOMPARE(fm.CheckCount, before + 1);
    QCOMPARE(fm.LastCheckNumber, std::string("01234565"));
    QCOMPARE(fm.LastCheckType, int(btUPCE));
    QVERIFY(!fm.Image.empty());
}

void CheckFlowTest::autodetectChecksAtEveryCompleteLength() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btAutodetect);
    fm.edNumber->clear();
    const QString number = QStringLiteral("5449000000996");
    QList<int> checkedAt;
    for (int i = 0; i < number.size(); ++i) {
        const int before = fm.CheckCount;
        QTest::keyClick(fm.edNumber, number[i].toLatin1());
        if (fm.CheckCount != before)
            checkedAt << i + 1;
    }
    QCOMPARE(checkedAt, (QList<int>{8, 12, 13}));
    // Any further key release at 13 characters checks again, a cursor key too.
    const int before = fm.CheckCount;
    QTest::keyClick(fm.edNumber, Qt::Key_Left);
    QCOMPARE(fm.CheckCount, before + 1);
    QCOMPARE(fm.SelectedType, int(btAutodetect));
    QCOMPARE(fm.LastCheckType, int(btEAN13));
}

void CheckFlowTest::autodetectCountsOnlyLengthAndSpaces_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("checks");
    QTest::newRow("eight letters") << QStringLiteral("abcdefgh") << true;
    QTest::newRow("eight with a space") << QStringLiteral("1234 678") << false;
    QTest::newRow("seven digits") << QStringLiteral("1234567") << false;
    QTest::newRow("eleven digits") << QStringLiteral("12345678901") << false;
    QTest::newRow("twelve with punctuation") << QStringLiteral("03600-291452") << true;
}

void CheckFlowTest::autodetectCountsOnlyLengthAndSpaces() {
    QFETCH(QString, typed);
    QFETCH(bool, checks);
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btAutodetect);
    fm.edNumber->setValue(typed.left(typed.size() - 1));
    const int before = fm.CheckCount;
    QTest::keyClicks(fm.edNumber, typed.right(1));
    QCOMPARE(fm.edNumber->value(), typed);
    QCOMPARE(fm.CheckCount, before + (checks ? 1 : 0));
    if (checks)
        QVERIFY(MemoLines(fm).constFirst().startsWith(QStringLiteral("Failed: Bad ")));
}

void CheckFlowTest::enterInTheTypeSelectorStartsNothing() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btEAN13);
    fm.edNumber->setValue(QStringLiteral("5449000000996"));
    const int before = fm.CheckCount;
    QTest::keyClick(fm.cbType, Qt::Key_Return);
    QCOMPARE(fm.CheckCount, before);
}

void CheckFlowTest::typeListItemsAreThirteenPixelsHigh() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    fm.cbType->showPopup();
    QAbstractItemView* list = fm.cbType->view();
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kWaitMs);
    QCOMPARE(fm.cbType->count(), 5);
    for (int row = 0; row < fm.cbType->count(); ++row)
        QCOMPARE(list->visualRect(fm.cbType->model()->index(row, 0)).height(), 13);
    fm.cbType->hidePopup();
}

void CheckFlowTest::selectionSetsTheTypesMask_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("mask");
    QTest::newRow("autodetect: free text") << 0 << QString();
    QTest::newRow("EAN-13") << 1 << QStringLiteral("9999999999999;1;_");
    QTest::newRow("UPC-A") << 2 << QStringLiteral("999999999999;1;_");
    QTest::newRow("EAN-8") << 3 << QStringLiteral("99999999;1;_");
    QTest::newRow("UPC-E: a fixed leading 0") << 4 << QStringLiteral("\\09999999;1;_");
}

void CheckFlowTest::selectionSetsTheTypesMask() {
    QFETCH(int, type);
    QFETCH(QString, mask);
    TAppTestEnv env;
    TWindows w(env);
    SelectType(w.fm, type);
    QCOMPARE(w.fm.SelectedType, type);
    QCOMPARE(w.fm.edNumber->editMask(), mask);
}

void CheckFlowTest::storedTypeOutsideTheListNeverChecksByItself() {
    TAppTestEnv env;
    env.storeSettings({{"Type", QStringLiteral("7")}, {"number", QStringLiteral("")}});
    TWindows w(env);
    Tfm& fm = w.fm;
    QCOMPARE(fm.cbType->currentIndex(), -1);
    QCOMPARE(fm.SelectedType, -1);
    QCOMPARE(fm.edNumber->editMask(), QString());
    QTest::keyClicks(fm.edNumber, QStringLiteral("5449000000996"));
    QCOMPARE(fm.CheckCount, 0);
    // The button still runs the check, which has no symbology to use.
    QTest::mouseClick(fm.btnCheck, Qt::LeftButton);
    QCOMPARE(fm.CheckCount, 1);
    QCOMPARE(MemoLines(fm), QStringList{QStringLiteral("Failed: ")});
    QVERIFY(fm.Image.empty());
}

void CheckFlowTest::firstActivationChecksOnce() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    // First run: autodetect and the default number, checked as the window
    // first becomes active.
    QCOMPARE(fm.CheckCount, 0);
    fm.show();
    fm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fm, kWaitMs));
    QCOMPARE(fm.CheckCount, 1);
    QCOMPARE(MemoLines(fm).constFirst(), QStringLiteral("Kind: EAN-13"));

    // Another window takes the focus and gives it back: no new check.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other, kWaitMs));
    fm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fm, kWaitMs));
    QCOMPARE(fm.CheckCount, 1);
}

void CheckFlowTest::descriptionLines_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("lines"); // "@" stands for the prefix name
    QTest::addColumn<QString>("link");

    const QString lookup =
        QStringLiteral("https://www.gs1.org/services/verified-by-gs1/results?gtin=");

    QTest::newRow("autodetect EAN-13")
        << int(btAutodetect) << QStringLiteral("5449000000996")
        << QStringList{"Kind: EAN-13", "Number <5449000000996>", "Prefix: @", "Info: *"}
        << lookup + QStringLiteral("05449000000996");
    QTest::newRow("autodetect EAN-8")
        << int(btAutodetect) << QStringLiteral("73513537")
        << QStringList{"Kind: EAN-8", "Number <73513537>", "Prefix: @", "Info: *"}
        << lookup + QStringLiteral("00000073513537");
    QTest::newRow("autodetect UPC-E from the leading zero, looked up as UPC-A")
        << int(btAutodetect) << QStringLiteral("01234565")
        << QStringList{"Kind: UPC-E", "Number <01234565>", "Prefix: @", "Info: *"}
        << lookup + QStringLiteral("00012345000065");
    QTest::newRow("UPC-A with a prefix")
        << int(btUPCA) << QStringLiteral("036000291452")
        << QStringList{"Number <036000291452>", "Prefix: @", "Info: *"}
        << lookup + QStringLiteral("00036000291452");
    QTest::newRow("in-store EAN-13: restricted, no link")
        << int(btEAN13) << QStringLiteral("2012345678903")
        << QStringList{"Number <2012345678903>", "Use: Restricted circulation", "Info: *"}
        << QString();
    QTest::newRow("in-store EAN-8: GS1-8 prefix 2, no link")
        << int(btAutodetect) << QStringLiteral("21234569")
        << QStringList{"Kind: EAN-8", "Number <21234569>", "Use: Restricted circulation", "Info: *"}
        << QString();
    QTest::newRow("book")
        << int(btEAN13) << QStringLiteral("9780306406157")
        << QStringList{"Number <9780306406157>", "Use: Bookland",         "Info: *",
                       "ISBN 978-0-306-40615-7", "ISBN-10 0-306-40615-2", "Area English language"}
        << QStringLiteral("https://openlibrary.org/isbn/9780306406157");
    QTest::newRow("serial") << int(btEAN13) << QStringLiteral("9770317847001")
                            << QStringList{"Number <9770317847001>", "Use: Serial publications",
                                           "Info: *", "ISSN 0317-8471", "Variant 00"}
                            << QStringLiteral("https://portal.issn.org/resource/ISSN/0317-8471");
    QTest::newRow("printed music")
        << int(btEAN13) << QStringLiteral("9790230671187")
        << QStringList{"Number <9790230671187>", "Use: Printed music", "Info: Printed music (ISMN)",
                       "ISMN M-2306-7118-7"}
        << QString();
    QTest::newRow("EAN-13 of a prefix GS1 has not assigned: said so, no link")
        << int(btEAN13) << QStringLiteral("1400000000007")
        << QStringList{"Number <1400000000007>", "Unassigned (2026-12-15)"} << QString();
    QTest::newRow("autodetect, no type for 11 characters")
        << int(btAutodetect) << QStringLiteral("12345678901") << QStringList{"Failed: No type"}
        << QString();
    // Under the mask the value keeps its full length: the blank is a bad
    // character.
    QTest::newRow("EAN-13 with 12 digits") << int(btEAN13) << QStringLiteral("544900000099")
                                           << QStringList{"Failed: Bad EAN-13 chars"} << QString();
    QTest::newRow("autodetect EAN-13 with an EAN-5 add-on")
        << int(btAutodetect) << QStringLiteral("9780306406157 51299")
        << QStringList{"Kind: EAN-13",
                       "Number <9780306406157>",
                       "Price <51299>",
                       "Use: Bookland",
                       "Info: *",
                       "ISBN 978-0-306-40615-7",
                       "ISBN-10 0-306-40615-2",
                       "Area English language"}
        << QStringLiteral("https://openlibrary.org/isbn/9780306406157");
    QTest::newRow("autodetect UPC-E with an EAN-2 add-on")
        << int(btAutodetect) << QStringLiteral("01234565+07")
        << QStringList{"Kind: UPC-E", "Number <01234565>", "Issue <07>", "Prefix: @", "Info: *"}
        << lookup + QStringLiteral("00012345000065");
    QTest::newRow("autodetect, an add-on of three digits")
        << int(btAutodetect) << QStringLiteral("5449000000996 123")
        << QStringList{"Failed: Add-on of 2 or 5"} << QString();
    QTest::newRow("autodetect, letters: no type line")
        << int(btAutodetect) << QStringLiteral("ABCDEFGHIJKLM")
        << QStringList{"Failed: Bad EAN-13 chars"} << QString();
}

void CheckFlowTest::descriptionLines() {
    QFETCH(int, type);
    QFETCH(QString, number);
    QFETCH(QStringList, lines);
    QFETCH(QString, link);
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, type);
    fm.edNumber->setValue(number);
    fm.btnCheckClick();

    const QString prefix = PrefixName(fm, type, number);
    for (QString& line : lines)
        line.replace(QLatin1Char('@'), prefix);
    const QStringList shown = MemoLines(fm);
    QCOMPARE(shown.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].endsWith(QLatin1Char('*')))
            QVERIFY2(shown[i].startsWith(lines[i].chopped(1)), qPrintable(shown[i]));
        else
            QCOMPARE(shown[i], lines[i]);
    }
    QCOMPARE(fm.edLink->isEnabled(), !link.isEmpty());
    if (!link.isEmpty()) {
        QCOMPARE(fm.edLink->Link, link);
        // The hint names the site the link opens.
        const QString site = link.contains(QStringLiteral("openlibrary.org"))   ? "Open Library"
                             : link.contains(QStringLiteral("portal.issn.org")) ? "ISSN Portal"
                                                                                : "GS1";
        QCOMPARE(hint(fm.edLink).section(QLatin1Char('|'), 0, 0), site);
    }
    const bool success = !lines.constFirst().startsWith(QStringLiteral("Failed"));
    QCOMPARE(fm.Image.empty(), !success);
    QCOMPARE(fm.SelectedType, type);
}

void CheckFlowTest::correctionKeepsTheTypedNumber() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btAutodetect);
    fm.edNumber->setValue(QStringLiteral("5449000000997"));
    fm.btnCheckClick();
    const QStringList shown = MemoLines(fm);
    QCOMPARE(shown.mid(0, 3), (QStringList{"Kind: EAN-13", "Corrected", "Number <5449000000996>"}));
    QCOMPARE(shown.size(), 5);
    QCOMPARE(fm.edNumber->value(), QStringLiteral("5449000000997"));
    QCOMPARE(fm.LastCheckNumber, std::string("5449000000996"));
    QVERIFY(fm.edLink->Link.endsWith(QStringLiteral("gtin=05449000000996")));
    QCOMPARE(fm.PanelImage->width(), 101);
    QCOMPARE(fm.Image.picture().width(), 99);
    QCOMPARE(fm.Image.picture().height(), 69);
}

void CheckFlowTest::failureKeepsThePanelAndLeavesNoPicture() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btAutodetect);
    fm.edNumber->setValue(QStringLiteral("036000291452"));
    fm.btnCheckClick();
    QCOMPARE(fm.PanelImage->width(), 118);
    QVERIFY(!fm.Image.empty());
    fm.edNumber->setValue(QStringLiteral("12345"));
    fm.btnCheckClick();
    QCOMPARE(fm.PanelImage->width(), 118);
    QVERIFY(fm.Image.empty());
    QVERIFY(!fm.edLink->isEnabled());
    QVERIFY(fm.edProduct->text().isEmpty());
    QCOMPARE(fm.LastCheckType, 0);
    QCOMPARE(fm.CheckMessage, std::string("No type"));
}

// A number with an add-on typed under autodetect: the check runs when the
// add-on is complete, the frame widens and pushes the description box to the
// right, and the picture the window shows scans with zbar, add-on included.
void CheckFlowTest::addOnWidensThePictureAndScans() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btAutodetect);
    fm.edNumber->setValue(QStringLiteral("9780306406157+5"));
    fm.edNumber->setCursorPosition(15);
    const int before = fm.CheckCount;
    QTest::keyClicks(fm.edNumber, QStringLiteral("1"));
    QCOMPARE(fm.CheckCount, before + 1); // "51" is a whole EAN-2 add-on
    QCOMPARE(MemoLines(fm).value(2), QStringLiteral("Issue <51>"));
    QTest::keyClicks(fm.edNumber, QStringLiteral("29"));
    QCOMPARE(fm.CheckCount, before + 1);
    QTest::keyClicks(fm.edNumber, QStringLiteral("9"));
    QCOMPARE(fm.CheckCount, before + 2);
    QCOMPARE(MemoLines(fm).value(2), QStringLiteral("Price <51299>"));
    QCOMPARE(fm.LastCheckNumber, std::string("9780306406157"));
    // Exports and the copied picture are made of the same symbol.
    const std::optional<printlayout::TPrintSymbol> symbol = fm.lastSymbol();
    QVERIFY(symbol.has_value());
    QCOMPARE(symbol->Number, std::string("9780306406157"));
    QCOMPARE(symbol->AddOn, std::string("51299"));
    QCOMPARE(symbol->AddOnModules, addon::moduleString("51299"));
    const std::unique_ptr<QMimeData> copied(pictureMimeData(*symbol, TExportSettings()));
    const QImage copiedPng = QImage::fromData(copied->data(QStringLiteral("image/png")), "PNG");
    const QStringList readCopied = ZbarRead(copiedPng, true);
    QVERIFY2(readCopied.contains(QStringLiteral("EAN-5:51299")), qPrintable(readCopied.join(' ')));

    // Symbol, gap, add-on and its quiet zone, in a frame with its border.
    const int frameWidth = 2 + 95 + 9 + 47 + 5 + 2;
    QCOMPARE(fm.PanelImage->width(), frameWidth);
    QCOMPARE(fm.ImageView->width(), frameWidth - 2);
    const QRect box = findMainLayoutPlace("memo")->Geometry;
    QCOMPARE(fm.memo->x(), fm.PanelImage->geometry().right() + 1 + 4);
    QCOMPARE(fm.memo->geometry().right(), box.right());
    QCOMPARE(fm.memo->y(), box.y());

    const QImage shown = fm.ImageView->grab().toImage();
    QCOMPARE(shown.width(), frameWidth - 2);
    const QStringList read = ZbarRead(shown, true);
    QVERIFY2(read.contains(QStringLiteral("EAN-13:9780306406157")), qPrintable(read.join(' ')));
    QVERIFY2(read.contains(QStringLiteral("EAN-5:51299")), qPrintable(read.join(' ')));

    // The next symbol without an add-on gives the box its place back.
    fm.edNumber->setValue(QStringLiteral("5449000000996"));
    fm.btnCheckClick();
    QCOMPARE(fm.PanelImage->width(), 101);
    QCOMPARE(fm.memo->geometry(), box);
    QCOMPARE(fm.lastSymbol()->AddOn, std::string());
}

void CheckFlowTest::runWithoutSelectionRefusesTheProductStore() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.cbType->setCurrentIndex(-1);
    emit fm.cbType->activated(-1);
    QCOMPARE(fm.SelectedType, -1);
    fm.btnCheckClick();
    QCOMPARE(fm.LastCheckType, 0);
    fm.edProduct->setText(QStringLiteral("Lemonade"));
    TModalWatcher watcher;
    fm.btnSaveProductClick();
    QCOMPARE(watcher.texts, QStringList{QStringLiteral("No type")});
    QVERIFY(fm.ProductList.ProductList.empty());
}

void CheckFlowTest::productStoreThroughButtonAndEnter() {
    TAppTestEnv env;
    env.writeFile(QStringLiteral("products.dat"), "1\t5449000000996\tCola\r\n");
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btAutodetect);
    fm.edNumber->setValue(QStringLiteral("5449000000996"));
    fm.btnCheckClick();
    QCOMPARE(fm.edProduct->text(), QStringLiteral("Cola"));

    // The button replaces the name stored for the same number and type.
    fm.edProduct->setText(QStringLiteral("Cola light"));
    QTest::mouseClick(fm.btnSaveProduct, Qt::LeftButton);
    QCOMPARE(fm.ProductList.ProductList.size(), size_t(1));
    QCOMPARE(fm.ProductList.ProductList[0].Name, std::string("Cola light"));

    // Enter in the product field stores as the button does, and is swallowed.
    fm.edNumber->setValue(QStringLiteral("73513537"));
    fm.btnCheckClick();
    QVERIFY(fm.edProduct->text().isEmpty());
    QTest::keyClicks(fm.edProduct, QStringLiteral("Tea"));
    QTest::keyClick(fm.edProduct, Qt::Key_Return);
    QCOMPARE(fm.ProductList.ProductList.size(), size_t(2));
    QCOMPARE(fm.ProductList.ProductList[1].BarcodeType, std::uint8_t(btEAN8));
    QCOMPARE(fm.ProductList.ProductList[1].Number, std::string("73513537"));
    QCOMPARE(fm.ProductList.ProductList[1].Name, std::string("Tea"));
    QCOMPARE(fm.edProduct->text(), QStringLiteral("Tea"));
    QVERIFY(MemoLines(fm).constFirst().startsWith(QStringLiteral("Kind: EAN-8")));

    // A later check of the same number finds the stored name.
    fm.edNumber->setValue(QStringLiteral("5449000000996"));
    fm.btnCheckClick();
    QCOMPARE(fm.edProduct->text(), QStringLiteral("Cola light"));
    QVERIFY(fm.FormDestroy());
    QCOMPARE(FirstBadStoreLine(env.appFile(QStringLiteral("products.dat"))), QString());
}

void CheckFlowTest::productStoreRefusedWithoutAType() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    // Before any check no type is known.
    fm.edProduct->setText(QStringLiteral("Something"));
    TModalWatcher watcher;
    QTest::keyClick(fm.edProduct, Qt::Key_Return);
    QCOMPARE(watcher.texts, QStringList{QStringLiteral("No type")});
    QCOMPARE(watcher.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
    QVERIFY(fm.ProductList.ProductList.empty());
}

// A name goes only to the number of the last successful check, as checked:
// after a failed check (an empty EAN-8 field, a UPC-A number cut short)
// button and Enter give the no-type warning and the store stays as it was;
// after a corrected check the corrected number takes the name, on one line.
// The field takes no more than the store keeps.
void CheckFlowTest::productStoreTakesOnlyACheckedNumber() {
    TAppTestEnv env;
    env.writeFile(QStringLiteral("products.dat"), "1\t5449000000996\tCola\r\n");
    {
        TWindows w(env);
        Tfm& fm = w.fm;
        const struct {
            int type;
            QString number;
        } failed[] = {{btEAN8, QString()}, {btUPCA, QStringLiteral("97801064")}};
        for (const auto& c : failed) {
            SelectType(fm, c.type);
            fm.edNumber->setValue(c.number);
            fm.btnCheckClick();
            QVERIFY(MemoLines(fm).value(0).startsWith(QStringLiteral("Failed: ")));
            fm.edProduct->setText(QString(657, QLatin1Char('x')));
            TModalWatcher watcher;
            QTest::mouseClick(fm.btnSaveProduct, Qt::LeftButton);
            QTest::keyClick(fm.edProduct, Qt::Key_Return);
            QCOMPARE(watcher.texts, QStringList(2, QStringLiteral("No type")));
            QCOMPARE(fm.ProductList.ProductList.size(), size_t(1));
        }

        SelectType(fm, btAutodetect);
        fm.edNumber->setValue(QStringLiteral("5449000000997"));
        fm.btnCheckClick();
        QCOMPARE(MemoLines(fm).value(1), QStringLiteral("Corrected"));
        QCOMPARE(fm.edProduct->text(), QStringLiteral("Cola"));
        fm.edProduct->setText(QStringLiteral(" Cola\tzero "));
        QTest::keyClick(fm.edProduct, Qt::Key_Return);

        QCOMPARE(fm.edProduct->maxLength(), 1000);
        fm.edProduct->setText(QString(1001, QLatin1Char('y')));
        QCOMPARE(fm.edProduct->text().size(), 1000);
        QVERIFY(fm.FormDestroy());
    }
    QFile file(env.appFile(QStringLiteral("products.dat")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("1\t5449000000996\tCola zero\r\n"));
    QCOMPARE(FirstBadStoreLine(file.fileName()), QString());
}

// A spreadsheet cell copies its number with a line break (and sometimes
// TABs and spaces); pasted under autodetect it checks as if typed, and none
// of it is left in the field or written to the settings.
void CheckFlowTest::pastedCellChecksLikeATypedNumber() {
    TAppTestEnv env;
    QString stored;
    {
        TWindows w(env);
        Tfm& fm = w.fm;
        SelectType(fm, btAutodetect);
        fm.edNumber->setValue(QString());
        fm.edNumber->setFocus();
        const int before = fm.CheckCount;
        QGuiApplication::clipboard()->setText(QStringLiteral("\t 5449000000996 \r\n"));
        QTest::keyClick(fm.edNumber, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fm.edNumber->value(), QStringLiteral("5449000000996"));
        // Checked at the release of V, and again at that of Ctrl, as after
        // any key with a complete value.
        QCOMPARE(fm.CheckCount, before + 2);
        QCOMPARE(MemoLines(fm).value(0), QStringLiteral("Kind: EAN-13"));
        QVERIFY(fm.FormDestroy());
        stored = env.settings()->value("number").toString();
    }
    QCOMPARE(stored, QStringLiteral("5449000000996"));
}

// The context menu's Paste has no key release after it: the paste itself
// starts the check, once.
void CheckFlowTest::pasteByTheMenuChecksOnce() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btAutodetect);
    fm.edNumber->setValue(QString());
    const int before = fm.CheckCount;
    QGuiApplication::clipboard()->setText(QStringLiteral("036000291452\n"));
    bool pasted = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* action : menu ? menu->actions() : QList<QAction*>())
            if (action->text().startsWith(pasteText)) {
                action->trigger();
                pasted = true;
            }
        if (menu)
            menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            fm.edNumber->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(fm.edNumber, &event);
    QTRY_VERIFY_WITH_TIMEOUT(pasted, kWaitMs);
    QCOMPARE(fm.edNumber->value(), QStringLiteral("036000291452"));
    QCOMPARE(fm.CheckCount, before + 1);
    QCOMPARE(MemoLines(fm).value(0), QStringLiteral("Kind: UPC-A"));
}

// Under autodetect the length is counted in characters: twelve with one
// accented letter are a UPC-A number with a bad character, four letters of
// two bytes each name no type, and a store after that is refused.
void CheckFlowTest::accentedLettersCountAsCharacters() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btAutodetect);
    fm.edNumber->setValue(QStringLiteral("03600029145Ä"));
    fm.btnCheckClick();
    QCOMPARE(MemoLines(fm), QStringList{QStringLiteral("Failed: Bad UPC-A chars")});
    QCOMPARE(fm.LastCheckType, int(btUPCA));

    fm.edNumber->setValue(QString());
    const int before = fm.CheckCount;
    QTest::keyClicks(fm.edNumber, QStringLiteral("ÄÄÄÄ"));
    QCOMPARE(fm.CheckCount, before); // four characters: not complete
    fm.btnCheckClick();
    QCOMPARE(MemoLines(fm), QStringList{QStringLiteral("Failed: No type")});
    fm.edProduct->setText(QStringLiteral("Umlauts"));
    TModalWatcher watcher;
    fm.btnSaveProductClick();
    QCOMPARE(watcher.texts, QStringList{QStringLiteral("No type")});
    QVERIFY(fm.ProductList.ProductList.empty());
}

// A product store written on Windows: its names show with their Windows-1252
// punctuation, and a name stored back unchanged leaves the file as it was.
void CheckFlowTest::windowsStoreShowsAndKeepsItsNames() {
    TAppTestEnv env;
    const QByteArray store = "1\t5449000000996\tCaf\xE9 \x96 Kr\xE4mer\x92s \x84"
                             "Gut\x93\r\n"
                             "3\t73513537\tTee \x80 1\r\n";
    env.writeFile(QStringLiteral("products.dat"), store);
    {
        TWindows w(env);
        Tfm& fm = w.fm;
        SelectType(fm, btAutodetect);
        fm.edNumber->setValue(QStringLiteral("5449000000996"));
        fm.btnCheckClick();
        QCOMPARE(fm.edProduct->text(), QStringLiteral("Café – Krämer’s „Gut“"));
        fm.btnSaveProductClick();
        QVERIFY(fm.FormDestroy());
    }
    QFile file(env.appFile(QStringLiteral("products.dat")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), store);
    QCOMPARE(FirstBadStoreLine(file.fileName()), QString());
}

// The count comes from a setting the user can edit; at the largest value it
// can hold it stops instead of turning negative.
void CheckFlowTest::checkCountStopsAtItsLargestValue() {
    TAppTestEnv env;
    env.storeSettings({{"total", "2147483646"}});
    {
        TWindows w(env);
        Tfm& fm = w.fm;
        fm.btnCheckClick();
        fm.btnCheckClick();
        fm.btnCheckClick();
        QCOMPARE(fm.CheckCount, 2147483647);
        QVERIFY(fm.FormDestroy());
    }
    QCOMPARE(env.settings()->value("total").toString(), QStringLiteral("2147483647"));
}

// A value that is no longer a checkable whole takes the earlier result off
// the window at once: picture, description, link, product name; the store
// then refuses, as it has no checked number.
void CheckFlowTest::staleResultLeavesWhenTheValueChanges_data() {
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("typed"); // typed after the checked value
    QTest::newRow("add-on of three digits") << "5449000000996 12"
                                            << "3";
    QTest::newRow("fourteen digits") << "5449000000996"
                                     << "1";
    QTest::newRow("an add-on begun") << "5449000000996"
                                     << " 5";
    QTest::newRow("the add-on's digit deleted") << "5449000000996 12"
                                                << "\b";
}

void CheckFlowTest::staleResultLeavesWhenTheValueChanges() {
    QFETCH(QString, checked);
    QFETCH(QString, typed);
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    Tfm& fm = w.fm;
    SelectType(fm, btAutodetect);
    fm.edNumber->setValue(QString());
    QTest::keyClicks(fm.edNumber, checked);
    QVERIFY(!MemoLines(fm).isEmpty());
    QVERIFY(!fm.Image.empty());
    QVERIFY(fm.edLink->isEnabled());
    fm.edProduct->setText(QStringLiteral("A name"));
    const int checks = fm.CheckCount;
    if (typed == QLatin1String("\b"))
        QTest::keyClick(fm.edNumber, Qt::Key_Backspace);
    else
        QTest::keyClicks(fm.edNumber, typed);
    QCOMPARE(fm.CheckCount, checks); // no check ran
    QCOMPARE(MemoLines(fm), QStringList());
    QVERIFY(fm.Image.empty());
    QVERIFY(!fm.edLink->isEnabled());
    QCOMPARE(fm.edProduct->text(), QString());
    // Nothing is stored for the number that is gone.
    fm.edProduct->setText(QStringLiteral("Another name"));
    TModalWatcher watcher;
    fm.btnSaveProductClick();
    QTRY_COMPARE_WITH_TIMEOUT(watcher.seen, 1, kWaitMs);
    QVERIFY(fm.ProductList.ProductList.empty());
}

// Under a fixed type the mask has no room for an add-on: typed or pasted
// after the number, it is left out with a line that says why.
void CheckFlowTest::fixedTypeSaysWhyItLeavesTheAddOnOut() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    Tfm& fm = w.fm;
    const QString note =
        QStringLiteral("The add-on 51299 was left out: add-ons are checked under Autodetect only.");
    SelectType(fm, btEAN13);
    fm.edNumber->setValue(QString());
    QTest::keyClicks(fm.edNumber, QStringLiteral("9780306406157 51299"));
    QCOMPARE(fm.edNumber->value(), QStringLiteral("9780306406157"));
    QCOMPARE(MemoLines(fm).last(), note);
    QVERIFY(fm.LastCheckAddOn.empty());
    // Pasted whole, the same.
    fm.edNumber->setValue(QString());
    QVERIFY(MemoLines(fm).isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("9780306406157+51299"));
    fm.edNumber->setCursorPosition(0);
    QTest::keyClick(fm.edNumber, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(MemoLines(fm).last(), note);
    // A space typed after a whole number is no add-on yet; a new value
    // drops the note.
    fm.edNumber->setValue(QString());
    QTest::keyClicks(fm.edNumber, QStringLiteral("5449000000996 "));
    QVERIFY(!MemoLines(fm).join(QLatin1Char('\n')).contains(QStringLiteral("left out")));
    // Under Autodetect the add-on is taken.
    SelectType(fm, btAutodetect);
    fm.edNumber->setValue(QString());
    QTest::keyClicks(fm.edNumber, QStringLiteral("9780306406157 51299"));
    QCOMPARE(fm.LastCheckAddOn, std::string("51299"));
}

// A language change writes the description of the number on screen again,
// in the new language, without counting a check.
void CheckFlowTest::languageChangeDescribesTheNumberAgain() {
    TAppTestEnv env;
    env.copyData(QStringLiteral("Français.lng"));
    TWindows w(env, QStringLiteral("Français"));
    Tfm& fm = w.fm;
    SelectType(fm, btAutodetect);
    fm.edNumber->setValue(QStringLiteral("5449000000996"));
    fm.btnCheckClick();
    QCOMPARE(MemoLines(fm).value(1), QStringLiteral("Numéro : 5449000000996"));
    const int checks = fm.CheckCount;
    QVERIFY(fm.SetLanguage(QStringLiteral("English")));
    const TCheckOutcome english = runCheck(btAutodetect, "5449000000996", fm.PrefixTable, nullptr,
                                           nullptr, {&fm.PrefixTable8, &fm.IsbnRanges});
    QStringList lines;
    for (const std::string& line : english.Lines)
        lines << langText(line);
    QCOMPARE(MemoLines(fm), lines);
    QCOMPARE(lines.value(1), QStringLiteral("Number: 5449000000996"));
    QCOMPARE(fm.CheckCount, checks);
    QVERIFY(!fm.Image.empty());
    QVERIFY(fm.edLink->isEnabled());
}

QTEST_MAIN(CheckFlowTest)
#include "checkflow_test.moc"
