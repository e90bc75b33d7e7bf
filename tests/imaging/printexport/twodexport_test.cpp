// Every 2D export read back as a till's reader would: the three symbols in
// SVG, PDF, EPS and 1-bit TIFF at X 0.396, 0.495 and 0.990 mm are rasterised
// (rsvg-convert, pdftoppm, Ghostscript; the TIFF as written, read through
// Qt's TIFF plugin), then read by zxing-cpp, which must find the same data,
// the GS1 symbology identifier for GS1 DataMatrix, and modules within 1 % of
// the X-dimension chosen. The side-by-side artwork is read the same way.
#include "imaging/printexport/printexport.h"
#include "symbology/printlayout.h"
#include "symbology/twod.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using twod::TSymbolKind;

struct TSymbolCase {
    TSymbolKind Kind;
    const char* Data;       // what is encoded
    const char* Text;       // what zxing-cpp reads
    const char* Identifier; // the symbology identifier it reports
};

// The element string with its fixed-length AIs first; (10) of variable
// length last, so no FNC1 separator shows in the text read. The second GS1
// case has (10) before (21), so the separator must be there.
const TSymbolCase kSymbolCases[] = {
    {TSymbolKind::Gs1DataMatrix, "(01)09506000134352(17)261231(10)ABC123",
     "01095060001343521726123110ABC123", "]d2"},
    {TSymbolKind::Gs1DataMatrix, "(01)09506000134352(10)LOT7(21)SN-42",
     "010950600013435210LOT7\x1D"
     "21SN-42",
     "]d2"},
    {TSymbolKind::QrLink, "https://id.gs1.org/01/09506000134352/10/ABC123?17=261231",
     "https://id.gs1.org/01/09506000134352/10/ABC123?17=261231", "]Q1"},
    {TSymbolKind::DataMatrixLink, "https://id.gs1.org/01/09506000134352/10/ABC123?17=261231",
     "https://id.gs1.org/01/09506000134352/10/ABC123?17=261231", "]d1"},
};
constexpr double kXs[] = {0.396, 0.495, 0.990};
constexpr TExportFormat kFormats[] = {TExportFormat::Svg, TExportFormat::Pdf, TExportFormat::Eps,
                                      TExportFormat::Tiff};
constexpr int kVectorDpi = 1200;
// 1-bit pictures have whole-pixel modules: at 4800 dpi each of the three
// X-dimensions is within 0.3 % of a whole number of pixels.
constexpr int kTiffDpi = 4800;
constexpr double kTolerance = 0.01;

const std::vector<std::string> kPieces = {"(01) 09506000134352", "(17) 261231", "(10) ABC123"};

QImage rasterise(const QString& path, TExportFormat format, int dpi) {
    const QString out = path + ".png";
    const QString d = QString::number(dpi);
    QString tool;
    QStringList args;
    switch (format) {
    case TExportFormat::Svg:
        tool = "rsvg-convert";
        args = {"-d", d, "-p", d, "-b", "white", path, "-o", out};
        break;
    case TExportFormat::Pdf:
        tool = "pdftoppm";
        args = {"-r", d, "-gray", "-png", "-singlefile", path, path};
        break;
    case TExportFormat::Eps:
        tool = "gs";
        args = {"-q",        "-dSAFER",          "-dBATCH", "-dNOPAUSE",
                "-dEPSCrop", "-sDEVICE=pnggray", "-r" + d,  "-sOutputFile=" + out,
                path};
        break;
    default:
        return QImage(path).convertToFormat(QImage::Format_Grayscale8);
    }
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().data();
        return {};
    }
    return QImage(out).convertToFormat(QImage::Format_Grayscale8);
}

struct TRead {
    std::string Text, Identifier;
    double Width = 0; // pixels from the symbol's left edge to its right edge
};

// zxing-cpp 1.4 looks for a Data Matrix from the middle of the picture
// outwards, so the part of the page above the text is read (the quiet zone
// and the symbol, which stands centred in it), with a white border added.
std::vector<TRead> readSymbols(const QImage& grey, double symbolBottomFraction) {
    const int rows = static_cast<int>(std::lround(grey.height() * symbolBottomFraction));
    QImage part(grey.width() + 40, rows + 40, QImage::Format_Grayscale8);
    part.fill(255);
    for (int y = 0; y < rows; ++y)
        std::memcpy(part.scanLine(y + 20) + 20, grey.constScanLine(y),
                    static_cast<size_t>(grey.width()));
    const ZXing::ImageView view(part.constBits(), part.width(), part.height(),
                                ZXing::ImageFormat::Lum, static_cast<int>(part.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix | ZXing::BarcodeFormat::QRCode);
    std::vector<TRead> reads;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        const ZXing::Position& p = result.position();
        const double width =
            std::hypot(p.topRight().x - p.topLeft().x, p.topRight().y - p.topLeft().y);
        reads.push_back({result.text(), result.symbologyIdentifier(), width});
    }
    return reads;
}

// The fraction of the page's height down to the symbol's bottom quiet zone.
double symbolBottomFraction(const printlayout::TPrintLayout& layout, int quietModules) {
    return (layout.BarHeight + 2 * quietModules * layout.X) / layout.PageHeight;
}

class TwoDExport : public testing::TestWithParam<TExportFormat> {
  protected:
    QTemporaryDir dir_;
};

TEST_P(TwoDExport, ReadsBackTheSameDataWithModulesOfTheChosenX) {
    ASSERT_TRUE(dir_.isValid());
    const TExportFormat format = GetParam();
    const bool raster = isRasterFormat(format);
    const int dpi = raster ? kTiffDpi : kVectorDpi;
    for (const TSymbolCase& symbolCase : kSymbolCases) {
        const twod::TModuleMatrix matrix = twod::encode(symbolCase.Kind, symbolCase.Data);
        ASSERT_TRUE(matrix.valid()) << matrix.Error;
        for (double x : kXs) {
            SCOPED_TRACE(std::string(symbolCase.Data) + " at X " + std::to_string(x) + " mm");
            const printlayout::TPrintLayout layout =
                twod::computeLayout(matrix, symbolCase.Kind, kPieces, {x, raster ? dpi : 0, true});
            const QString path = dir_.filePath(QString("symbol%1").arg(x)) +
                                 QString::fromLatin1(formatInfo(format).Suffix.data());
            ASSERT_TRUE(writeExport(layout, format, path).ok());
            QImage grey = rasterise(path, format, dpi);
            ASSERT_FALSE(grey.isNull());
            double scale = 1; // picture pixels per pixel read
            if (raster) {     // read at a quarter of the resolution, as a scanner sees it
                grey = grey.scaled(grey.width() / 4, grey.height() / 4, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
                scale = 4;
            }
            const int quiet = twod::kindInfo(symbolCase.Kind).QuietModules;
            const std::vector<TRead> reads = readSymbols(grey, symbolBottomFraction(layout, quiet));
            ASSERT_EQ(reads.size(), 1u);
            EXPECT_EQ(reads[0].Text, symbolCase.Text);
            EXPECT_EQ(reads[0].Identifier, symbolCase.Identifier);
            const double moduleMm = reads[0].Width * scale / matrix.Width * 25.4 / dpi;
            EXPECT_NEAR(moduleMm, x, x * kTolerance) << "module " << moduleMm << " mm";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TwoDExport, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<TExportFormat>& info) {
                             return std::string(formatInfo(info.param).Name);
                         });

// EAN and 2D code as one artwork: the EAN-13 is read from the whole page,
// the Data Matrix from the part right of the EAN's page; nothing of the Data
// Matrix or its quiet zone reaches into the EAN's right quiet zone.
TEST(TwoDArtwork, EanAndDataMatrixSideBySideEachWithItsQuietZone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const printlayout::TPrintLayout ean =
        printlayout::computePrintLayout({btEAN13, "9506000134352", "", ""}, {});
    const twod::TModuleMatrix matrix =
        twod::encode(TSymbolKind::Gs1DataMatrix, kSymbolCases[0].Data);
    const printlayout::TPrintLayout code =
        twod::computeLayout(matrix, TSymbolKind::Gs1DataMatrix, kPieces, {});
    const printlayout::TPrintLayout both = twod::sideBySide(ean, code);
    ASSERT_TRUE(both.Valid);
    EXPECT_NEAR(both.PageWidth, ean.PageWidth + code.PageWidth, 1e-9);
    const double eanBarsEnd = ean.SymbolLeft + ean.Modules * ean.X;
    for (const printlayout::TRectMm& bar : both.Bars)
        EXPECT_TRUE(bar.X + bar.Width <= eanBarsEnd + 1e-9 ||
                    bar.X >= ean.PageWidth + code.SymbolLeft - 1e-9);
    const QString path = dir.filePath("both.pdf");
    ASSERT_TRUE(writeExport(both, TExportFormat::Pdf, path).ok());
    const QImage grey = rasterise(path, TExportFormat::Pdf, 600);
    ASSERT_FALSE(grey.isNull());
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13);
    const ZXing::Result linear = ZXing::ReadBarcode(view, hints);
    EXPECT_EQ(linear.text(), "9506000134352");
    const int eanPixels = static_cast<int>(std::lround(ean.PageWidth / 25.4 * 600));
    const std::vector<TRead> reads =
        readSymbols(grey.copy(eanPixels, 0, grey.width() - eanPixels, grey.height()),
                    symbolBottomFraction(code, 1) * code.PageHeight / both.PageHeight);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].Text, kSymbolCases[0].Text);
    EXPECT_EQ(reads[0].Identifier, "]d2");
}

// Data wider than its text: the symbol and its quiet zones set the page's
// width, and the light columns left and right of the symbol in the 1-bit
// picture are the kind's quiet zone (4 modules for QR Code, 1 for Data
// Matrix) at least.
TEST(TwoDArtwork, LongDataKeepsItsQuietZonesInModules) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string lot(20, 'L'), serial(20, 'S'), internal(90, 'I');
    const std::string uri = "https://id.gs1.org/01/09506000134352/10/" + lot + "/21/" + serial +
                            "?17=261231&91=" + internal;
    const std::string elements =
        "(01)09506000134352(17)261231(10)" + lot + "(21)" + serial + "(91)" + internal;
    const std::pair<TSymbolKind, std::string> symbols[] = {{TSymbolKind::QrLink, uri},
                                                           {TSymbolKind::DataMatrixLink, uri},
                                                           {TSymbolKind::Gs1DataMatrix, elements}};
    constexpr int kDpi = 1200;
    for (const auto& [kind, data] : symbols) {
        SCOPED_TRACE(data);
        const twod::TModuleMatrix matrix = twod::encode(kind, data);
        ASSERT_TRUE(matrix.valid()) << matrix.Error;
        const printlayout::TPrintLayout layout =
            twod::computeLayout(matrix, kind, {"(01) 09506000134352"}, {0.990, kDpi, true});
        const QString path = dir.filePath("long.tif");
        ASSERT_TRUE(writeExport(layout, TExportFormat::Tiff, path).ok());
        const QImage grey = QImage(path).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(grey.isNull());
        const int quiet = twod::kindInfo(kind).QuietModules;
        const double modulePixels = layout.X / 25.4 * kDpi;
        // The text is narrower than the symbol: the page is the symbol and
        // its quiet zones, give or take a module.
        ASSERT_LT(grey.width(), (matrix.Width + 2 * quiet + 1) * modulePixels) << matrix.Width;
        const int rows = static_cast<int>(grey.height() * symbolBottomFraction(layout, quiet));
        int left = grey.width(), right = -1;
        for (int y = 0; y < rows; ++y) {
            const uchar* line = grey.constScanLine(y);
            for (int x = 0; x < grey.width(); ++x)
                if (line[x] < 128)
                    left = std::min(left, x), right = std::max(right, x);
        }
        ASSERT_GE(right, left);
        EXPECT_NEAR((right - left + 1) / modulePixels, matrix.Width, 0.01);
        EXPECT_GE(left / modulePixels, quiet - 0.01);
        EXPECT_GE((grey.width() - 1 - right) / modulePixels, quiet - 0.01);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QImageReader::setAllocationLimit(0); // the 4800 dpi TIFFs are large
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
