// The windows on a screen scaled by a whole factor (QT_SCALE_FACTOR, or
// Xft.dpi under X11): both windows are that many times their size in screen
// pixels, the symbol's modules are whole squares of the scale, the artwork
// is the picture drawn for the scale pixel for pixel, text is drawn at the
// scaled size, and snapping keeps counting in window pixels. The scale the
// run must show is given in ZIN_EXPECTED_SCALE.
#include "tests/app/apptestenv.h"

#include "app/imageview.h"
#include "app/platform/maskedit.h"
#include "chrome/artwork.h"
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/flatcontrols.h"
#include "imaging/picture.h"
#include "tests/waits.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include <optional>

namespace {

int ExpectedScale() {
    return qEnvironmentVariableIntValue("ZIN_EXPECTED_SCALE");
}

QImage Grab(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether two pictures agree on the pixels of rect (in their own pixels).
bool SamePixels(const QImage& a, const QImage& b, QRect rect) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = rect.top(); row <= rect.bottom(); ++row)
        for (int col = rect.left(); col <= rect.right(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row)) {
                qWarning("pixel %d,%d differs", col, row);
                return false;
            }
    return true;
}

// The lengths of the runs of equal pixels along a row.
QList<int> Runs(const QImage& image, int row, int width) {
    QList<int> runs;
    int length = 0;
    for (int x = 0; x < width; ++x) {
        if (x > 0 && image.pixel(x, row) != image.pixel(x - 1, row)) {
            runs << length;
            length = 0;
        }
        ++length;
    }
    runs << length;
    return runs;
}

// The rows and columns that hold dark pixels (the ink of a text).
QRect Ink(const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Where the opaque pixels of a glyph appear unchanged in a picture, if
// anywhere.
std::optional<QPoint> FindGlyph(const QImage& shot, const QImage& glyph) {
    const QImage g = glyph.convertToFormat(QImage::Format_ARGB32);
    for (int oy = 0; oy + g.height() <= shot.height(); ++oy)
        for (int ox = 0; ox + g.width() <= shot.width(); ++ox) {
            bool all = true;
            for (int y = 0; y < g.height() && all; ++y)
                for (int x = 0; x < g.width() && all; ++x)
                    if (qAlpha(g.pixel(x, y)) == 255)
                        all = (shot.pixel(ox + x, oy + y) & 0xFFFFFF) == (g.pixel(x, y) & 0xFFFFFF);
            if (all)
                return QPoint(ox, oy);
        }
    return std::nullopt;
}

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void windowsGrowByTheScale();
    void symbolModulesAreWholeSquares();
    void artworkIsTheArtDrawnForTheScale();
    void textIsDrawnAtTheScaledSize();
    void snappingCountsWindowPixels();
};

void HiDpiTest::initTestCase() {
    QVERIFY2(ExpectedScale() >= 1, "ZIN_EXPECTED_SCALE must name the scale of the run");
    QCOMPARE(qApp->devicePixelRatio(), qreal(ExpectedScale()));
}

void HiDpiTest::windowsGrowByTheScale() {
    const int s = ExpectedScale();
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    w.fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.fm, kWaitMs));
    // Laid out in window pixels as ever; drawn with s x s screen pixels each.
    QCOMPARE(w.fm.size(), QSize(460, 325));
    QCOMPARE(w.fm.devicePixelRatioF(), qreal(s));
    QCOMPARE(w.fm.grab().size(), QSize(460, 325) * s);
    QCOMPARE(w.fmAbout.grab().size(), QSize(213, 197) * s);
    // The outline and the caption areas stay in window pixels.
    QCOMPARE(w.fm.mask().boundingRect(), QRect(0, 0, 459, 324));
    QCOMPARE(w.fm.childAt(50, 20), static_cast<QWidget*>(w.fm.CaptionRegion));
    QCOMPARE(w.fm.childAt(95, 15), static_cast<QWidget*>(w.fm.btnMenu));
}

void HiDpiTest::symbolModulesAreWholeSquares() {
    const int s = ExpectedScale();
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    w.fm.cbType->setCurrentIndex(btAutodetect);
    w.fm.cbTypeChange();
    w.fm.edNumber->setValue(QStringLiteral("5449000000996"));
    w.fm.btnCheckClick();
    const QImage picture =
        pictureToImage(w.fm.Image.picture()).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!picture.isNull());
    const QImage shot = Grab(w.fm.ImageView);
    QCOMPARE(shot.devicePixelRatio(), qreal(s));
    // Every picture pixel is an s x s square of screen pixels: bars and
    // digits alike, with no smoothing at their edges.
    const QImage expected =
        picture.scaled(picture.size() * s, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY(SamePixels(shot, expected, expected.rect()));
    // So every bar and space across the bars is a whole multiple of s wide.
    const QList<int> runs = Runs(shot, 10 * s, expected.width());
    QVERIFY(runs.size() > 50);
    QList<int> oneX = Runs(picture, 10, picture.width());
    for (int& r : oneX)
        r *= s;
    QCOMPARE(runs, oneX);
}

void HiDpiTest::artworkIsTheArtDrawnForTheScale() {
    const int s = ExpectedScale();
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    const auto art = [s](const char* name) {
        return QImage(chrome::scaledArtPath(QStringLiteral(":/chrome/") + QLatin1String(name), s));
    };
    // The title and the grip of both windows, as drawn for the scale.
    const QImage main = Grab(&w.fm);
    const QImage mainArt = art("main_back.png");
    QCOMPARE(mainArt.size(), QSize(471, 333) * s);
    QVERIFY(SamePixels(main, mainArt, QRect(20 * s, 4 * s, 60 * s, 24 * s)));
    QVERIFY(SamePixels(main, mainArt, QRect(115 * s, 8 * s, 283 * s, 19 * s)));
    const QImage about = Grab(&w.fmAbout);
    const QImage aboutArt = art("about_back.png");
    QVERIFY(SamePixels(about, aboutArt, QRect(20 * s, 4 * s, 40 * s, 24 * s)));
    QVERIFY(SamePixels(about, aboutArt, QRect(66 * s, 8 * s, 105 * s, 19 * s)));
    // The bitmap buttons show their face as drawn for the scale.
    const QImage close = Grab(w.fm.btnClose);
    const QImage closeArt = art("close_up.png").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(close.size(), closeArt.size());
    int face = 0;
    for (int y = 0; y < closeArt.height(); ++y)
        for (int x = 0; x < closeArt.width(); ++x)
            if (closeArt.pixel(x, y) != qRgb(255, 255, 255)) {
                QCOMPARE(close.pixel(x, y), closeArt.pixel(x, y));
                ++face;
            }
    QVERIFY(face > 200 * s * s);
    // The flat buttons' glyphs, unscaled, somewhere on the button.
    for (const auto& [button, glyph] :
         {std::pair{w.fm.btnCheck, "tick.png"}, std::pair{w.fm.btnPrint, "printer.png"},
          std::pair{w.fm.btnSave, "diskette.png"}})
        QVERIFY2(FindGlyph(Grab(button), art(glyph)), glyph);
}

void HiDpiTest::textIsDrawnAtTheScaledSize() {
    const int s = ExpectedScale();
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    QLabel* label = w.fm.labNumber;
    // The same text at 1x, for the proportions.
    QImage plain(label->size(), QImage::Format_RGB32);
    plain.fill(Qt::white);
    {
        QPainter p(&plain);
        p.setFont(label->font());
        p.setPen(Qt::black);
        p.drawText(plain.rect(), int(label->alignment()), label->text());
    }
    const QRect ink1 = Ink(plain);
    const QRect inkS = Ink(Grab(label));
    QVERIFY(!ink1.isEmpty());
    // Drawn afresh at s times the pixel size: s times as high and wide,
    // give or take the hinting, not the 1x text enlarged.
    QVERIFY2(qAbs(inkS.height() - ink1.height() * s) <= s,
             qPrintable(QStringLiteral("%1 vs %2").arg(inkS.height()).arg(ink1.height())));
    QVERIFY2(qAbs(inkS.width() - ink1.width() * s) <= ink1.width() * s / 10,
             qPrintable(QStringLiteral("%1 vs %2").arg(inkS.width()).arg(ink1.width())));
}

void HiDpiTest::snappingCountsWindowPixels() {
    TAppTestEnv env;
    TWindows w(env, QStringLiteral("English"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Five window pixels from the work area's edge snap to it, six do not,
    // whatever the scale.
    w.fm.setPosition(area.left() + 5, area.top() + 100);
    QCOMPARE(w.fm.x(), area.left());
    w.fm.setPosition(area.left() + 6, area.top() + 100);
    QCOMPARE(w.fm.x(), area.left() + 6);
}

int main(int argc, char** argv) {
    // Set up as the program does: scales rounded to whole numbers.
    chrome::useWholeScaleFactors();
    QApplication app(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"
