// Draws the chrome's pictures: the three window backgrounds, the six bitmaps of
// the minimise and close buttons, the glyphs of the flat buttons, the combo
// box arrow and the program icon. Edges that must be crisp are drawn pixel
// by pixel or with antialiasing off.
//
//   chrome_artgen <output folder>
//
// Every window picture is drawn at 1x and, for screens scaled by 2 and 3, at
// 2x and 3x (name@2x.png, name@3x.png): the shapes keep their places in
// window pixels (the rounded outline, rules and grip follow the window's
// outline exactly), while the title, the button faces and the glyphs are
// drawn afresh at the finer resolution. The PNG files it writes are
// committed beside it and compiled into the chrome library's resources.
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const QColor kFace(214, 211, 206);
const QColor kGripDark(121, 121, 121);
const QColor kRuleColour(8, 8, 8);
const QColor kTitleColour(32, 32, 32);
constexpr int kCornerSize = 39;

// Left inset of a row of a rounded rectangle w x h with corner ellipses of
// kCornerSize, the last column and row left out as the window outline does.
int rowInset(int y, int w, int h) {
    const int rw = w - 1;
    const int rh = h - 1;
    const double a = std::min(kCornerSize, rw) / 2.0;
    const double b = std::min(kCornerSize, rh) / 2.0;
    const int row = std::min(y, rh - 1 - y);
    const double dy = b - (row + 0.5);
    if (dy <= 0.0) {
        return 0;
    }
    const double dx = a * std::sqrt(std::max(0.0, 1.0 - (dy / b) * (dy / b)));
    return std::max(0, static_cast<int>(std::ceil(a - dx - 0.5)));
}

bool insideOutline(int x, int y, int w, int h) {
    if (y < 0 || y >= h - 1 || x < 0) {
        return false;
    }
    const int inset = rowInset(y, w, h);
    return x >= inset && x < (w - 1) - inset;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QFont titleFont(int scale) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13 * scale);
    f.setBold(true);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Fills the window pixel (x, y) of a picture drawn at scale.
void setWindowPixel(QImage& img, int scale, int x, int y, const QColor& c) {
    for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
            img.setPixelColor(x * scale + dx, y * scale + dy, c);
        }
    }
}

// Face inside the window outline, white outside, a light edge along the top
// and left and a dark shadow along the right and bottom. picture and window
// are in window pixels.
QImage background(QSize picture, QSize window, int scale) {
    QImage img(picture * scale, QImage::Format_RGB32);
    img.fill(Qt::white);
    const int w = window.width();
    const int h = window.height();
    const QColor light(236, 234, 231);
    const QColor shadowOuter(64, 64, 64);
    const QColor shadowInner(128, 126, 122);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!insideOutline(x, y, w, h)) {
                continue;
            }
            QColor c = kFace;
            if (!insideOutline(x - 1, y, w, h) || !insideOutline(x, y - 1, w, h)) {
                c = light;
            }
            if (!insideOutline(x + 2, y, w, h) || !insideOutline(x, y + 2, w, h)) {
                c = shadowInner;
            }
            if (!insideOutline(x + 1, y, w, h) || !insideOutline(x, y + 1, w, h)) {
                c = shadowOuter;
            }
            setWindowPixel(img, scale, x, y, c);
        }
    }
    return img;
}

void drawTitle(QImage& img, const QString& title, int right, int scale) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    const QFont f = titleFont(scale);
    p.setFont(f);
    p.setPen(kTitleColour);
    // The title is placed by its width at 1x, so it stands at the same
    // window position at every scale.
    const int width = QFontMetrics(titleFont(1)).horizontalAdvance(title);
    const int x = std::min(15, right - width);
    p.drawText(x * scale, 22 * scale, title);
}

void drawGrip(QImage& img, int left, int right, int top, int bottom, int scale) {
    for (int y = top; y <= bottom; ++y) {
        const QColor c = (y - top) % 2 == 0 ? kGripDark : kFace;
        for (int x = left; x <= right; ++x) {
            setWindowPixel(img, scale, x, y, c);
        }
    }
}

void drawRuleAndGroove(QImage& img, int left, int right, int scale) {
    for (int x = left; x <= right; ++x) {
        setWindowPixel(img, scale, x, 30, kRuleColour);
    }
    // A soft groove: darkest at its top, fading into the face.
    const QColor groove(172, 169, 164);
    for (int y = 33; y <= 41; ++y) {
        const QColor c = mix(groove, kFace, (y - 33) / 8.0);
        for (int x = left; x <= right; ++x) {
            setWindowPixel(img, scale, x, y, c);
        }
    }
}

// Circular grey button on white. kind 0 up, 1 over, 2 down. The face is
// worked out in the picture's own pixels, so a scaled button has a round
// edge; the marks keep their window pixels.
QImage roundButton(int kind, bool cross, int scale) {
    const int size = 20 * scale;
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    const double c = 10.0;
    const QColor ring(72, 72, 72);
    const QColor lightFace(232, 231, 229);
    const QColor darkFace(150, 148, 144);
    const double darken = kind == 1 ? 0.12 : 0.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / scale - c;
            const double dy = (y + 0.5) / scale - c;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > 9.5) {
                continue;
            }
            if (d > 8.3) {
                img.setPixelColor(x, y, ring);
                continue;
            }
            // Lit from the top left; pressed, from the bottom right.
            double t = (dx + dy + 17.0) / 34.0;
            if (kind == 2) {
                t = 1.0 - t;
            }
            QColor col = mix(lightFace, darkFace, std::clamp(t + darken, 0.0, 1.0));
            img.setPixelColor(x, y, col);
        }
    }
    const QColor mark(24, 24, 24);
    const int shift = kind == 2 ? 1 : 0;
    if (cross) {
        for (int i = 0; i < 7; ++i) {
            for (int k = 0; k < 2; ++k) {
                setWindowPixel(img, scale, 6 + i + k + shift, 6 + i + shift, mark);
                setWindowPixel(img, scale, 13 - i - k + shift, 6 + i + shift, mark);
            }
        }
    } else {
        for (int x = 6; x <= 13; ++x) {
            setWindowPixel(img, scale, x + shift, 12 + shift, mark);
            setWindowPixel(img, scale, x + shift, 13 + shift, mark);
        }
    }
    return img;
}

QImage transparentCanvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// A glyph of 22 x 22 window pixels, its shapes given in window pixels.
QImage glyphCanvas(int scale) {
    return transparentCanvas(22 * scale, 22 * scale);
}

QImage tickGlyph(int scale) {
    QImage img = glyphCanvas(scale);
    QPainter p(&img);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPolygon tick({{4, 11}, {8, 15}, {17, 5}, {19, 7}, {8, 18}, {2, 13}});
    p.setPen(QColor(0, 96, 0));
    p.setBrush(QColor(40, 176, 40));
    p.drawPolygon(tick);
    return img;
}

QImage disketteGlyph(int scale) {
    QImage img = glyphCanvas(scale);
    QPainter p(&img);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(16, 16, 48));
    p.setBrush(QColor(48, 64, 128));
    p.drawPolygon(QPolygon({{3, 3}, {17, 3}, {19, 5}, {19, 19}, {3, 19}}));
    // The label and the metal shutter.
    p.setPen(QColor(120, 120, 120));
    p.setBrush(QColor(248, 248, 248));
    p.drawRect(6, 4, 10, 6);
    p.setPen(QColor(96, 96, 96));
    p.drawLine(8, 6, 14, 6);
    p.drawLine(8, 8, 14, 8);
    p.setBrush(QColor(192, 192, 192));
    p.setPen(QColor(96, 96, 96));
    p.drawRect(7, 13, 8, 6);
    p.fillRect(12, 14, 2, 4, QColor(48, 64, 128));
    return img;
}

QImage printerGlyph(int scale) {
    QImage img = glyphCanvas(scale);
    QPainter p(&img);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The sheet coming in at the top.
    p.setPen(QColor(96, 96, 96));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(6, 2, 10, 8);
    // The body.
    p.setPen(QColor(48, 48, 48));
    p.setBrush(QColor(170, 168, 164));
    p.drawRect(2, 9, 18, 7);
    p.fillRect(3, 10, 17, 1, QColor(210, 208, 204));
    p.fillRect(16, 11, 2, 1, QColor(0, 160, 0));
    // The printed sheet coming out at the front.
    p.setPen(QColor(96, 96, 96));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(5, 14, 12, 5);
    p.setPen(QColor(40, 40, 40));
    p.drawLine(7, 16, 14, 16);
    return img;
}

QImage menuGlyph(int scale) {
    QImage img = glyphCanvas(scale);
    QPainter p(&img);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A small list with an arrow that opens it.
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(4, 5, 10, 12);
    p.fillRect(4, 5, 11, 3, QColor(10, 36, 106));
    p.setPen(QColor(48, 48, 48));
    p.drawLine(6, 10, 12, 10);
    p.drawLine(6, 12, 12, 12);
    p.drawLine(6, 14, 12, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({{15, 10}, {20, 10}, {17, 13}}));
    return img;
}

QImage comboArrow(int scale) {
    QImage img = transparentCanvas(7 * scale, 4 * scale);
    for (int y = 0; y < 4; ++y) {
        for (int x = y; x < 7 - y; ++x) {
            setWindowPixel(img, scale, x, y, Qt::black);
        }
    }
    return img;
}

// The program icon: a barcode on a white card with a grey rim.
QImage programIcon(int size) {
    QImage img = transparentCanvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const double s = size / 32.0;
    // The rim grows with the icon, so a large icon keeps a visible edge.
    p.setPen(QPen(QColor(96, 96, 96), std::max(1, static_cast<int>(s))));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1 * s, 4 * s, 29 * s, 23 * s).toRect());
    const int widths[] = {1, 1, 2, 1, 3, 1, 1, 2, 1, 1, 3, 1, 2, 1, 1};
    double x = 4 * s;
    bool bar = true;
    for (int wdt : widths) {
        const double bw = wdt * s;
        if (bar) {
            p.fillRect(QRectF(x, 7 * s, bw, 15 * s).toRect(), Qt::black);
        }
        x += bw;
        bar = !bar;
    }
    p.fillRect(QRectF(4 * s, 23 * s, 23 * s, 2 * s).toRect(), QColor(40, 176, 40));
    return img;
}

bool save(const QImage& img, const QDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

// The backgrounds are 256-colour pictures; their few colours convert exactly.
QImage indexed(const QImage& img) {
    return img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

// The file name of a picture at a scale: name.png, name@2x.png, name@3x.png.
QString scaledName(const QString& name, int scale) {
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    return name + suffix + QStringLiteral(".png");
}

// The pictures of the windows at one scale.
bool saveWindowArt(const QDir& dir, int scale) {
    QImage main = background({471, 333}, {460, 325}, scale);
    drawTitle(main, QStringLiteral("Zintarra"), 83, scale);
    drawGrip(main, 115, 397, 8, 26, scale);
    drawRuleAndGroove(main, 17, 448, scale);

    QImage about = background({215, 200}, {213, 197}, scale);
    drawTitle(about, QStringLiteral("About"), 60, scale);
    drawGrip(about, 66, 170, 8, 26, scale);

    // The export-for-print dialog: the look of the main window, wider.
    QImage exportBack = background({640, 320}, {640, 320}, scale);
    // Its title is the window's own label, in the user's language.
    drawGrip(exportBack, 76, 593, 8, 26, scale);
    drawRuleAndGroove(exportBack, 17, 626, scale);

    bool ok = save(indexed(main), dir, scaledName(QStringLiteral("main_back"), scale));
    ok = save(indexed(about), dir, scaledName(QStringLiteral("about_back"), scale)) && ok;
    ok = save(indexed(exportBack), dir, scaledName(QStringLiteral("export_back"), scale)) && ok;
    const char* states[] = {"up", "over", "down"};
    for (int kind = 0; kind < 3; ++kind) {
        const QString state = QLatin1String(states[kind]);
        ok = save(roundButton(kind, false, scale), dir, scaledName("min_" + state, scale)) && ok;
        ok = save(roundButton(kind, true, scale), dir, scaledName("close_" + state, scale)) && ok;
    }
    ok = save(tickGlyph(scale), dir, scaledName(QStringLiteral("tick"), scale)) && ok;
    ok = save(disketteGlyph(scale), dir, scaledName(QStringLiteral("diskette"), scale)) && ok;
    ok = save(printerGlyph(scale), dir, scaledName(QStringLiteral("printer"), scale)) && ok;
    ok = save(menuGlyph(scale), dir, scaledName(QStringLiteral("menu"), scale)) && ok;
    ok = save(comboArrow(scale), dir, scaledName(QStringLiteral("combo_arrow"), scale)) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: chrome_artgen <output folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        std::fprintf(stderr, "no such folder: %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    for (int scale = 1; scale <= 3; ++scale)
        ok = saveWindowArt(dir, scale) && ok;
    // The program icon at every size of the desktop's icon theme.
    for (int size : {16, 32, 48, 64, 128, 256})
        ok = save(programIcon(size), dir, QStringLiteral("zintarra_%1.png").arg(size)) && ok;
    return ok ? 0 : 1;
}
