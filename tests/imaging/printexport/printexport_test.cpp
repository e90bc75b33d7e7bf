// Print-grade exports measured and scanned as a printer and a till would:
// every symbology, format and magnification of 80, 100 and 200 % is
// rasterised (rsvg-convert, pdftoppm, Ghostscript for the vector formats; the
// 1-bit pictures as written), its module width, bar heights, page and quiet
// zones measured in millimetres against GS1's figures, and the export at
// 300 dpi is read back by zbar and zxing-cpp.
#include "imaging/printexport/group4.h"
#include "imaging/printexport/printexport.h"
#include "symbology/printlayout.h"
#include "symbology/upcean.h"
#include "tests/waits.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
// zbar's C++ header before zxing-cpp's, whose error macros would break it.
#include <zbar.h>
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace printlayout;

struct TSample {
    TBarcodeType Type;
    const char* Number;
    double BarHeight;  // GS1 nominal bar height (mm)
    double PageHeight; // GS1 nominal symbol height, digits included (mm)
    int Left, Right;   // quiet zones in modules
};

// GS1 General Specifications: nominal dimensions of the four symbologies.
const TSample kSamples[] = {
    {btEAN13, "5449000000996", 22.85, 25.93, 11, 7},
    {btUPCA, "036000291452", 22.85, 25.93, 9, 9},
    {btEAN8, "96385074", 18.23, 21.31, 7, 7},
    {btUPCE, "04252614", 22.85, 25.93, 9, 7},
};
constexpr double kMagnifications[] = {80, 100, 200};
constexpr double kTolerance = 0.01; // GS1 figures within 1 %
// Vector files are rasterised at 1200 dpi for measuring. 1-bit pictures
// have whole-pixel modules, so they are written at a resolution where the
// X-dimension of the magnification is close to a whole number of pixels
// (0.264 mm at 960 dpi is 9.98 pixels; 0.330 mm at 1000 dpi is 12.99;
// 0.660 mm at 1200 dpi is 31.18, as 26 pixels at 1000 dpi would leave GS1's
// range by 0.4 micrometres); elsewhere the layout reports the X-dimension it
// met.
constexpr int kVectorMeasureDpi = 1200;
int rasterMeasureDpi(double magnification) {
    return magnification == 80 ? 960 : magnification == 200 ? 1200 : 1000;
}
constexpr int kScanDpi = 300;

struct TFormatCase {
    TExportFormat Format;
    const char* Name;
    const char* Tool; // rasteriser of a vector format; nullptr for pictures
};

const TFormatCase kFormatCases[] = {
    {TExportFormat::Svg, "svg", "rsvg-convert"}, {TExportFormat::Pdf, "pdf", "pdftoppm"},
    {TExportFormat::Eps, "eps", "gs"},           {TExportFormat::Png, "png", nullptr},
    {TExportFormat::Tiff, "tiff", nullptr},      {TExportFormat::Bmp, "bmp", nullptr},
};

class PrintExport : public testing::TestWithParam<TFormatCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const char* tool = GetParam().Tool;
        if (tool && QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (Debian librsvg2-bin, poppler-utils, "
                         << "ghostscript): " << GetParam().Name << " exports not measured";
    }

    // The export of a sample at a magnification, as an 8-bit grey picture
    // at dpi: rasterised by the format's tool, or the 1-bit picture itself
    // written at dpi.
    QImage exported(const TSample& sample, double magnification, int dpi) {
        const TFormatCase& format = GetParam();
        TPrintOptions options;
        options.Magnification = magnification;
        options.Dpi = isRasterFormat(format.Format) ? dpi : 0;
        const TPrintLayout layout =
            computePrintLayout({sample.Type, sample.Number, "", ""}, options);
        const QString path = dir_.filePath(QStringLiteral("%1-%2-%3%4")
                                               .arg(QLatin1String(sample.Number))
                                               .arg(magnification)
                                               .arg(dpi)
                                               .arg(exportSuffix(format.Format)));
        if (const TStatus written = writeExport(layout, format.Format, path); !written) {
            ADD_FAILURE() << written.message();
            return {};
        }
        if (!format.Tool) {
            QImage picture(path);
            EXPECT_EQ(picture.depth(), 1) << "a black-and-white picture is written 1-bit";
            return picture.convertToFormat(QImage::Format_Grayscale8);
        }
        return rasterise(path, dpi);
    }

    QImage rasterise(const QString& path, int dpi) {
        // Uncompressed grey maps where the tool can write them: quicker.
        const QString out =
            path + (GetParam().Format == TExportFormat::Svg ? QStringLiteral(".png")
                                                            : QStringLiteral(".pgm"));
        const QString d = QString::number(dpi);
        QStringList args;
        switch (GetParam().Format) {
        case TExportFormat::Svg:
            args = {"-d", d, "-p", d, "-b", "white", path, "-o", out};
            break;
        case TExportFormat::Pdf:
            args = {"-r", d, "-gray", "-singlefile", path, path};
            break;
        default:
            args = {"-q",
                    "-dSAFER",
                    "-dBATCH",
                    "-dNOPAUSE",
                    "-dEPSCrop",
                    "-dGraphicsAlphaBits=4",
                    "-sDEVICE=pgmraw",
                    "-r" + d,
                    "-sOutputFile=" + out,
                    path};
            break;
        }
        QProcess tool;
        tool.start(QString::fromLatin1(GetParam().Tool), args);
        if (!tool.waitForFinished(kWaitMs) || tool.exitCode() != 0) {
            ADD_FAILURE() << GetParam().Tool << " failed: " << tool.readAllStandardError().data();
            return {};
        }
        return QImage(out).convertToFormat(QImage::Format_Grayscale8);
    }

    QTemporaryDir dir_;
};

bool dark(const QImage& image, int x, int y) {
    return image.constScanLine(y)[x] < 128;
}

struct TRun {
    int Start, End; // pixels, End excluded
};

std::vector<TRun> darkRuns(const QImage& image, int y) {
    std::vector<TRun> runs;
    for (int x = 0; x < image.width();) {
        if (!dark(image, x, y)) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < image.width() && dark(image, x, y))
            ++x;
        runs.push_back({start, x});
    }
    return runs;
}

// Dark pixels from the top edge down in a column.
int darkFromTop(const QImage& image, int x) {
    int y = 0;
    while (y < image.height() && dark(image, x, y))
        ++y;
    return y;
}

void expectNear(double measured, double expected, const char* what) {
    EXPECT_NEAR(measured, expected, expected * kTolerance)
        << what << ": measured " << measured << " mm, GS1 " << expected << " mm";
}

TEST_P(PrintExport, MeasuresAtGS1SizesWithQuietZonesInsideThePage) {
    for (const TSample& sample : kSamples)
        for (const double magnification : kMagnifications) {
            const int dpi = isRasterFormat(GetParam().Format) ? rasterMeasureDpi(magnification)
                                                              : kVectorMeasureDpi;
            const double mmPerPixel = kMmPerInch / dpi;
            SCOPED_TRACE(std::string(sample.Number) + " at " +
                         std::to_string(static_cast<int>(magnification)) + " %");
            const QImage image = exported(sample, magnification, dpi);
            ASSERT_FALSE(image.isNull());
            const double m = magnification / 100;
            const double x = 0.330 * m;
            const std::string modules = upcean::moduleString(sample.Type, sample.Number);

            // Across the bars, halfway down the normal bars.
            const std::vector<TRun> runs =
                darkRuns(image, static_cast<int>(sample.BarHeight * m / 2 / mmPerPixel));
            std::size_t expectedRuns = 0;
            for (std::size_t i = 0; i < modules.size(); ++i)
                expectedRuns += modules[i] == '1' && (i == 0 || modules[i - 1] == '0');
            ASSERT_EQ(runs.size(), expectedRuns);
            // The symbol begins and ends with a dark module.
            const double span = (runs.back().End - runs.front().Start) * mmPerPixel;
            expectNear(span / static_cast<double>(modules.size()), x, "module width");

            int normal = image.height(), tall = 0;
            for (const TRun& run : runs) {
                const int height = darkFromTop(image, (run.Start + run.End) / 2);
                normal = std::min(normal, height);
                tall = std::max(tall, height);
            }
            expectNear(normal * mmPerPixel, sample.BarHeight * m, "bar height");
            expectNear(tall * mmPerPixel, (sample.BarHeight + 1.65) * m, "guard bar height");

            expectNear(image.width() * mmPerPixel,
                       (sample.Left + static_cast<double>(modules.size()) + sample.Right) * x,
                       "page width");
            expectNear(image.height() * mmPerPixel, sample.PageHeight * m, "page height");
            // Every human-readable digit is drawn where the layout puts it.
            const TPrintLayout layout =
                computePrintLayout({sample.Type, sample.Number, "", ""}, {magnification});
            for (const TGlyphPlace& glyph : layout.Glyphs) {
                int ink = 0;
                for (double gy = glyph.Baseline - glyph.Height; gy < glyph.Baseline;
                     gy += mmPerPixel)
                    for (double gx = glyph.CentreX - glyph.Height / 4;
                         gx < glyph.CentreX + glyph.Height / 4; gx += mmPerPixel)
                        ink += dark(image, std::min(image.width() - 1, int(gx / mmPerPixel)),
                                    std::min(image.height() - 1, int(gy / mmPerPixel)));
                EXPECT_GT(ink, 0) << "no ink for digit " << glyph.Char;
            }
            // A rasteriser darkens every pixel a bar touches: one pixel more.
            EXPECT_GE(runs.front().Start * mmPerPixel,
                      sample.Left * x * (1 - kTolerance) - mmPerPixel)
                << "left quiet zone";
            EXPECT_GE((image.width() - runs.back().End) * mmPerPixel,
                      sample.Right * x * (1 - kTolerance) - mmPerPixel)
                << "right quiet zone";
        }
}

// The decoded number in the form of EAN-13 (UPC-A and UPC-E expanded).
std::string asEan13(TBarcodeType type, const std::string& digits) {
    switch (type) {
    case btUPCA:
        return "0" + digits;
    case btUPCE:
        return "0" + upcean::expandUpcE(digits);
    default:
        return digits;
    }
}

std::vector<std::string> zbarRead(const QImage& image) {
    using namespace zbar;
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (const zbar_symbol_type_t type :
         {ZBAR_EAN13, ZBAR_UPCA, ZBAR_EAN8, ZBAR_UPCE, ZBAR_EAN2, ZBAR_EAN5})
        zbar_image_scanner_set_config(scanner, type, ZBAR_CFG_ENABLE, 1);
    std::vector<unsigned char> grey;
    for (int y = 0; y < image.height(); ++y)
        grey.insert(grey.end(), image.constScanLine(y), image.constScanLine(y) + image.width());
    zbar_image_t* zimage = zbar_image_create();
    zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage, static_cast<unsigned>(image.width()),
                        static_cast<unsigned>(image.height()));
    zbar_image_set_data(zimage, grey.data(), grey.size(), nullptr);
    std::vector<std::string> out;
    if (zbar_scan_image(scanner, zimage) > 0)
        for (const zbar_symbol_t* s = zbar_image_first_symbol(zimage); s; s = zbar_symbol_next(s)) {
            const zbar_symbol_type_t type = zbar_symbol_get_type(s);
            const std::string data = zbar_symbol_get_data(s);
            out.push_back(type == ZBAR_UPCE   ? asEan13(btUPCE, data)
                          : type == ZBAR_UPCA ? asEan13(btUPCA, data)
                                              : data);
        }
    zbar_image_destroy(zimage);
    zbar_image_scanner_destroy(scanner);
    return out;
}

// zxing-cpp reads one symbol (with its add-on) per picture.
std::vector<std::string> zxingRead(const QImage& image) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 |
                     ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::UPCE);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(),
                                ZXing::ImageFormat::Lum, static_cast<int>(image.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    // An add-on follows the number after a space.
    const std::string text = result.text();
    const std::size_t space = text.find(' ');
    const std::string main = text.substr(0, space);
    const std::string addOn = space == std::string::npos ? "" : text.substr(space);
    return {(result.format() == ZXing::BarcodeFormat::UPCE   ? asEan13(btUPCE, main)
             : result.format() == ZXing::BarcodeFormat::UPCA ? asEan13(btUPCA, main)
                                                             : main) +
            addOn};
}

TEST_P(PrintExport, ScansWithZbarAndZxingAt300Dpi) {
    for (const TSample& sample : kSamples)
        for (const double magnification : kMagnifications) {
            SCOPED_TRACE(std::string(sample.Number) + " at " +
                         std::to_string(static_cast<int>(magnification)) + " %");
            const QImage image = exported(sample, magnification, kScanDpi);
            ASSERT_FALSE(image.isNull());
            const std::vector<std::string> expected = {asEan13(sample.Type, sample.Number)};
            EXPECT_EQ(zbarRead(image), expected) << "zbar";
            EXPECT_EQ(zxingRead(image), expected) << "zxing-cpp";
        }
}

void PrintTo(const TFormatCase& format, std::ostream* out) {
    *out << format.Name;
}

INSTANTIATE_TEST_SUITE_P(Formats, PrintExport, testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Add-on module strings as zint's encoder gives them (zint -b EANX --dump),
// an oracle independent of ours.
struct TAddOnSample {
    TBarcodeType Type;
    const char* Number;
    const char* AddOn;
    const char* Modules;
};
const TAddOnSample kAddOnSamples[] = {
    {btEAN13, "9780306406157", "51299", "10110110001010110011010010011010001011010010111"},
    {btUPCA, "036000291452", "12", "10110011001010010011"},
    {btEAN8, "96385074", "12", "10110011001010010011"},
    {btUPCE, "04252614", "51299", "10110110001010110011010010011010001011010010111"},
};

TEST_P(PrintExport, AddOnsScanWithZbarAndZxing) {
    for (const TAddOnSample& sample : kAddOnSamples) {
        SCOPED_TRACE(std::string(sample.Number) + "+" + sample.AddOn);
        const TFormatCase& format = GetParam();
        TPrintOptions options;
        options.Dpi = isRasterFormat(format.Format) ? kScanDpi : 0;
        const TPrintLayout layout =
            computePrintLayout({sample.Type, sample.Number, sample.AddOn, sample.Modules}, options);
        ASSERT_TRUE(layout.Valid);
        const QString path =
            dir_.filePath(QLatin1String(sample.Number) + QLatin1Char('+') +
                          QLatin1String(sample.AddOn) + exportSuffix(format.Format));
        const TStatus written = writeExport(layout, format.Format, path);
        ASSERT_TRUE(written) << written.message();
        const QImage image = format.Tool ? rasterise(path, kScanDpi)
                                         : QImage(path).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(image.isNull());
        const std::string main = asEan13(sample.Type, sample.Number);
        const std::vector<std::string> zbar = zbarRead(image);
        EXPECT_TRUE(std::find(zbar.begin(), zbar.end(), main) != zbar.end()) << "zbar";
        EXPECT_TRUE(std::find(zbar.begin(), zbar.end(), sample.AddOn) != zbar.end() ||
                    std::find(zbar.begin(), zbar.end(), main + sample.AddOn) != zbar.end())
            << "zbar read no add-on";
        EXPECT_EQ(zxingRead(image), std::vector<std::string>{main + " " + sample.AddOn})
            << "zxing-cpp";
    }
}

// One-pixel modules at the largest bar width reduction (80 % at 130 dpi,
// 0.1 mm, GS1's range of X off): every bar of a row through the bars keeps its pixel, and the
// written picture scans.
TEST(OnePixelModules, EveryBarKeepsAPixelAtTheLargestReduction) {
    for (const TSample& sample : kSamples) {
        SCOPED_TRACE(sample.Number);
        // One-pixel modules lie below GS1's range of X: the range is turned off.
        TPrintOptions options{80, 0.1, 130};
        options.XInGs1Range = false;
        const TPrintLayout layout =
            computePrintLayout({sample.Type, sample.Number, "", ""}, options);
        ASSERT_NEAR(layout.X, kMmPerInch / 130, 1e-9);
        const QByteArray png = exportBytes(layout, TExportFormat::Png);
        const QImage image = QImage::fromData(png).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(image.isNull());
        const std::string modules = upcean::moduleString(sample.Type, sample.Number);
        std::vector<int> expected; // the width of each dark run in modules
        for (std::size_t i = 0; i < modules.size(); ++i)
            if (modules[i] == '1' && i > 0 && modules[i - 1] == '1')
                ++expected.back();
            else if (modules[i] == '1')
                expected.push_back(1);
        const std::vector<TRun> runs = darkRuns(image, image.height() / 3);
        ASSERT_EQ(runs.size(), expected.size());
        for (std::size_t k = 0; k < runs.size(); ++k)
            EXPECT_EQ(runs[k].End - runs[k].Start, expected[k]) << "bar " << k;
        const std::vector<std::string> number = {asEan13(sample.Type, sample.Number)};
        EXPECT_EQ(zxingRead(image), number) << "zxing-cpp";
        // zbar wants more than one pixel per module for UPC-A and UPC-E: the
        // picture doubled, every bar still as written.
        EXPECT_EQ(zbarRead(image.scaled(image.size() * 2)), number) << "zbar";
    }
}

// The 1-bit writers against Qt's readers (libtiff for TIFF): random pictures
// of awkward widths, so the coders meet long runs, noise and rows that end
// inside a byte.
TEST(BilevelWriters, RandomPicturesReadBackPixelForPixel) {
    std::mt19937 random(11);
    for (const int width : {1, 7, 8, 9, 130, 1031})
        for (const int density : {0, 2, 50}) {
            QImage mono(width, 23, QImage::Format_Mono);
            mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
            mono.fill(0);
            for (int y = 0; y < mono.height(); ++y)
                for (int x = 0; x < width; ++x)
                    if (static_cast<int>(random() % 100) < density || (y % 5 == 0 && x > width / 3))
                        mono.setPixel(x, y, 1);
            mono.setDotsPerMeterX(11811);
            mono.setDotsPerMeterY(11811);
            for (const TExportFormat format : {TExportFormat::Tiff, TExportFormat::Bmp}) {
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                ASSERT_TRUE(writePicture(mono, format, buffer));
                const QImage read = QImage::fromData(bytes);
                ASSERT_FALSE(read.isNull()) << width << " " << exportSuffix(format).toStdString();
                EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
                          mono.convertToFormat(QImage::Format_RGB32))
                    << width << " " << density << " " << exportSuffix(format).toStdString();
                EXPECT_EQ(read.dotsPerMeterX(), 11811);
            }
        }
}

// A TIFF file in memory, read through libtiff.
struct TTiffFile {
    QByteArray Bytes;
    toff_t Offset = 0;
};

TIFF* openTiff(TTiffFile& file) {
    return TIFFClientOpen(
        "read", "rm", &file,
        [](thandle_t h, void* data, tmsize_t size) -> tmsize_t {
            TTiffFile& f = *static_cast<TTiffFile*>(h);
            const tmsize_t n =
                std::max<tmsize_t>(0, std::min<tmsize_t>(size, f.Bytes.size() - f.Offset));
            std::memcpy(data, f.Bytes.constData() + f.Offset, static_cast<std::size_t>(n));
            f.Offset += static_cast<toff_t>(n);
            return n;
        },
        [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; },
        [](thandle_t h, toff_t offset, int whence) -> toff_t {
            TTiffFile& f = *static_cast<TTiffFile*>(h);
            f.Offset = whence == SEEK_SET   ? offset
                       : whence == SEEK_CUR ? f.Offset + offset
                                            : static_cast<toff_t>(f.Bytes.size()) + offset;
            return f.Offset;
        },
        [](thandle_t) { return 0; },
        [](thandle_t h) -> toff_t { return static_cast<TTiffFile*>(h)->Bytes.size(); },
        [](thandle_t, void**, toff_t*) { return 0; }, [](thandle_t, void*, toff_t) {});
}

// The picture as a PackBits TIFF written by libtiff itself: the size of the
// writer that Group 4 replaced, as the reference.
std::size_t packBitsSize(const QImage& mono) {
    const QString path = QDir::temp().filePath(
        QStringLiteral("zintarra-packbits-%1.tif").arg(QCoreApplication::applicationPid()));
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(mono.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(mono.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(mono.height()));
    QImage copy = mono;
    for (int y = 0; y < copy.height(); ++y)
        TIFFWriteScanline(tiff, copy.scanLine(y), static_cast<uint32_t>(y), 0);
    TIFFClose(tiff);
    const auto size = static_cast<std::size_t>(QFileInfo(path).size());
    QFile::remove(path);
    return size;
}

// 1-bit TIFF is CCITT Group 4 with its resolution, reads back (through
// libtiff and through Qt) pixel for pixel as rendered, is the same bytes
// every time, and at 1200 dpi at least ten times smaller than PackBits.
TEST(BilevelWriters, TiffIsGroup4AndReadsBackPixelForPixel) {
    for (const int dpi : {300, 1200}) {
        SCOPED_TRACE(dpi);
        const TPrintLayout layout = computePrintLayout(
            {btEAN13, "9780306406157", "51299", "10110110001010110011010010011010001011010010111"},
            {100, 0.02, dpi, true});
        const QImage rendered = renderRaster(layout);
        TTiffFile file{exportBytes(layout, TExportFormat::Tiff)};
        ASSERT_FALSE(file.Bytes.isEmpty());
        EXPECT_EQ(exportBytes(layout, TExportFormat::Tiff), file.Bytes) << "the same bytes";
        TIFF* tiff = openTiff(file);
        ASSERT_NE(tiff, nullptr);
        uint16_t compression = 0, photometric = 0, unit = 0;
        uint32_t width = 0, height = 0;
        float xResolution = 0, yResolution = 0;
        TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xResolution);
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yResolution);
        TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
        EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
        EXPECT_EQ(photometric, PHOTOMETRIC_MINISWHITE);
        EXPECT_EQ(unit, RESUNIT_INCH);
        EXPECT_EQ(xResolution, static_cast<float>(dpi));
        EXPECT_EQ(yResolution, static_cast<float>(dpi));
        ASSERT_EQ(width, static_cast<uint32_t>(rendered.width()));
        ASSERT_EQ(height, static_cast<uint32_t>(rendered.height()));
        std::vector<uchar> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
        const int used = (rendered.width() + 7) / 8;
        int differing = 0;
        for (uint32_t y = 0; y < height; ++y) {
            ASSERT_EQ(TIFFReadScanline(tiff, row.data(), y, 0), 1);
            QImage line(rendered.width(), 1, QImage::Format_Mono);
            std::memcpy(line.scanLine(0), row.data(), static_cast<std::size_t>(used));
            for (int x = 0; x < rendered.width(); ++x)
                differing += line.pixelIndex(x, 0) != rendered.pixelIndex(x, static_cast<int>(y));
        }
        TIFFClose(tiff);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(QImage::fromData(file.Bytes).convertToFormat(QImage::Format_RGB32),
                  rendered.convertToFormat(QImage::Format_RGB32))
            << "Qt's reader";
        const std::size_t packBits = packBitsSize(rendered);
        std::cout << dpi << " dpi: PackBits " << packBits << " bytes, Group 4 " << file.Bytes.size()
                  << " bytes\n";
        if (dpi == 1200) {
            EXPECT_GE(packBits, 10u * static_cast<std::size_t>(file.Bytes.size()));
        }
    }
}

// A 1-bit BMP is the same bytes whatever QImage holds past each row's end.
// 1-bit rows as libtiff's own Group 4 coder writes them: its strip bytes.
std::string libtiffGroup4(const std::vector<std::uint8_t>& rows, int width, int height,
                          const std::string& path) {
    TIFF* out = TIFFOpen(path.c_str(), "w");
    if (!out)
        return {};
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
    const std::size_t stride = static_cast<std::size_t>((width + 7) / 8);
    std::vector<std::uint8_t> row(stride);
    for (int y = 0; y < height; ++y) {
        std::memcpy(row.data(), rows.data() + static_cast<std::size_t>(y) * stride, stride);
        TIFFWriteScanline(out, row.data(), static_cast<uint32_t>(y), 0);
    }
    TIFFClose(out);
    TIFF* in = TIFFOpen(path.c_str(), "r");
    if (!in)
        return {};
    uint64_t* counts = nullptr;
    TIFFGetField(in, TIFFTAG_STRIPBYTECOUNTS, &counts);
    std::string strip(counts ? static_cast<std::size_t>(counts[0]) : 0, '\0');
    TIFFReadRawStrip(in, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
    TIFFClose(in);
    return strip;
}

// A picture of rows, each a list of run lengths from white; the bits past
// the width are noise, which no coder may read.
struct TRowsPicture {
    int Width;
    std::vector<std::uint8_t> Bits;
    int Height = 0;
    void add(const std::vector<int>& runs, std::mt19937& random) {
        const std::size_t stride = static_cast<std::size_t>((Width + 7) / 8);
        Bits.resize(Bits.size() + stride);
        std::uint8_t* row = Bits.data() + static_cast<std::size_t>(Height++) * stride;
        for (std::size_t i = 0; i < stride; ++i)
            row[i] = static_cast<std::uint8_t>(random());
        int x = 0;
        bool black = false;
        for (const int run : runs) {
            for (int end = std::min(Width, x + run); x < end; ++x)
                if (black)
                    row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
                else
                    row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
            black = !black;
        }
        for (; x < Width; ++x)
            if (black)
                row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            else
                row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
    }
};

// The TIFF writer codes its strip itself: byte for byte what libtiff's coder
// writes, for every run length of both colours up to past the longest code
// (2560), rows that start black, rows like the one above, bars moved by up
// to five pixels (all vertical codes, pass and horizontal modes) and noise,
// at widths that are and are not whole bytes.
TEST(BilevelWriters, Group4CodingIsLibtiffsByteForByte) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("libtiff.tif")).toStdString();
    std::mt19937 random(7);
    for (const int width : {1, 13, 452, 8001}) {
        SCOPED_TRACE(width);
        TRowsPicture picture{width, {}};
        for (int length = 0; length <= 2700;) {
            std::vector<int> runs;
            for (int used = 0; used < width && length <= 2700; used += 2 * length, ++length)
                runs.insert(runs.end(), {length, length});
            picture.add(runs, random);
            picture.add({width}, random); // white: the next row is coded against it
            picture.add({0, length % 7 + 1, 3, width}, random);
        }
        std::vector<int> bars;
        for (int x = 0; x < width; x += 9)
            bars.insert(bars.end(), {5, 4});
        for (int shift = -5; shift <= 5; ++shift) {
            std::vector<int> moved = bars;
            moved[0] = std::max(0, 5 + shift);
            picture.add(moved, random);
            picture.add(moved, random);
        }
        for (int y = 0; y < 40; ++y) {
            std::vector<int> noise;
            for (int x = 0; x < width; x += noise.back())
                noise.push_back(static_cast<int>(random() % (y % 2 ? 4 : 90)) + 1);
            picture.add(noise, random);
        }
        std::string ours;
        printexport::appendGroup4(picture.Bits.data(), width, picture.Height,
                                  static_cast<std::size_t>((width + 7) / 8), ours);
        const std::string theirs = libtiffGroup4(picture.Bits, width, picture.Height, path);
        ASSERT_FALSE(theirs.empty());
        EXPECT_EQ(ours.size(), theirs.size());
        EXPECT_TRUE(ours == theirs)
            << "first difference at byte "
            << std::mismatch(ours.begin(), ours.end(), theirs.begin(), theirs.end()).first -
                   ours.begin();
    }
}

TEST(BilevelWriters, BmpIgnoresTheBitsPastTheRow) {
    QImage clean(13, 5, QImage::Format_Mono);
    clean.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    std::memset(clean.bits(), 0, static_cast<std::size_t>(clean.sizeInBytes()));
    for (int y = 0; y < clean.height(); ++y)
        clean.setPixel(y * 2, y, 1);
    QImage dirty = clean.copy();
    for (int y = 0; y < dirty.height(); ++y)
        std::memset(dirty.scanLine(y) + 1, 0xFF,
                    static_cast<std::size_t>(dirty.bytesPerLine() - 1));
    for (int y = 0; y < dirty.height(); ++y)
        for (int x = 8; x < 13; ++x)
            dirty.setPixel(x, y, clean.pixelIndex(x, y));
    ASSERT_EQ(dirty, clean);
    const auto bmp = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(writePicture(image, TExportFormat::Bmp, buffer));
        return bytes;
    };
    EXPECT_EQ(bmp(dirty), bmp(clean));
}

TEST(ExportFiles, VectorFilesCarryOutlinesAndNoFonts) {
    TPrintOptions options;
    options.LightMarginIndicators = true;
    const TPrintLayout layout = computePrintLayout({btEAN8, "96385074", "", ""}, options);
    const QByteArray svg = exportBytes(layout, TExportFormat::Svg);
    const QByteArray pdf = exportBytes(layout, TExportFormat::Pdf);
    const QByteArray eps = exportBytes(layout, TExportFormat::Eps);
    EXPECT_FALSE(svg.contains("<text")) << "digits are outlines";
    EXPECT_EQ(svg.count("<use "), 10) << "eight digits and two indicators";
    EXPECT_FALSE(pdf.contains("/Font"));
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4") && pdf.endsWith("%%EOF\n"));
    EXPECT_FALSE(eps.contains("findfont"));
    EXPECT_TRUE(eps.contains("%%BoundingBox: 0 0 76 61\n")) << "26.73 x 21.31 mm in points";
}

// The PDF files' structure, not only that a renderer draws them: qpdf's
// check (syntax, cross-reference table, stream lengths) and Ghostscript's
// interpreter stopping at any error or warning, for every symbology with
// and without an add-on, with the indicators, at the smallest and largest
// magnification.
TEST(ExportFiles, PdfPassesQpdfAndStrictGhostscript) {
    for (const char* tool : {"qpdf", "gs"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (Debian qpdf, ghostscript)";
    QTemporaryDir dir;
    const auto run = [](const QString& tool, const QStringList& args) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool, args);
        const bool finished = process.waitForFinished(kWaitMs);
        return std::pair{
            finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
    };
    for (const TAddOnSample& sample : kAddOnSamples)
        for (const bool withAddOn : {false, true})
            for (const double magnification : {80.0, 200.0}) {
                const std::string name = std::string(sample.Number) +
                                         (withAddOn ? std::string("+") + sample.AddOn : "") + "-" +
                                         std::to_string(static_cast<int>(magnification));
                SCOPED_TRACE(name);
                TPrintOptions options;
                options.Magnification = magnification;
                options.BarWidthReduction = 0.015;
                options.LightMarginIndicators = true;
                const TPrintLayout layout =
                    computePrintLayout({sample.Type, sample.Number, withAddOn ? sample.AddOn : "",
                                        withAddOn ? sample.Modules : ""},
                                       options);
                const QString path = dir.filePath(QString::fromStdString(name) + ".pdf");
                const TStatus written = writeExport(layout, TExportFormat::Pdf, path);
                ASSERT_TRUE(written) << written.message();
                const auto [qpdfStatus, qpdfOutput] = run("qpdf", {"--check", path});
                EXPECT_EQ(qpdfStatus, 0) << qpdfOutput.toStdString();
                EXPECT_TRUE(qpdfOutput.contains("No syntax or stream encoding errors found") &&
                            !qpdfOutput.contains("WARNING", Qt::CaseInsensitive))
                    << qpdfOutput.toStdString();
                const auto [gsStatus, gsOutput] =
                    run("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dPDFSTOPONERROR",
                               "-dPDFSTOPONWARNING", "-sDEVICE=nullpage", path});
                EXPECT_EQ(gsStatus, 0) << gsOutput.toStdString();
                EXPECT_EQ(gsOutput.trimmed().toStdString(), "");
            }
}

TEST(ExportFiles, FailuresNameTheReasonAndLeaveNoFile) {
    QTemporaryDir dir;
    const TPrintLayout vector = computePrintLayout({btEAN13, "5449000000996", "", ""}, {});
    const TPrintLayout invalid = computePrintLayout({btEAN13, "5449000000997x", "", ""}, {});
    const QString png = dir.filePath("a.png");
    const TStatus noDpi = writeExport(vector, TExportFormat::Png, png);
    EXPECT_FALSE(noDpi);
    EXPECT_TRUE(noDpi.message().starts_with(png.toStdString()) &&
                noDpi.message().find("dpi") != std::string::npos)
        << noDpi.message();
    EXPECT_FALSE(QFile::exists(png));
    const QString svg = dir.filePath("a.svg");
    EXPECT_FALSE(writeExport(invalid, TExportFormat::Svg, svg));
    EXPECT_FALSE(QFile::exists(svg));
    const QString missing = dir.filePath("no/such/folder/a.pdf");
    const TStatus noFolder = writeExport(vector, TExportFormat::Pdf, missing);
    EXPECT_FALSE(noFolder);
    EXPECT_TRUE(noFolder.message().starts_with(missing.toStdString())) << noFolder.message();
    EXPECT_TRUE(exportBytes(invalid, TExportFormat::Svg).isEmpty());
}

TEST(ExportFiles, PreviewImageHasThePageSizeAtItsResolution) {
    const TPrintLayout layout = computePrintLayout({btEAN13, "5449000000996", "", ""}, {});
    const QImage preview = renderImage(layout, 96);
    EXPECT_EQ(preview.width(), static_cast<int>(std::ceil(37.29 / 25.4 * 96)));
    EXPECT_EQ(preview.height(), static_cast<int>(std::ceil(25.93 / 25.4 * 96)));
    EXPECT_EQ(preview.dotsPerMeterX(), std::lround(96 / 0.0254));
    EXPECT_TRUE(renderRaster(layout).isNull()) << "no whole-pixel picture of a vector layout";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// A full disk while writing names the reason, in every format: the
// system's message for ENOSPC, as /dev/full gives it, not "Unknown error".
// Written to the device as zintarra-check writes its pictures, and through
// the file writer that the window's export uses.
TEST(ExportFiles, AFullDiskNamesTheReasonInEveryFormat) {
    TPrintOptions raster;
    raster.Dpi = 1200;
    raster.Magnification = 200;
    const QString reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
    for (const TFormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.Name);
        const TPrintLayout layout = computePrintLayout({btEAN13, "5449000000996", "", ""},
                                                       c.Tool ? TPrintOptions{} : raster);
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        TStatus written = writeExport(layout, c.Format, full);
        // A writer may leave the last bytes in the device's buffer.
        if (written && !full.flush())
            written = TStatus::failed(full.errorString().toStdString());
        EXPECT_FALSE(written);
        EXPECT_NE(QString::fromStdString(written.message()).indexOf(reason), -1)
            << written.message();
    }
}

// A write that the system refuses part way (here by a file size limit,
// EFBIG, as a full disk refuses it with ENOSPC) fails the export of every
// format, names the reason, and leaves no file: also for files small enough
// to sit in the file's buffer until it is committed.
TEST(ExportFiles, ARefusedWriteFailsEveryFormatAndLeavesNoFile) {
    TPrintOptions raster;
    raster.Dpi = 1200;
    raster.Magnification = 200;
    QTemporaryDir dir;
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = before;
    tiny.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    std::vector<std::string> failures;
    for (const TFormatCase& c : kFormatCases) {
        const TPrintLayout layout = computePrintLayout({btEAN13, "5449000000996", "", ""},
                                                       c.Tool ? TPrintOptions{} : raster);
        const QString path = dir.filePath(QStringLiteral("a.") + QLatin1String(c.Name));
        const TStatus written = writeExport(layout, c.Format, path);
        if (written || QString::fromStdString(written.message()).indexOf(reason) < 0 ||
            QFile::exists(path))
            failures.push_back(std::string(c.Name) + ": \"" + written.message() + "\"" +
                               (QFile::exists(path) ? ", file left" : ""));
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

} // namespace
