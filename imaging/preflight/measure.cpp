#include "imaging/preflight/measure.h"

#include "imaging/preflight/profile.h"
#include "symbology/addon.h"
#include "symbology/printlayout.h"
#include "symbology/upcean.h"

#include <QBuffer>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <optional>
#include <string_view>
#include <tuple>

namespace preflight {

int requiredQuietLeft(TBarcodeType type) {
    switch (type) {
    case btEAN13:
        return 11;
    case btUPCA:
    case btUPCE:
        return 9;
    default:
        return 7;
    }
}

int requiredQuietRight(TBarcodeType type) {
    return type == btUPCA ? 9 : 7;
}

namespace {

constexpr double kMmPerInch = printlayout::kMmPerInch;
// Clear space is looked for this many modules beyond the quiet zone asked for.
constexpr int kLookBeyond = 5;

// The symbol turned upright: the colour picture, its luminance and its red
// channel (660 nm scanners see only that), and the map back to the area.
struct TUpright {
    QImage Colour, Luma, Red;
    QRectF Bars;
    QTransform ToArea; // upright pixels to the area's pixels
    int QuarterTurns = 0;
    double Turned = 0; // degrees turned clockwise before the quarter turns
};

QImage opaque(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage paper(image.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, image);
    return paper;
}

// Luminance weighted as the reader weighs it, and the red channel.
void splitPlanes(TUpright& up) {
    up.Luma = QImage(up.Colour.size(), QImage::Format_Grayscale8);
    up.Red = QImage(up.Colour.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < up.Colour.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(up.Colour.constScanLine(y));
        uchar* luma = up.Luma.scanLine(y);
        uchar* red = up.Red.scanLine(y);
        for (int x = 0; x < up.Colour.width(); ++x) {
            luma[x] = static_cast<uchar>(
                (306 * qRed(from[x]) + 601 * qGreen(from[x]) + 117 * qBlue(from[x]) + 512) >> 10);
            red[x] = static_cast<uchar>(qRed(from[x]));
        }
    }
}

// The area turned clockwise by quarter turns (on top of what it was).
void turn(TUpright& up, int quarterTurns) {
    if (quarterTurns % 4 == 0)
        return;
    const QTransform rotation = QTransform().rotate(90.0 * quarterTurns);
    const QTransform toNew = QImage::trueMatrix(rotation, up.Colour.width(), up.Colour.height());
    up.Colour = up.Colour.transformed(rotation);
    up.Bars = toNew.mapRect(up.Bars);
    up.ToArea = toNew.inverted() * up.ToArea;
    up.QuarterTurns = (up.QuarterTurns + quarterTurns) % 4;
    // The planes turned as they are: cheaper than splitting them again.
    up.Luma = up.Luma.transformed(rotation);
    up.Red = up.Red.transformed(rotation);
}

// A tilt smaller than this (degrees) is left to the scan lines' own slope:
// their widths are corrected by its cosine, and a bar's ends stay within the
// middle half of its width over the bar height.
constexpr double kLeastTilt = 0.1;

// The picture turned clockwise by degrees (less than kLeastTilt: not at
// all); the corners that come in are paper. The bars' box becomes the box
// around the turned one, within the picture.
void untilt(TUpright& up, double degrees) {
    if (std::abs(degrees) < kLeastTilt)
        return;
    // About the bars' centre, onto a picture of the same size: what leaves
    // it are the corners far from the symbol (the area lies around it).
    const QPointF centre = up.Bars.center();
    const QTransform toNew = QTransform()
                                 .translate(centre.x(), centre.y())
                                 .rotate(degrees)
                                 .translate(-centre.x(), -centre.y());
    QImage turned(up.Colour.size(), QImage::Format_RGB32);
    turned.fill(Qt::white);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toNew);
    painter.drawImage(0, 0, up.Colour);
    painter.end();
    up.Colour = turned;
    up.Bars = toNew.mapRect(up.Bars) & QRectF(turned.rect());
    up.ToArea = toNew.inverted() * up.ToArea;
    up.Turned = degrees;
}

// Whether the bars stand across the rows: more change along rows than
// along columns inside the box.
bool barsStandUpright(const QImage& luma, const QRect& box) {
    long along = 0, across = 0;
    const QRect inside = box & luma.rect().adjusted(0, 0, -1, -1);
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        const uchar* row = luma.constScanLine(y);
        const uchar* next = luma.constScanLine(y + 1);
        for (int x = inside.left(); x <= inside.right(); ++x) {
            along += std::abs(row[x + 1] - row[x]);
            across += std::abs(next[x] - row[x]);
        }
    }
    return along >= across;
}

// Reflectance along row y, each value the mean of the rows within band.
std::vector<double> rowProfile(const QImage& plane, double y, int band) {
    const int centre = std::clamp(static_cast<int>(y), 0, plane.height() - 1);
    const int top = std::max(0, centre - band),
              bottom = std::min(plane.height() - 1, centre + band);
    std::vector<double> profile(static_cast<size_t>(plane.width()), 0.0);
    for (int row = top; row <= bottom; ++row) {
        const uchar* line = plane.constScanLine(row);
        for (int x = 0; x < plane.width(); ++x)
            profile[size_t(x)] += line[x];
    }
    const double scale = 1.0 / (255.0 * (bottom - top + 1));
    for (double& value : profile)
        value *= scale;
    return profile;
}

TMatch matchLine(const std::vector<double>& profile, const std::vector<int>& runs) {
    const auto [low, high] = std::minmax_element(profile.begin(), profile.end());
    const double contrast = *high - *low;
    if (contrast < 0.02)
        return {};
    return matchPattern(profile, elementsOf(profile, *low + contrast / 2, 0.05 * contrast), runs);
}

// Turns the area until a middle line shows the pattern left to right; the
// match of that line, and its row, or nothing.
std::optional<std::pair<TMatch, double>> standUpright(TUpright& up, const std::vector<int>& runs,
                                                      int band) {
    if (!barsStandUpright(up.Luma, up.Bars.toAlignedRect()))
        turn(up, 1);
    for (const double at : {0.5, 0.35, 0.65, 0.2, 0.8}) {
        double y = up.Bars.top() + at * up.Bars.height();
        TMatch match = matchLine(rowProfile(up.Luma, y, band), runs);
        if (!match.Found)
            continue;
        if (match.Reversed) {
            turn(up, 2);
            y = up.Colour.height() - y;
            match = matchLine(rowProfile(up.Luma, y, band), runs);
            if (!match.Found || match.Reversed)
                continue;
        }
        return std::make_pair(std::move(match), y);
    }
    return std::nullopt;
}

// The mean luminance of columns left to right at row, 0 to 255.
double columnValue(const QImage& luma, int left, int right, int row) {
    const uchar* line = luma.constScanLine(row);
    double sum = 0;
    for (int x = left; x <= right; ++x)
        sum += line[x];
    return sum / (right - left + 1);
}

// Where dark ends above and below row y in the columns left to right,
// between pixel centres at level (0 to 255).
std::pair<double, double> darkSpan(const QImage& luma, int left, int right, double y,
                                   double level) {
    const int start = std::clamp(static_cast<int>(y), 0, luma.height() - 1);
    int top = start, bottom = start;
    while (top > 0 && columnValue(luma, left, right, top - 1) < level)
        --top;
    while (bottom + 1 < luma.height() && columnValue(luma, left, right, bottom + 1) < level)
        ++bottom;
    const auto between = [&](int light, int dark) {
        const double vl = columnValue(luma, left, right, light);
        const double vd = columnValue(luma, left, right, dark);
        return vl == vd ? 0.5 : (vl - level) / (vl - vd);
    };
    const double upper = top > 0 ? top - 0.5 + between(top - 1, top) : 0.0;
    const double lower = bottom + 1 < luma.height() ? bottom + 1.5 - between(bottom + 1, bottom)
                                                    : double(luma.height());
    return {upper, lower};
}

// The median top and bottom of the bars that skip (called with a bar's
// first module) leaves in, their middle halves looked at, from the row of
// the fitted line.
template <class TSkip>
std::pair<double, double> barEnds(const QImage& luma, const TGridFit& fit,
                                  const std::vector<int>& runs, TSkip skip, double y,
                                  double level) {
    std::vector<double> tops, bottoms;
    int module = 0;
    for (size_t j = 0; j < runs.size(); module += runs[j], ++j) {
        if (j % 2 != 0 || skip(module))
            continue;
        const double centre = fit.Origin + fit.Module * (module + runs[j] / 2.0);
        const double quarter = std::max(0.0, fit.Module * runs[j] / 4 - 0.5);
        const int left = std::max(0, static_cast<int>(std::lround(centre - quarter)));
        const int right =
            std::min(luma.width() - 1, static_cast<int>(std::lround(centre + quarter)));
        if (left > right)
            continue;
        const auto [top, bottom] = darkSpan(luma, left, right, y, level);
        tops.push_back(top), bottoms.push_back(bottom);
    }
    if (tops.empty())
        return {y, y};
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(tops), median(bottoms)};
}

// Clear modules from the edge at `from` towards step (-1 left, +1 right)
// until a pixel darker than level, or the picture's edge, at most cap.
double clearModules(const std::vector<double>& profile, double from, int step, double module,
                    double level, double cap) {
    const int size = static_cast<int>(profile.size());
    int x = static_cast<int>(std::floor(from + step * module * 0.5));
    for (; x >= 0 && x < size; x += step)
        if (profile[size_t(x)] < level)
            return std::min(cap, std::abs(from - (step < 0 ? x + 1 : x)) / module);
    return std::min(cap, std::abs(from - (step < 0 ? 0 : size)) / module);
}

// What one scan line gives.
struct TLine {
    bool Matched = false;
    double Row = 0;
    TGridFit Fit;
    double QuietLeft = 0, QuietRight = 0, LumaContrast = 0;
    TLineGrade Grade;
};

std::vector<double> slice(const std::vector<double>& profile, double from, double to) {
    const auto size = static_cast<long>(profile.size());
    const long first = std::clamp(static_cast<long>(std::floor(from)), 0L, size);
    const long last = std::clamp(static_cast<long>(std::ceil(to)), first, size);
    return {profile.begin() + first, profile.begin() + last};
}

// The symbol's expected pattern and the quiet zones it needs.
struct TPattern {
    std::vector<int> Runs, CharStarts;
    upcean::TModuleSequence Sequence{};
    int Modules = 0, NeedLeft = 0, NeedRight = 0;
};

bool patternOf(TBarcodeType type, const std::string& number, bool addOn, TPattern& pattern) {
    pattern.Modules = upcean::encodeModules(type, number, pattern.Sequence);
    if (pattern.Modules == 0)
        return false;
    pattern.Runs = runWidths(upcean::moduleString(type, number));
    pattern.CharStarts = characterStarts(type);
    pattern.NeedLeft = requiredQuietLeft(type);
    pattern.NeedRight = requiredQuietRight(type);
    if (addOn) // the gap before an add-on stands for the right quiet zone: 7, UPC-A 9
        pattern.NeedRight = std::min(pattern.NeedRight, int(printlayout::kAddOnGap));
    return true;
}

TLine measureLine(const TUpright& up, double row, const TPattern& pattern, const TGridFit& first,
                  int band) {
    TLine line;
    line.Row = row;
    const std::vector<double> luma = rowProfile(up.Luma, row, band);
    const TMatch match = matchLine(luma, pattern.Runs);
    line.Matched = match.Found && !match.Reversed;
    line.Fit = line.Matched ? fitGrid(match.Edges, pattern.Runs) : first;
    const double module = line.Fit.Module;
    const double left = line.Fit.Origin, right = left + module * pattern.Modules;
    const double from = left - pattern.NeedLeft * module, to = right + pattern.NeedRight * module;
    const std::vector<double> span = slice(luma, from, to);
    if (!span.empty()) {
        const auto [low, high] = std::minmax_element(span.begin(), span.end());
        line.LumaContrast = *high - *low;
        const double level = (*high + *low) / 2;
        line.QuietLeft = clearModules(luma, match.Found ? match.Edges.front() : left, -1, module,
                                      level, pattern.NeedLeft + kLookBeyond);
        line.QuietRight = clearModules(luma, match.Found ? match.Edges.back() : right, 1, module,
                                       level, pattern.NeedRight + kLookBeyond);
    }
    line.Grade =
        gradeLine(slice(rowProfile(up.Red, row, band), from, to), pattern.Runs, pattern.CharStarts);
    return line;
}

// The slope of the symbol's left edge over the rows (pixels across per
// pixel down), by least squares over the lines that matched.
double slopeOf(const std::vector<TLine>& lines) {
    double n = 0, sy = 0, sx = 0, syy = 0, sxy = 0;
    for (const TLine& l : lines)
        if (l.Matched)
            n += 1, sy += l.Row, sx += l.Fit.Origin, syy += l.Row * l.Row,
                sxy += l.Row * l.Fit.Origin;
    const double d = n * syy - sy * sy;
    return n < 2 || d == 0 ? 0 : (n * sxy - sy * sx) / d;
}

void addLines(TFigures& f, const std::vector<TLine>& lines, const TGridFit& first, double cosine) {
    double module = 0, gain = 0, matched = 0;
    f.QuietLeft = f.QuietRight = 1e9;
    for (const TLine& l : lines) {
        const double n = static_cast<double>(lines.size());
        f.Rmin += 100 * l.Grade.Rmin / n, f.Rmax += 100 * l.Grade.Rmax / n;
        f.SymbolContrast += 100 * l.Grade.SymbolContrast / n;
        f.MinEdgeContrast += 100 * l.Grade.MinEdgeContrast / n;
        f.Modulation += 100 * l.Grade.Modulation / n;
        f.Defects += 100 * l.Grade.Defects / n;
        f.Decodability += 100 * l.Grade.Decodability / n;
        f.LumaContrast += 100 * l.LumaContrast / n;
        f.Grade += l.Grade.Grade / n;
        f.FailedLines += !l.Grade.Decoded;
        if (!l.Matched)
            continue;
        module += l.Fit.Module, gain += l.Fit.Gain, matched += 1;
        f.QuietLeft = std::min(f.QuietLeft, l.QuietLeft);
        f.QuietRight = std::min(f.QuietRight, l.QuietRight);
    }
    f.ScanLines = static_cast<int>(lines.size());
    if (matched == 0) { // no line showed the pattern: the first fit stands for all
        module = first.Module, gain = first.Gain, matched = 1;
        f.QuietLeft = f.QuietRight = 0;
    }
    const double mmPerPixel = kMmPerInch / f.Dpi;
    f.XMm = module / matched * cosine * mmPerPixel;
    f.BarGainMm = gain / matched * cosine * mmPerPixel;
    f.Magnification = 100 * f.XMm / printlayout::kNominalX;
}

// Where the add-on's bars stand in the upright picture, in its pixels.
struct TAddOnPlace {
    bool Found = false;
    double Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// The add-on's pattern on row y, looked for from just after the symbol's
// bars (ending at right) to beyond the farthest place GS1 allows for it;
// its edges in the row's pixels, and the middle of the row's reflectances
// there.
struct TAddOnRow {
    TMatch Match;
    std::vector<double> Profile;
    double Level = 0;
};

TAddOnRow addOnRow(const TUpright& up, double y, int band, double right, double module,
                   const std::vector<int>& runs, int modules) {
    TAddOnRow row;
    row.Profile = rowProfile(up.Luma, y, band);
    const double from = right + 0.5 * module;
    const double to = right + (kAddOnGapMax + modules + kAddOnQuietRight + kLookBeyond) * module;
    const std::vector<double> part = slice(row.Profile, from, to);
    if (part.empty())
        return row;
    const auto [low, high] = std::minmax_element(part.begin(), part.end());
    row.Level = (*low + *high) / 2;
    row.Match = matchLine(part, runs);
    if (row.Match.Reversed)
        row.Match.Found = false;
    const auto start = static_cast<double>(
        std::clamp(static_cast<long>(std::floor(from)), 0L, static_cast<long>(row.Profile.size())));
    for (double& edge : row.Match.Edges)
        edge += start;
    return row;
}

// Measures the add-on beside the symbol: first a row low in the bars, where
// add-on bars stand (their digits are above them), then its bars' ends and
// kScanLines lines over their height. right: the symbol's right edge on
// the row at y; slope: how that edge moves per row.
TAddOnPlace measureAddOn(TFigures& f, const TUpright& up, double right, double y0, double slope,
                         double top, double bottom, double module, double cosine) {
    TAddOnFigures& a = f.AddOn;
    const std::vector<int> runs = runWidths(addon::moduleString(a.Digits));
    const int modules = addon::moduleCount(a.Digits.size());
    const int band = static_cast<int>(std::lround(module * 0.2));
    const auto rightAt = [&](double y) { return right + slope * (y - y0); };
    TAddOnPlace place;
    for (const double at : {0.75, 0.6, 0.9, 0.5}) {
        const double y = top + at * (bottom - top);
        const TAddOnRow row = addOnRow(up, y, band, rightAt(y), module, runs, modules);
        if (!row.Match.Found || runs.empty())
            continue;
        const TGridFit fit = fitGrid(row.Match.Edges, runs);
        const auto [upper, lower] = barEnds(
            up.Luma, fit, runs, [](int) { return false; }, y, 255 * row.Level);
        place = {true, fit.Origin, fit.Origin + fit.Module * modules, upper, lower};
        break;
    }
    if (!place.Found)
        return place;
    double sum = 0;
    a.Gap = kAddOnGapMax + kLookBeyond, a.QuietRight = kAddOnQuietRight + kLookBeyond;
    for (int i = 0; i < kScanLines; ++i) {
        const double y =
            place.Top + (place.Bottom - place.Top) * (0.1 + 0.8 * i / (kScanLines - 1));
        const TAddOnRow row = addOnRow(up, y, band, rightAt(y), module, runs, modules);
        ++a.ScanLines;
        if (!row.Match.Found)
            continue;
        ++a.MatchedLines;
        sum += fitGrid(row.Match.Edges, runs).Module;
        a.Gap = std::min(a.Gap, clearModules(row.Profile, row.Match.Edges.front(), -1, module,
                                             row.Level, a.Gap));
        a.QuietRight = std::min(a.QuietRight, clearModules(row.Profile, row.Match.Edges.back(), 1,
                                                           module, row.Level, a.QuietRight));
    }
    a.Measured = a.MatchedLines > 0;
    const double mmPerPixel = kMmPerInch / f.Dpi;
    a.XMm = a.Measured ? sum / a.MatchedLines * cosine * mmPerPixel : 0;
    a.BarHeightMm = (place.Bottom - place.Top) * cosine * mmPerPixel;
    return place;
}

// The digit and set ('A' or 'B') of a 7-module pattern (first module in
// the highest bit); none for a pattern of neither set.
std::optional<std::pair<char, char>> addOnDigit(unsigned bits) {
    for (const upcean::TNumberSet set : {upcean::setA, upcean::setB})
        for (size_t d = 0; d < 10; ++d)
            if (upcean::SetPatterns[size_t(set)][d] == bits)
                return std::make_pair(char('0' + d), set == upcean::setA ? 'A' : 'B');
    return std::nullopt;
}

// The digits an add-on's modules ('1' dark, from its guard to its last bar)
// show: the guard, two or five digits of sets A and B with delineators
// between them, and the sets those that the digits call for (EAN-2: the
// value modulo 4; EAN-5: the check value). Empty for anything else.
std::string readAddOnModules(std::string_view modules) {
    const size_t digits = modules.size() == size_t(addon::kEan5Modules)   ? 5
                          : modules.size() == size_t(addon::kEan2Modules) ? 2
                                                                          : 0;
    if (digits == 0 || modules.substr(0, 4) != addon::kAddOnGuard)
        return {};
    std::string text, sets;
    for (size_t k = 0; k < digits; ++k) {
        const size_t at = 4 + 9 * k;
        if (k > 0 && modules.substr(at - 2, 2) != addon::kDelineator)
            return {};
        unsigned bits = 0;
        for (size_t i = 0; i < size_t(upcean::kPatternModules); ++i)
            bits = bits << 1 | unsigned(modules[at + i] == '1');
        const auto digit = addOnDigit(bits);
        if (!digit)
            return {};
        text += digit->first, sets += digit->second;
    }
    return addon::setsOf(text) == sets ? text : std::string();
}

// An add-on right of the symbol's bars (ending at right) on row y that the
// reader did not name: the elements after the gap turned into modules by
// their widths and read as an EAN-5, else an EAN-2 add-on. Its digits, or
// empty; glimpsed is set where an add-on guard stands there.
std::string addOnOnRow(const TUpright& up, double y, int band, double right, double module,
                       bool& glimpsed) {
    const std::vector<double> profile = rowProfile(up.Luma, y, band);
    const std::vector<double> part = slice(
        profile, right + 0.5 * module,
        right + (kAddOnGapMax + kLookBeyond + addon::kMaxModules + kAddOnQuietRight) * module);
    if (part.empty())
        return {};
    const auto [low, high] = std::minmax_element(part.begin(), part.end());
    const std::vector<TElement> elements =
        elementsOf(part, (*low + *high) / 2, 0.05 * (*high - *low));
    auto e =
        std::find_if(elements.begin(), elements.end(), [](const TElement& el) { return el.Dark; });
    if (*high - *low < 0.02 || e == elements.end() ||
        e->First > (kAddOnGapMax + kLookBeyond) * module)
        return {};
    std::string modules;
    for (; e != elements.end() && modules.size() <= size_t(addon::kMaxModules); ++e)
        modules.append(size_t(std::clamp(std::lround((e->Last - e->First + 1) / module), 1L, 9L)),
                       e->Dark ? '1' : '0');
    glimpsed = glimpsed || std::string_view(modules).substr(0, 4) == addon::kAddOnGuard;
    // An EAN-2 is followed by light, where an EAN-5 goes on with a delineator.
    std::string digits = readAddOnModules(std::string_view(modules).substr(0, addon::kEan5Modules));
    if (digits.empty() && (modules.size() <= size_t(addon::kEan2Modules) ||
                           modules[size_t(addon::kEan2Modules)] == '0'))
        digits = readAddOnModules(std::string_view(modules).substr(0, addon::kEan2Modules));
    return digits;
}

// An add-on that the reader did not name, looked for on rows low in the
// bars, where add-on bars stand.
std::string findAddOn(const TUpright& up, double right, double y0, double slope, double top,
                      double bottom, double module, bool& glimpsed) {
    const int band = static_cast<int>(std::lround(module * 0.2));
    for (const double at : {0.75, 0.6, 0.9}) {
        const double y = top + at * (bottom - top);
        std::string digits = addOnOnRow(up, y, band, right + slope * (y - y0), module, glimpsed);
        if (!digits.empty())
            return digits;
    }
    return {};
}

// The upright symbol with its quiet zones and digits, and its add-on, at
// most kCropWidth pixels wide, as PNG, with the overlay in its pixels.
constexpr int kCropWidth = 900;

void addAddOnOverlay(TOverlay& o, const TFigures& f, const TAddOnPlace& place, QPointF origin,
                     double scale) {
    if (!place.Found)
        return;
    o.AddOnLeft = (place.Left - origin.x()) * scale,
    o.AddOnRight = (place.Right - origin.x()) * scale;
    o.AddOnTop = (place.Top - origin.y()) * scale,
    o.AddOnBottom = (place.Bottom - origin.y()) * scale;
    o.AddOnQuietRight = f.AddOn.QuietRight * o.ModulePixels;
    o.AddOnRequiredRight = kAddOnQuietRight * o.ModulePixels;
}

void addCrop(TFigures& f, const TUpright& up, const TGridFit& fit, const TPattern& pattern,
             double top, double bottom, const TAddOnPlace& addOn) {
    const double x = fit.Module;
    const double left = fit.Origin, right = left + x * pattern.Modules;
    const double end = addOn.Found ? addOn.Right + (kAddOnQuietRight + 3) * x
                                   : right + (pattern.NeedRight + 3) * x;
    const QRect wanted = QRectF(QPointF(left - (pattern.NeedLeft + 3) * x, top - 3 * x),
                                QPointF(end, bottom + 14 * x))
                             .toAlignedRect() &
                         up.Colour.rect();
    if (wanted.isEmpty())
        return;
    const double scale = std::min(1.0, double(kCropWidth) / wanted.width());
    const QImage crop = up.Colour.copy(wanted).scaledToWidth(
        std::max(1, static_cast<int>(wanted.width() * scale)), Qt::SmoothTransformation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    crop.save(&buffer, "PNG");
    f.CropPng = buffer.data().toStdString();
    TOverlay& o = f.Overlay;
    o.ModulePixels = x * scale;
    o.BarsLeft = (left - wanted.left()) * scale, o.BarsRight = (right - wanted.left()) * scale;
    o.BarTop = (top - wanted.top()) * scale, o.BarBottom = (bottom - wanted.top()) * scale;
    o.QuietLeft = f.QuietLeft * o.ModulePixels, o.QuietRight = f.QuietRight * o.ModulePixels;
    o.RequiredLeft = pattern.NeedLeft * o.ModulePixels;
    o.RequiredRight = pattern.NeedRight * o.ModulePixels;
    addAddOnOverlay(o, f, addOn, wanted.topLeft(), scale);
}

// The bar height and its truncation against the nominal height at the
// measured magnification.
void addHeight(TFigures& f, TBarcodeType type, double heightMm) {
    f.BarHeightMm = heightMm;
    const double nominal =
        type == btEAN8 ? printlayout::kNominalBarHeightEan8 : printlayout::kNominalBarHeight;
    f.NominalBarHeightMm = nominal * f.Magnification / 100;
    f.Truncation = std::max(0.0, 100 * (1 - f.BarHeightMm / f.NominalBarHeightMm));
}

// The top left corner of the bars on the page, and the turn.
void addPlace(TFigures& f, const TUpright& up, const TSymbolArea& area, const QRectF& bars,
              double slope) {
    const QRectF onArea = up.ToArea.mapRect(bars);
    f.PageXMm = area.OriginMm.x() + onArea.left() * kMmPerInch / area.Dpi;
    f.PageYMm = area.OriginMm.y() + onArea.top() * kMmPerInch / area.Dpi;
    // The picture was turned clockwise by QuarterTurns to stand the symbol
    // upright; a left edge drifting right down the rows leans anticlockwise.
    const double upright =
        up.Turned + 90.0 * up.QuarterTurns + std::atan(slope) * 180 / std::numbers::pi;
    // Tenths of a degree: a straight symbol is at 0, not at 359.99.
    f.Angle = std::fmod(720.0 - std::round(upright * 10) / 10, 360.0);
}

// What the scan lines across the upright symbol give.
struct TScan {
    TUpright Up;
    TGridFit Fit;               // of the first line that showed the pattern
    double Row = 0;             // that line's row
    double Top = 0, Bottom = 0; // the normal bars' ends
    std::vector<TLine> Lines;
    double Slope = 0; // of the symbol's left edge over the rows
};

// The picture turned clockwise by degrees, stood upright by quarter turns,
// and kScanLines lines measured over the inspection band, 10 % to 90 % of
// the bar height (ISO/IEC 15416).
std::optional<TScan> scanUpright(const QImage& colour, const QRectF& bars, double degrees,
                                 const TPattern& pattern) {
    TScan scan;
    scan.Up.Colour = colour;
    scan.Up.Bars = bars;
    untilt(scan.Up, degrees);
    splitPlanes(scan.Up);
    const auto band = [](double module) { return static_cast<int>(std::lround(module * 0.2)); };
    const auto start = standUpright(scan.Up, pattern.Runs, band(bars.width() / pattern.Modules));
    if (!start)
        return std::nullopt;
    scan.Fit = fitGrid(start->first.Edges, pattern.Runs);
    scan.Row = start->second;
    const std::vector<double> middle = rowProfile(scan.Up.Luma, scan.Row, band(scan.Fit.Module));
    const auto [low, high] = std::minmax_element(middle.begin(), middle.end());
    std::tie(scan.Top, scan.Bottom) = barEnds(
        scan.Up.Luma, scan.Fit, pattern.Runs,
        [&](int module) { return pattern.Sequence[size_t(module)].Long; }, scan.Row,
        127.5 * (*low + *high));
    for (int i = 0; i < kScanLines; ++i)
        scan.Lines.push_back(measureLine(
            scan.Up, scan.Top + (scan.Bottom - scan.Top) * (0.1 + 0.8 * i / (kScanLines - 1)),
            pattern, scan.Fit, band(scan.Fit.Module)));
    scan.Slope = slopeOf(scan.Lines);
    return scan;
}

// The symbol scanned upright: first turned by the bars' direction, then, as
// long as the scan lines still find the symbol leaning, by their slope once
// more (twice at most), each time from the picture as it came.
std::optional<TScan> scanTurned(const QImage& colour, const QRectF& bars, const TPattern& pattern) {
    const double angle = barsAngle(colour, bars);
    std::optional<TScan> scan =
        scanUpright(colour, bars, 90 * std::round(angle / 90) - angle, pattern);
    for (int again = 0; scan && again < 2; ++again) {
        const double lean = std::atan(scan->Slope) * 180 / std::numbers::pi;
        if (std::abs(lean) < kLeastTilt)
            break;
        std::optional<TScan> better = scanUpright(colour, bars, scan->Up.Turned + lean, pattern);
        if (!better)
            break;
        scan = std::move(better);
    }
    return scan;
}

} // namespace

TFigures measureSymbol(const TSymbolArea& area, TBarcodeType type, const std::string& number,
                       bool* addOnBeyond) {
    TFigures f;
    f.Dpi = area.Dpi;
    f.Vector = area.Vector;
    f.AddOn.Digits = area.AddOn;
    TPattern pattern;
    if (!patternOf(type, number, !area.AddOn.empty(), pattern) || area.Image.isNull()) {
        f.Problem = "no-pattern";
        return f;
    }
    if (area.Dpi <= 0) {
        f.Problem = "no-resolution";
        return f;
    }
    const QImage colour = opaque(area.Image);
    const std::optional<TScan> scan = scanTurned(colour, area.Bars, pattern);
    if (!scan) {
        f.Problem = "no-pattern";
        return f;
    }
    const TUpright& up = scan->Up;
    const TGridFit& fit = scan->Fit;
    const double cosine = 1 / std::sqrt(1 + scan->Slope * scan->Slope);
    addLines(f, scan->Lines, fit, cosine);
    f.Measured = true;
    f.QuietLeftNeeded = pattern.NeedLeft, f.QuietRightNeeded = pattern.NeedRight;
    addHeight(f, type, (scan->Bottom - scan->Top) * cosine * kMmPerInch / area.Dpi);
    const double right = fit.Origin + fit.Module * pattern.Modules;
    bool glimpsed = false;
    if (f.AddOn.Digits.empty())
        f.AddOn.Digits = findAddOn(up, right, scan->Row, scan->Slope, scan->Top, scan->Bottom,
                                   fit.Module, glimpsed);
    if (addOnBeyond)
        *addOnBeyond = glimpsed;
    const TAddOnPlace addOn = f.AddOn.Digits.empty()
                                  ? TAddOnPlace{}
                                  : measureAddOn(f, up, right, scan->Row, scan->Slope, scan->Top,
                                                 scan->Bottom, fit.Module, cosine);
    addCrop(f, up, fit, pattern, scan->Top, scan->Bottom, addOn);
    addPlace(f, up, area, QRectF(QPointF(fit.Origin, scan->Top), QPointF(right, scan->Bottom)),
             scan->Slope);
    judge(f);
    return f;
}

namespace {
// The bars' direction is found on at most this many samples along the
// longer side of their box.
constexpr int kAngleSide = 800;
} // namespace

double barsAngle(const QImage& image, const QRectF& box) {
    const QRect inside = box.toAlignedRect() & image.rect();
    // A direction needs no fine resolution: large boxes are sampled every
    // step pixels (the scan lines' slope corrects what is left).
    const int step = std::max(1, std::max(inside.width(), inside.height()) / kAngleSide);
    const int width = inside.width() / step, height = inside.height() / step;
    if (width < 3 || height < 3)
        return 0;
    // Luminance on white paper (transparent parts are paper).
    std::vector<float> luma(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb p = image.pixel(inside.left() + x * step, inside.top() + y * step);
            luma[size_t(y) * size_t(width) + size_t(x)] =
                float(qGray(p) * qAlpha(p) + 255 * (255 - qAlpha(p))) / 255.0f;
        }
    const auto at = [&](int x, int y) {
        return double(luma[size_t(y) * size_t(width) + size_t(x)]);
    };
    double xx = 0, yy = 0, xy = 0;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            const double gx = at(x + 1, y) - at(x - 1, y), gy = at(x, y + 1) - at(x, y - 1);
            xx += gx * gx, yy += gy * gy, xy += gx * gy;
        }
    // The tensor's main axis: half the angle of (xx - yy, 2 xy).
    const double angle = 0.5 * std::atan2(2 * xy, xx - yy) * 180 / std::numbers::pi;
    return angle < 0 ? angle + 180 : angle;
}

} // namespace preflight
