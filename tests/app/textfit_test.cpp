// Every text shows whole in every shipped language: captions, the type
// selector's items, the link, menu items, the hints in the status line and
// the About window's count, measured with each control's font at 1x and at
// 2x and compared with the room the window's fixed layout gives it.
#include "tests/app/apptestenv.h"

#include "app/mainlayout.h"
#include "app/platform/maskedit.h"
#include "chrome/chromelook.h"
#include "chrome/hints.h"
#include "imaging/scan/symbol.h"
#include "tests/waits.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace {

const QStringList kLanguages{QStringLiteral("English"), QStringLiteral("Deutsch"),
                             QStringLiteral("Français")};

// The width of a text in window pixels when the font is drawn at a scale:
// at 2x the glyphs are hinted to a finer grid and may need a little more.
int TextWidth(const QFont& font, const QString& text, int scale) {
    QFont scaled = font;
    scaled.setPixelSize(font.pixelSize() * scale);
    const QString shown = QString(text).remove(QLatin1Char('&'));
    return static_cast<int>(std::ceil(QFontMetricsF(scaled).horizontalAdvance(shown) / scale));
}

// A caption and the x its control may reach (in its parent's pixels).
struct TRoom {
    QString what;
    QString text;
    QFont font;
    int left;
    int right;
};

// Where a line edit draws its cursor, in its own pixels.
QRect CursorRect(const QLineEdit* field) {
    return field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

int Place(const char* name) {
    return findMainLayoutPlace(name)->Geometry.x();
}

} // namespace

class TextFitTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void everyTextFits_data();
    void everyTextFits();
    void longestValueAndDescriptionShowWhole_data();
    void longestValueAndDescriptionShowWhole();
};

void TextFitTest::initTestCase() {
    // The flat look sets the combo box's borders and arrow, part of its room.
    chrome::installFlatLook(*qApp);
}

void TextFitTest::everyTextFits_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("scale");
    for (const QString& language : kLanguages)
        for (int scale : {1, 2})
            QTest::addRow("%s %dx", qPrintable(language), scale) << language << scale;
}

void TextFitTest::everyTextFits() {
    QFETCH(QString, language);
    QFETCH(int, scale);
    TAppTestEnv env;
    env.copyData(QStringLiteral("Deutsch.lng"));
    env.copyData(QStringLiteral("Français.lng"));
    TWindows w(env, language);
    Tfm& fm = w.fm;
    QCOMPARE(lang(msg::kTypeLabel), fromStd(LangStrings[msg::kTypeLabel]));
    const int gap = 3; // between a caption and the control it names

    QList<TRoom> rooms;
    const auto caption = [&rooms](QLabel* label, int right) {
        rooms << TRoom{label->objectName(), label->text(), label->font(), label->x(), right};
    };
    caption(fm.labType, Place("cbType") - gap);
    caption(fm.labNumber, Place("edNumber") - gap);
    caption(fm.labProduct, Place("edProduct") - gap);
    // The link up to the panel's inner edge; the status line up to the end
    // of the rule above it.
    caption(fm.edLink, fm.Panel->width() - gap);
    const int statusRight = fm.Splitter->geometry().right() + 1;
    for (const TRelabelRow& row : kRelabelRows) {
        if (row.Part != TLabelPart::Hint)
            continue;
        const QString hint = lang(row.Entry);
        // Long form in the status line, short form in the hint window,
        // which is not to be wider than the status line either.
        rooms << TRoom{QStringLiteral("status line: %1").arg(QLatin1String(row.Name)),
                       longHint(hint), fm.labHint->font(), fm.labHint->x(), statusRight};
        rooms << TRoom{QStringLiteral("hint: %1").arg(QLatin1String(row.Name)), shortHint(hint),
                       chrome::windowFont(true), fm.labHint->x(), statusRight};
    }
    // The type selector's items, in the field beside the arrow.
    QStyleOptionComboBox option;
    option.initFrom(fm.cbType);
    option.editable = false;
    option.frame = true;
    const QRect field = fm.cbType->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, fm.cbType);
    QVERIFY(field.width() > 60);
    for (int i = 0; i < fm.cbType->count(); ++i)
        rooms << TRoom{QStringLiteral("type item %1").arg(i), fm.cbType->itemText(i),
                       fm.cbType->font(), field.left(), field.right() + 1};
    // The About window's count, centred, with a large count.
    fm.CheckCount = 1234567;
    w.fmAbout.FormActivate();
    QLabel* count = w.fmAbout.labTotalFiles;
    rooms << TRoom{QStringLiteral("check count"), count->text(), count->font(),
                   (w.fmAbout.width() - TextWidth(count->font(), count->text(), scale)) / 2,
                   w.fmAbout.width() - 8};

    for (const TRoom& room : rooms) {
        const int width = TextWidth(room.font, room.text, scale);
        QVERIFY2(room.left + width <= room.right,
                 qPrintable(QStringLiteral("%1 \"%2\": %3 pixels wide, room for %4")
                                .arg(room.what, room.text)
                                .arg(width)
                                .arg(room.right - room.left)));
    }

    // Menu items: the menu is as wide as its widest item needs.
    fm.Menu->ensurePolished();
    fm.Menu->adjustSize();
    for (QAction* item : fm.Menu->actions()) {
        if (!item->isVisible() || item->isSeparator())
            continue;
        const QString text =
            item->text() + (item->shortcut().isEmpty()
                                ? QString()
                                : QLatin1String("  ") + item->shortcut().toString());
        QVERIFY2(TextWidth(chrome::menuFont(), text, scale) < fm.Menu->actionGeometry(item).width(),
                 qPrintable(item->text()));
    }
}

// The longest value the number field takes (a book number, a space and an
// EAN-5 add-on) shows whole in the field, and the longest descriptions
// (that book number with a corrected check digit, read from a picture) show
// whole in the description box, without scrolling, in every language; a
// line too long for the box may wrap. The
// window is shown at the run's scale: ctest runs this at 1x, 2x and 3x.
void TextFitTest::longestValueAndDescriptionShowWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("read"); // read from a picture: one more line
    for (const QString& language : kLanguages) {
        const QByteArray name = language.toUtf8();
        QTest::addRow("%s book with add-on", name.data())
            << language << QStringLiteral("9780306406157 51299") << false;
        QTest::addRow("%s corrected, read", name.data())
            << language << QStringLiteral("9780306406150 51299") << true;
        QTest::addRow("%s serial with add-on", name.data())
            << language << QStringLiteral("9770317847001 05") << true;
        QTest::addRow("%s music with add-on", name.data())
            << language << QStringLiteral("9790260000438 51299") << true;
    }
}

void TextFitTest::longestValueAndDescriptionShowWhole() {
    QFETCH(QString, language);
    QFETCH(QString, number);
    QFETCH(bool, read);
    TAppTestEnv env;
    env.copyData(QStringLiteral("Deutsch.lng"));
    env.copyData(QStringLiteral("Français.lng"));
    TWindows w(env, language);
    Tfm& fm = w.fm;
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm, kWaitMs));
    fm.cbType->setCurrentIndex(btAutodetect);
    fm.cbTypeChange();
    if (read) {
        scan::TScannedSymbol symbol;
        symbol.Type = btEAN13;
        symbol.Number = number.left(13).toStdString();
        symbol.AddOn = number.mid(14).toStdString();
        fm.pictureSymbolRead(symbol, QStringLiteral("Etikett-Rückseite.png"));
        number = fm.edNumber->value();
    } else {
        fm.edNumber->setValue(number);
        fm.btnCheckClick();
    }
    QVERIFY(!fm.Image.empty());
    // ZIN_TEXTFIT_SHOTS: a folder for a picture of each case, to look at.
    if (const QString shots = qEnvironmentVariable("ZIN_TEXTFIT_SHOTS"); !shots.isEmpty())
        fm.grab().save(QStringLiteral("%1/%2-%3x.png")
                           .arg(shots, QString::fromUtf8(QTest::currentDataTag()))
                           .arg(qRound(fm.devicePixelRatioF())));

    // The field: the distance from the text's start to its end is the whole
    // text's width only when the field did not scroll it.
    TMaskEdit* field = fm.edNumber;
    field->setCursorPosition(0);
    const int start = CursorRect(field).center().x();
    field->setCursorPosition(static_cast<int>(number.size()));
    const int end = CursorRect(field).center().x();
    const qreal advance = QFontMetricsF(field->font()).horizontalAdvance(number);
    QVERIFY2(end - start >= advance - 1, qPrintable(QStringLiteral("\"%1\": %2 of %3 pixels shown")
                                                        .arg(number)
                                                        .arg(end - start)
                                                        .arg(advance)));
    QVERIFY(CursorRect(field).right() <= field->width());

    // The description: every line whole and unwrapped, nothing to scroll.
    QPlainTextEdit* memo = fm.memo;
    QTRY_VERIFY_WITH_TIMEOUT(memo->document()->blockCount() >= 6, kWaitMs);
    // A line too long for the box wraps, and the box still holds them all.
    int lines = 0;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    QVERIFY2(
        memo->verticalScrollBar()->maximum() == 0,
        qPrintable(QStringLiteral("%1 lines do not fit:\n%2").arg(lines).arg(memo->toPlainText())));
    QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
    // The box lies wholly inside the panel, right of the picture.
    QVERIFY(memo->geometry().right() < fm.Panel->width());
    QVERIFY(memo->x() > fm.PanelImage->geometry().right());
}

QTEST_MAIN(TextFitTest)
#include "textfit_test.moc"
