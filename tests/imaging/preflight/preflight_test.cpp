// The print check on a table of test artwork that the test draws itself
// (artwork.h): vector PDFs and SVGs of exact geometry, the PDFs turned into
// EPS by pdftops, and the same rasterised by pdftoppm at 600 and 1200 dpi
// with blur and noise by ImageMagick. The
// expected figures are the artwork's own: its magnification, bar width
// change, cut height, mark and colours.
#include "imaging/preflight/measure.h"
#include "imaging/preflight/profile.h"
#include "imaging/printexport/printexport.h"
#include "imaging/scan/scan.h"
#include "symbology/exportformats.h"
#include "symbology/upcean.h"
#include "tests/imaging/preflight/artwork.h"
#include "tests/imaging/preflight/svgartwork.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string_view>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using artwork::TArtwork;
using TCodes = std::set<std::string>;

bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

class TFolder {
  public:
    TFolder() {
        std::string pattern = (fs::temp_directory_path() / "zintarra-preflight-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            dir_ = pattern;
    }
    ~TFolder() { fs::remove_all(dir_); }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

  private:
    fs::path dir_;
};

// One row of the table: the artwork, the findings it must give, and the
// further ones it may give (a colour a red scanner cannot see also makes
// its scan lines undecodable, which a blurred raster shows and clean vector
// artwork need not).
struct TCase {
    const char* Name;
    TArtwork Art;
    TCodes Required;
    TCodes Allowed = {};
};

TArtwork with(void (*change)(TArtwork&)) {
    TArtwork art;
    change(art);
    return art;
}

const std::vector<TCase>& cases() {
    static const std::vector<TCase> kCases = {
        {"clean100", TArtwork{}, {}},
        {"clean80", with([](TArtwork& a) { a.Magnification = 80; }), {}},
        {"clean150", with([](TArtwork& a) { a.Magnification = 150; }), {}},
        {"clean200", with([](TArtwork& a) { a.Magnification = 200; }), {}},
        {"small75", with([](TArtwork& a) { a.Magnification = 75; }), {"magnification-low"}},
        {"large210", with([](TArtwork& a) { a.Magnification = 210; }), {"magnification-high"}},
        {"truncated60", with([](TArtwork& a) { a.HeightFactor = 0.6; }), {"truncated"}},
        {"truncated95", with([](TArtwork& a) { a.HeightFactor = 0.95; }), {"truncated"}},
        // A warning found after a failure leaves the verdict failed.
        {"truncatedAndWidened",
         with([](TArtwork& a) { a.HeightFactor = 0.6, a.BarDeltaMm = 0.1; }),
         {"truncated", "bar-gain"}},
        {"markInQuietZone", with([](TArtwork& a) { a.MarkModules = 3; }), {"quiet-zone"}},
        {"widened004", with([](TArtwork& a) { a.BarDeltaMm = 0.04; }), {}},
        {"narrowed004", with([](TArtwork& a) { a.BarDeltaMm = -0.04; }), {}},
        {"widened008", with([](TArtwork& a) { a.BarDeltaMm = 0.08; }), {"bar-gain"}},
        {"widened010", with([](TArtwork& a) { a.BarDeltaMm = 0.1; }), {"bar-gain"}},
        {"narrowed010", with([](TArtwork& a) { a.BarDeltaMm = -0.1; }), {"bar-loss"}},
        {"redOnWhite",
         with([](TArtwork& a) { a.Ink = QColor(220, 30, 30); }),
         {"low-contrast", "colour"},
         {"not-decodable"}},
        {"lightGrey", with([](TArtwork& a) { a.Ink = QColor(170, 170, 170); }), {"low-contrast"}},
        {"blackOnDarkBlue",
         with([](TArtwork& a) { a.Paper = QColor(20, 40, 130); }),
         {"low-contrast"},
         {"not-decodable"}},
        {"upcA", with([](TArtwork& a) { a.Type = btUPCA, a.Number = "036000291452"; }), {}},
        {"ean8", with([](TArtwork& a) { a.Type = btEAN8, a.Number = "96385074"; }), {}},
        {"upcE", with([](TArtwork& a) { a.Type = btUPCE, a.Number = "01234565"; }), {}},
        {"withAddOn", with([](TArtwork& a) { a.AddOn = "12"; }), {}},
        {"withAddOn5", with([](TArtwork& a) { a.AddOn = "51299"; }), {}},
        {"upcAWithAddOn",
         with([](TArtwork& a) { a.Type = btUPCA, a.Number = "036000291452", a.AddOn = "12"; }),
         {}},
        {"addOnNear",
         with([](TArtwork& a) { a.AddOn = "12", a.AddOnGap = 5; }),
         {"quiet-zone", "add-on-gap"}},
        {"addOnFar", with([](TArtwork& a) { a.AddOn = "51299", a.AddOnGap = 15; }), {"add-on-gap"}},
        {"addOnMarked",
         with([](TArtwork& a) { a.AddOn = "12", a.AddOnMark = 2; }),
         {"add-on-quiet-zone"}},
        {"turned90", with([](TArtwork& a) { a.Angle = 90; }), {}},
        {"upsideDown", with([](TArtwork& a) { a.Angle = 180; }), {}},
        {"tilted5", with([](TArtwork& a) { a.Angle = 5; }), {}},
        {"turned30", with([](TArtwork& a) { a.Angle = 30; }), {}},
        {"turned45", with([](TArtwork& a) { a.Angle = 45; }), {}},
        {"turned120", with([](TArtwork& a) { a.Angle = 120; }), {}},
        {"turned315", with([](TArtwork& a) { a.Angle = 315; }), {}},
        {"turned30WithAddOn", with([](TArtwork& a) { a.Angle = 30, a.AddOn = "51299"; }), {}},
    };
    return kCases;
}

// The vector artwork's file: PDF, SVG, or EPS.
enum class TVector { Pdf, Svg, Eps };

// Dpi 0: the vector artwork in its format; else the PDF rasterised at that
// resolution, blurred and noisy.
struct TParam {
    size_t Case;
    int Dpi;
    TVector Format = TVector::Pdf;
};

std::string paramName(const testing::TestParamInfo<TParam>& info) {
    static const char* const kFormats[] = {"_vector", "_svg", "_eps"};
    return std::string(cases()[info.param.Case].Name) +
           (info.param.Dpi == 0 ? kFormats[static_cast<int>(info.param.Format)]
                                : "_" + std::to_string(info.param.Dpi) + "dpi");
}

// Every row as vector PDF artwork and at 600 dpi; the rows of the size, the
// height, the quiet zone, the bar width and the colours also at 1200 dpi
// (blurring a 1200 dpi page is the slowest step of the table); the sizes,
// the bar width, an add-on, a turn and the smallest symbol also as SVG and
// EPS artwork. A bar gain of 0.24 X lies nearer the warning's 0.2 X than a
// 600 dpi scan measures: that row is vector artwork only.
std::vector<TParam> allParams() {
    static const std::set<std::string> kAt1200 = {"clean100",    "small75",         "large210",
                                                  "truncated60", "markInQuietZone", "widened004",
                                                  "narrowed010", "redOnWhite",      "lightGrey"};
    static const std::set<std::string> kSvgAndEps = {
        "clean100",    "clean80",    "clean200", "small75",  "widened010",
        "narrowed010", "withAddOn5", "upcE",     "turned30", "markInQuietZone"};
    std::vector<TParam> params;
    for (size_t i = 0; i < cases().size(); ++i) {
        params.push_back({i, 0});
        if (std::string_view(cases()[i].Name) != "widened008")
            params.push_back({i, 600});
        if (kAt1200.count(cases()[i].Name))
            params.push_back({i, 1200});
        if (kSvgAndEps.count(cases()[i].Name)) {
            params.push_back({i, 0, TVector::Svg});
            params.push_back({i, 0, TVector::Eps});
        }
    }
    return params;
}

class PreflightTable : public testing::TestWithParam<TParam> {
  protected:
    // The artwork's file: the PDF, the SVG, the PDF turned into EPS by
    // pdftops, or the PDF's raster with blur of about a third of a module
    // at 100 % and Gaussian noise, its resolution stored.
    std::string artworkFile(const TCase& c, int dpi, TVector format) {
        if (dpi == 0 && format == TVector::Svg) {
            const std::string svg = folder_.path("art.svg");
            EXPECT_TRUE(artwork::writeSvg(c.Art, QString::fromStdString(svg)));
            return svg;
        }
        const std::string pdf = folder_.path("art.pdf");
        EXPECT_TRUE(artwork::writePdf(c.Art, QString::fromStdString(pdf)));
        if (dpi == 0 && format == TVector::Eps) {
            const std::string eps = folder_.path("art.eps");
            const std::string command = "pdftops -eps '" + pdf + "' '" + eps + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
            return eps;
        }
        if (dpi == 0)
            return pdf;
        const std::string png = folder_.path("art.png"), raw = folder_.path("raw");
        const std::string blur = dpi >= 1200 ? "0x2" : "0x1";
        const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" +
                                    pdf + "' '" + raw + "' && convert '" + raw + ".png' -blur " +
                                    blur + " -attenuate 0.4 +noise Gaussian -density " +
                                    std::to_string(dpi) + " -units PixelsPerInch '" + png + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return png;
    }

    TFolder folder_;
};

// The add-on, where the artwork has one: read, its bars found on every line,
// its module the symbol's, its gap and the clear space after it. The reader
// joins an add-on in its place beside an upright symbol; the print check
// reads one wherever it stands.
void expectAddOn(const TCase& c, int dpi, const scan::TScannedSymbol& symbol) {
    const bool inPlace = c.Art.AddOnGap >= 7 && c.Art.AddOnGap <= 12 && c.Art.AddOnMark < 0 &&
                         std::fmod(c.Art.Angle, 90) == 0;
    if (inPlace)
        EXPECT_EQ(symbol.AddOn, c.Art.AddOn);
    const preflight::TAddOnFigures& a = symbol.Figures.AddOn;
    EXPECT_EQ(a.Digits, c.Art.AddOn);
    if (c.Art.AddOn.empty()) {
        EXPECT_FALSE(a.Measured);
        return;
    }
    ASSERT_TRUE(a.Measured);
    EXPECT_EQ(a.ScanLines, preflight::kScanLines);
    EXPECT_EQ(a.MatchedLines, preflight::kScanLines);
    // Within 1 % (vector), or one pixel over the add-on's width (raster).
    const double x = 0.330 * c.Art.Magnification / 100;
    const double modules = double(addon::moduleCount(c.Art.AddOn.size()));
    EXPECT_NEAR(a.XMm, x, dpi == 0 ? 0.01 * x : 25.4 / dpi / modules);
    // The add-on's bars as the artwork draws them (their digits above them).
    const printlayout::TPrintLayout layout = artwork::layoutOf(c.Art);
    const double symbolRight = layout.SymbolLeft + upcean::symbolModules(c.Art.Type) * layout.X;
    const auto bar = std::find_if(layout.Bars.begin(), layout.Bars.end(),
                                  [&](const printlayout::TRectMm& b) { return b.X > symbolRight; });
    ASSERT_NE(bar, layout.Bars.end());
    EXPECT_NEAR(a.BarHeightMm, bar->Height, dpi == 0 ? 0.02 : 2 * 25.4 / dpi);
    EXPECT_NEAR(a.Gap, std::min<double>(c.Art.AddOnGap, preflight::kAddOnGapMax + 5), 0.25);
    if (c.Art.AddOnMark >= 0)
        EXPECT_NEAR(a.QuietRight, c.Art.AddOnMark, 0.25);
    else
        EXPECT_GE(a.QuietRight, preflight::kAddOnQuietRight);
}

TEST_P(PreflightTable, FiguresAndFindings) {
    if (!onPath("pdftoppm") || !onPath("pdftops") || !onPath("convert"))
        GTEST_SKIP() << "pdftoppm, pdftops or ImageMagick's convert missing";
    const TCase& c = cases()[GetParam().Case];
    const int dpi = GetParam().Dpi;
    scan::TScanOptions options;
    options.Preflight = true;
    const scan::TScanReport report =
        scan::scanFile(QString::fromStdString(artworkFile(c, dpi, GetParam().Format)), options);
    ASSERT_EQ(report.Symbols.size(), 1u) << scan::reasonText(report);
    const scan::TScannedSymbol& symbol = report.Symbols[0];
    EXPECT_EQ(symbol.Number, c.Art.Number);
    const preflight::TFigures& f = symbol.Figures;
    ASSERT_TRUE(f.Measured) << f.Problem;
    EXPECT_EQ(f.ScanLines, preflight::kScanLines);
    // Magnification within 1 % (vector), or the symbol's width within one
    // pixel (raster).
    const double modules = upcean::symbolModules(c.Art.Type);
    const double width = modules * 0.330 * c.Art.Magnification / 100;
    const double tolerance =
        dpi == 0 ? 0.01 * c.Art.Magnification : c.Art.Magnification * (25.4 / dpi) / width;
    EXPECT_NEAR(f.Magnification, c.Art.Magnification, tolerance);
    EXPECT_NEAR(f.BarGainMm, c.Art.BarDeltaMm, dpi == 0 ? 0.015 : 0.03);
    const double nominal = (c.Art.Type == btEAN8 ? 18.23 : 22.85) * c.Art.Magnification / 100;
    EXPECT_NEAR(f.BarHeightMm, nominal * c.Art.HeightFactor, dpi == 0 ? 0.02 : 2 * 25.4 / dpi);
    EXPECT_NEAR(f.Truncation, 100 * (1 - c.Art.HeightFactor), 1.0);
    // The turn, the nearer way round (359.8 is 0.2 from 0).
    const double turn = std::fmod(f.Angle - c.Art.Angle + 540.0, 360.0) - 180;
    EXPECT_NEAR(turn, 0, 0.5) << f.Angle;
    if (c.Art.MarkModules >= 0)
        EXPECT_NEAR(f.QuietLeft, c.Art.MarkModules, 0.25);
    else
        EXPECT_GE(f.QuietLeft, f.QuietLeftNeeded);
    expectAddOn(c, dpi, symbol);
    const TCodes found(f.Findings.begin(), f.Findings.end());
    for (const std::string& code : c.Required)
        EXPECT_TRUE(found.count(code)) << "missing " << code;
    for (const std::string& code : found)
        EXPECT_TRUE(c.Required.count(code) || c.Allowed.count(code)) << "unexpected " << code;
    EXPECT_EQ(f.Verdict, c.Required.empty() ? preflight::TSign::Pass
                         : c.Required == TCodes{"bar-gain"} || c.Required == TCodes{"bar-loss"}
                             ? preflight::TSign::Warning
                             : preflight::TSign::Fail);
}

INSTANTIATE_TEST_SUITE_P(Artwork, PreflightTable, testing::ValuesIn(allParams()), paramName);

// The program's own print exports as PDF, SVG and EPS (pages of fractions
// of a point, unlike the table's) measure as exact vector artwork at 80,
// 100 and 200 %: magnification within 1 %, no bar gain, no finding.
TEST(PreflightOwnExports, VectorExportsMeasureExactly) {
    TFolder folder;
    for (const TExportFormat format :
         {TExportFormat::Pdf, TExportFormat::Svg, TExportFormat::Eps}) {
        for (const int magnification : {80, 100, 200}) {
            const std::string name = "export" + std::string(formatInfo(format).Suffix);
            SCOPED_TRACE(name + " at " + std::to_string(magnification) + " %");
            printlayout::TPrintOptions options;
            options.Magnification = magnification;
            const printlayout::TPrintLayout layout = printlayout::computePrintLayout(
                {btEAN13, "5449000000996", "12", addon::moduleString("12")}, options);
            const QString path = QString::fromStdString(folder.path(name));
            ASSERT_TRUE(writeExport(layout, format, path).ok());
            scan::TScanOptions scanOptions;
            scanOptions.Preflight = true;
            const scan::TScanReport report = scan::scanFile(path, scanOptions);
            ASSERT_EQ(report.Symbols.size(), 1u) << scan::reasonText(report);
            const preflight::TFigures& f = report.Symbols[0].Figures;
            ASSERT_TRUE(f.Measured) << f.Problem;
            EXPECT_TRUE(f.Vector);
            EXPECT_GE(f.Dpi, 1200);
            EXPECT_NEAR(f.Magnification, magnification, 0.01 * magnification);
            EXPECT_NEAR(f.BarGainMm, 0, 0.015);
            EXPECT_NEAR(f.AddOn.XMm, 0.330 * magnification / 100, 0.0033 * magnification / 100);
            EXPECT_TRUE(f.Findings.empty()) << f.Findings.front();
            EXPECT_EQ(f.Verdict, preflight::TSign::Pass);
        }
    }
}

// One scan line built from the module pattern, ten pixels a module, quiet
// zones of 11 and 7 modules; the parameters follow from its construction.
struct TLineCase {
    const char* Name;
    double Space, Bar;  // reflectances
    int DipAt = -1;     // pixel of a dip inside a space
    double Dip = 0;     // its depth, as a share of the contrast
    int ShiftEdge = -1; // edge index moved right by ShiftPixels
    int ShiftPixels = 0;
    double Contrast, EdgeContrast, Modulation, Defects, Decodability;
    bool Decoded;
    int Grade;
};

std::vector<double> lineOf(const TLineCase& c, const std::string& modules) {
    constexpr int kPixels = 10;
    std::vector<double> profile(11 * kPixels, c.Space);
    for (const char m : modules)
        profile.insert(profile.end(), kPixels, m == '1' ? c.Bar : c.Space);
    profile.insert(profile.end(), 7 * kPixels, c.Space);
    if (c.ShiftEdge >= 0) {
        const std::vector<int> runs = preflight::runWidths(modules);
        int at = 11 * kPixels;
        for (int e = 0; e < c.ShiftEdge; ++e)
            at += runs[size_t(e)] * kPixels;
        const double before = profile[size_t(at - 1)];
        for (int i = 0; i < c.ShiftPixels; ++i)
            profile[size_t(at + i)] = before;
    }
    if (c.DipAt >= 0)
        profile[size_t(c.DipAt)] = c.Space - c.Dip * (c.Space - c.Bar);
    return profile;
}

TEST(PreflightLine, ParametersOfBuiltProfiles) {
    const std::string number = "4006381333931";
    const std::string modules = upcean::moduleString(btEAN13, number);
    // Pixel 5 lies in the left quiet zone; edge 5 is inside the first
    // character (elements 3 to 6), so moving it changes T1 of that
    // character by 0.2 module of its 0.5 margin (decodability 0.6), or by a
    // whole module (another character).
    const TLineCase cases[] = {
        {"clean", 0.85, 0.05, -1, 0, -1, 0, 0.80, 0.80, 1.0, 0.0, 1.0, true, 4},
        {"dip of 25 % in the quiet zone", 0.85, 0.05, 55, 0.25, -1, 0, 0.80, 0.80, 1.0, 0.25, 1.0,
         true, 2},
        {"dark spaces: Rmin above half Rmax", 0.9, 0.5, -1, 0, -1, 0, 0.40, 0.40, 1.0, 0.0, 1.0,
         true, 0},
        {"edge off by 0.2 module", 0.85, 0.05, -1, 0, 5, 2, 0.80, 0.80, 1.0, 0.0, 0.6, true, 3},
        {"edge off by a module", 0.85, 0.05, -1, 0, 5, 10, 0.80, 0.0, 0.0, 0.0, 0.0, false, 0},
    };
    const std::vector<int> runs = preflight::runWidths(modules);
    const std::vector<int> starts = preflight::characterStarts(btEAN13);
    ASSERT_EQ(runs.size(), 59u);
    ASSERT_EQ(starts.size(), 12u);
    for (const TLineCase& c : cases) {
        const preflight::TLineGrade g = preflight::gradeLine(lineOf(c, modules), runs, starts);
        EXPECT_NEAR(g.SymbolContrast, c.Contrast, 1e-9) << c.Name;
        EXPECT_EQ(g.Decoded, c.Decoded) << c.Name;
        EXPECT_EQ(g.Grade, c.Grade) << c.Name;
        if (!c.Decoded)
            continue;
        EXPECT_NEAR(g.MinEdgeContrast, c.EdgeContrast, 1e-9) << c.Name;
        EXPECT_NEAR(g.Modulation, c.Modulation, 1e-9) << c.Name;
        EXPECT_NEAR(g.Defects, c.Defects, 1e-9) << c.Name;
        EXPECT_NEAR(g.Decodability, c.Decodability, 1e-6) << c.Name;
    }
}

// The grid fitted to exact edges gives the module and the bar gain back.
TEST(PreflightLine, GridFitReturnsModuleAndGain) {
    const std::vector<int> runs = preflight::runWidths(upcean::moduleString(btEAN8, "96385074"));
    for (const double gain : {-3.0, 0.0, 2.5}) {
        std::vector<double> edges;
        double at = 100;
        for (size_t i = 0; i <= runs.size(); ++i) {
            edges.push_back(at + (i % 2 == 0 ? -gain / 2 : gain / 2));
            if (i < runs.size())
                at += 12.5 * runs[i];
        }
        const preflight::TGridFit fit = preflight::fitGrid(edges, runs);
        EXPECT_NEAR(fit.Module, 12.5, 1e-9);
        EXPECT_NEAR(fit.Gain, gain, 1e-9);
        EXPECT_NEAR(fit.Origin, 100, 1e-9);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Headless, also when CTest lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
