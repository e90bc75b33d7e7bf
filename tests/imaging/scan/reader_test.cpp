// The picture reader on pictures made by zint and distorted by ImageMagick:
// what it reads, where, from which page, what it refuses and why, and that
// its extra passes find what the first pass misses.
#include "data/langids.h"
#include "data/language.h"
#include "imaging/printexport/printexport.h"
#include "imaging/scan/reader.h"
#include "imaging/scan/scan.h"
#include "imaging/scan/svgsize.h"
#include "imaging/scan/zxingadapter.h"
#include "symbology/addon.h"
#include "symbology/printlayout.h"
#include "symbology/twod.h"
#include "tests/imaging/scan/testpictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

// Sizes in failure messages as "W x H".
void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << " x " << size.height();
}

namespace {

using namespace testpictures;
using scan::TScanReport;
using scan::TScanStatus;

class ReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!toolsPresent())
            GTEST_SKIP() << "zint, ImageMagick's convert or Ghostscript is missing";
    }
    static TScanReport scanOf(const fs::path& file, const scan::TScanOptions& options = {}) {
        return scan::scanFile(QString::fromStdString(file.string()), options);
    }
    TFolder folder_;
};

struct TExpected {
    const char* Name;
    TBarcodeType Type;
    const char* Number;
    const char* AddOn;
};

void expectOne(const TScanReport& report, const TExpected& expected) {
    ASSERT_EQ(report.Status, TScanStatus::Found);
    ASSERT_EQ(report.Symbols.size(), 1u);
    const scan::TScannedSymbol& symbol = report.Symbols.front();
    EXPECT_EQ(symbol.Type, expected.Type);
    EXPECT_EQ(symbol.Number, expected.Number);
    EXPECT_EQ(symbol.AddOn, expected.AddOn);
    EXPECT_EQ(symbol.Page, 0);
}

TEST_F(ReaderTest, EachSymbologyAndDistortion) {
    const auto ean13 = folder_.symbol("ean13.png", "EANX", "5449000000996");
    const auto in = quoted(ean13);
    struct TCase {
        TExpected Expected;
        fs::path File;
    };
    const TCase cases[] = {
        {{"plain", btEAN13, "5449000000996", ""}, ean13},
        {{"upc-a", btUPCA, "036000291452", ""}, folder_.symbol("upca.png", "UPCA", "03600029145")},
        {{"ean-8", btEAN8, "12345670", ""}, folder_.symbol("ean8.png", "EANX", "1234567")},
        {{"upc-e", btUPCE, "01234565", ""}, folder_.symbol("upce.png", "UPCE", "0123456")},
        {{"ean-5 add-on", btEAN13, "9780306406157", "51299"},
         folder_.symbol("addon5.png", "EANX", "978030640615+51299")},
        {{"ean-2 add-on", btUPCA, "036000291452", "12"},
         folder_.symbol("addon2.png", "UPCA", "03600029145+12")},
        {{"turned 90", btEAN13, "5449000000996", ""}, folder_.convert("r90.png", in, "-rotate 90")},
        {{"turned 180", btEAN13, "5449000000996", ""},
         folder_.convert("r180.png", in, "-rotate 180")},
        {{"blurred jpeg", btEAN13, "5449000000996", ""},
         folder_.convert("blur.jpg", in, "-blur 0x2 -quality 60")},
        {{"noisy jpeg", btEAN13, "5449000000996", ""},
         folder_.convert("noisy.jpg", in, "-attenuate 1.5 +noise Gaussian -quality 70")},
        {{"low-contrast jpeg", btEAN13, "5449000000996", ""},
         folder_.convert("low.jpg", in, "+level 40%,60% -quality 70")},
        // Artwork with a transparent background: the paper is what is not drawn.
        {{"transparent artwork", btEAN13, "5449000000996", ""},
         folder_.convert("clear.png", in, "-transparent white")},
        // Misnamed: the content decides, not the name.
        {{"jpeg named .png", btEAN13, "5449000000996", ""},
         folder_.convert("jpeg.png", in, "-quality 90", "jpeg")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected.Name);
        expectOne(scanOf(c.File), c.Expected);
    }
}

// QR Code and Data Matrix symbols as zint draws them, and a photo-like
// one: our own GS1 DataMatrix export printed to PDF, rasterised by
// Ghostscript, turned, blurred and saved as JPEG. A Data Matrix beside an
// EAN-13, away from the middle of the picture, is read with it.
TEST_F(ReaderTest, QrCodeAndDataMatrixWithTheirTextAndGs1Mark) {
    const std::string link = "https://id.gs1.org/01/09506000134352/10/ABC123?17=261231";
    const auto ean = folder_.symbol("ean.png", "EANX", "5449000000996", 4);
    const auto matrix = folder_.symbol("dm.png", "DATAMATRIX", "[01]09506000134352[10]LOT7[21]S1",
                                       4, "--gs1 --quietzones");
    const fs::path pdf = folder_.path("dm.pdf");
    {
        const printlayout::TPrintLayout layout = twod::layoutFor(
            twod::TSymbolKind::Gs1DataMatrix,
            gs1::parseGs1("(01)09506000134352(17)261231(10)ABC123"), twod::kDefaultDomain, {});
        ASSERT_TRUE(writeExport(layout, TExportFormat::Pdf, QString::fromStdString(pdf.string())));
    }
    const fs::path printed = folder_.path("printed.png");
    runOrFail("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r200 -sOutputFile=" +
              quoted(printed) + " " + quoted(pdf));
    struct TCase {
        const char* Name;
        fs::path File;
        scan::TMatrixFormat Format;
        std::string Text;
        bool Gs1;
    };
    const TCase cases[] = {
        {"GS1 DataMatrix", matrix, scan::TMatrixFormat::DataMatrix,
         "010950600013435210LOT7\x1D"
         "21S1",
         true},
        {"Digital Link QR", folder_.symbol("qr.png", "QRCODE", link, 4),
         scan::TMatrixFormat::QrCode, link, false},
        {"Digital Link Data Matrix",
         folder_.symbol("dml.png", "DATAMATRIX", link, 4, "--quietzones"),
         scan::TMatrixFormat::DataMatrix, link, false},
        {"plain text QR", folder_.symbol("text.png", "QRCODE", "Hello till", 4),
         scan::TMatrixFormat::QrCode, "Hello till", false},
        {"photo of a printed GS1 DataMatrix",
         folder_.convert("photo.jpg", quoted(printed),
                         "-background white -rotate 17 -blur 0x1.2 -attenuate 0.4 +noise Gaussian "
                         "-quality 75"),
         scan::TMatrixFormat::DataMatrix, "01095060001343521726123110ABC123", true},
        {"beside an EAN-13, off the middle",
         folder_.convert("both.png", quoted(ean) + " " + quoted(matrix),
                         "-background white -gravity north +append -gravity south -splice 0x600"),
         scan::TMatrixFormat::DataMatrix,
         "010950600013435210LOT7\x1D"
         "21S1",
         true},
        // The EAN's right quiet zone cut to a few pixels: the matrix and the
        // bars are one block of ink until the bars read are taken away.
        {"close beside an EAN-13's bars",
         folder_.convert("close.png",
                         quoted(ean) + " -gravity east -chop 52x0 +gravity " + quoted(matrix),
                         "-background white -gravity north +append -gravity south -splice 0x600"),
         scan::TMatrixFormat::DataMatrix,
         "010950600013435210LOT7\x1D"
         "21S1",
         true},
        // A dark border joins the whole picture into one block of ink; the
        // symbol stands far from the middle, next to a line of text.
        {"in the corner of a photo-sized picture in a dark border",
         folder_.convert("corner.jpg",
                         "-size 2400x1800 xc:white -fill black -pointsize 44 -draw \"text 150,200 "
                         "'INGREDIENTS sugar cocoa butter milk powder hazelnuts'\" " +
                             quoted(ean) + " -geometry +300+800 -composite " + quoted(matrix) +
                             " -geometry +1950+1350 -composite",
                         "-bordercolor gray20 -border 90 -attenuate 0.5 +noise Gaussian "
                         "-quality 80"),
         scan::TMatrixFormat::DataMatrix,
         "010950600013435210LOT7\x1D"
         "21S1",
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScanReport report = scanOf(c.File);
        ASSERT_EQ(report.Status, TScanStatus::Found);
        const auto found = std::find_if(report.Symbols.begin(), report.Symbols.end(),
                                        [](const scan::TScannedSymbol& symbol) {
                                            return symbol.Matrix != scan::TMatrixFormat::None;
                                        });
        ASSERT_NE(found, report.Symbols.end());
        EXPECT_EQ(found->Matrix, c.Format);
        EXPECT_EQ(found->Text, c.Text);
        EXPECT_EQ(found->Gs1, c.Gs1);
        EXPECT_EQ(found->Type, btAutodetect);
        EXPECT_EQ(std::count_if(report.Symbols.begin(), report.Symbols.end(),
                                [](const scan::TScannedSymbol& symbol) {
                                    return symbol.Matrix != scan::TMatrixFormat::None;
                                }),
                  1);
    }
    // The EAN-13 beside the Data Matrix is read too.
    const TScanReport both = scanOf(folder_.path("both.png"));
    EXPECT_TRUE(std::any_of(
        both.Symbols.begin(), both.Symbols.end(),
        [](const scan::TScannedSymbol& symbol) { return symbol.Number == "5449000000996"; }));
}

TEST_F(ReaderTest, TwoSymbolsEachWithItsCentre) {
    // 234 x 200 and 226 x 200 pixels side by side, with 40 white pixels between.
    const auto left = folder_.symbol("left.png", "EANX", "5449000000996");
    const auto right = folder_.symbol("right.png", "UPCA", "03600029145");
    const auto both = folder_.convert(
        "both.png", quoted(left) + " -size 40x1 xc:white " + quoted(right), "+append -rotate 180");
    const QImage picture(QString::fromStdString(both.string()));
    const TScanReport report = scanOf(both);
    ASSERT_EQ(report.Status, TScanStatus::Found);
    ASSERT_EQ(report.Symbols.size(), 2u);
    // Turned by 180, the UPC-A symbol stands on the left.
    for (const auto& symbol : report.Symbols) {
        SCOPED_TRACE(symbol.Number);
        const bool upca = symbol.Number == "036000291452";
        EXPECT_TRUE(upca || symbol.Number == "5449000000996");
        EXPECT_EQ(symbol.X < picture.width() / 2, upca);
        EXPECT_NEAR(symbol.Y, picture.height() / 2, picture.height() / 4);
    }
}

TEST_F(ReaderTest, PdfPagesInOrder) {
    const auto pdf = folder_.pdf("two.pdf", {"9780306406157", "5449000000996"});
    const TScanReport report = scanOf(pdf);
    ASSERT_EQ(report.Status, TScanStatus::Found);
    ASSERT_EQ(report.Symbols.size(), 2u);
    EXPECT_EQ(report.Symbols[0].Page, 1);
    EXPECT_EQ(report.Symbols[0].Number, "9780306406157");
    EXPECT_EQ(report.Symbols[1].Page, 2);
    EXPECT_EQ(report.Symbols[1].Number, "5449000000996");
}

TEST_F(ReaderTest, UnreadableFilesSayWhy) {
    ASSERT_TRUE(loadLanguage(ZIN_RUNTIME_DIR "/", "English", LangStrings));
    std::ofstream(folder_.path("text.png")) << "This is text, not a picture.\n";
    std::ofstream(folder_.path("empty.jpg"));
    std::ofstream(folder_.path("broken.pdf")) << "%PDF-1.4\nno objects here\n";
    struct TCase {
        const char* Name;
        scan::TUnreadable Reason;
        const char* Text;
    };
    const TCase cases[] = {
        {"text.png", scan::TUnreadable::NotAPicture, "it is no picture or PDF file"},
        {"empty.jpg", scan::TUnreadable::Empty, "the file is empty."},
        {"broken.pdf", scan::TUnreadable::NotAPicture, "it is no picture or PDF file"},
        {"missing.png", scan::TUnreadable::System, "No such file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScanReport report = scanOf(folder_.path(c.Name));
        EXPECT_EQ(report.Status, TScanStatus::Unreadable);
        EXPECT_EQ(report.Reason, c.Reason);
        EXPECT_NE(scan::reasonText(report).find(c.Text), std::string::npos)
            << scan::reasonText(report);
    }
    // A picture without any symbol is read, and nothing is found.
    const auto blank = folder_.convert("blank.png", "-size 300x200", "xc:white");
    EXPECT_EQ(scanOf(blank).Status, TScanStatus::NotFound);
}

TEST_F(ReaderTest, HugePicturesShrunkOrRefused) {
    // 4520 x 2320 pixels, over a limit of one million.
    const auto ean13 = folder_.symbol("ean13.png", "EANX", "5449000000996", 20);
    const QImage picture(QString::fromStdString(ean13.string()));
    ASSERT_EQ(picture.size(), QSize(4520, 2320));
    scan::TScanOptions limited;
    limited.MaxPixels = 1'000'000;
    // The centre in the pixels of the whole picture, as read without limit.
    const auto jpeg = folder_.convert("big.jpg", quoted(ean13), "-quality 90");
    const TScanReport whole = scanOf(jpeg);
    expectOne(whole, {"jpeg", btEAN13, "5449000000996", ""});
    EXPECT_NEAR(whole.Symbols[0].X, picture.width() / 2, picture.width() / 20);
    // JPEG: shrunk while it is decoded, by 1/4 within 16 times the limit, by
    // 1/8 above (10.5 million pixels are 40 times a limit of 262,000).
    for (const qint64 maxPixels :
         {limited.MaxPixels, qint64(picture.width()) * picture.height() / 40}) {
        SCOPED_TRACE(maxPixels);
        scan::TScanOptions jpegLimit;
        jpegLimit.MaxPixels = maxPixels;
        const TScanReport shrunk = scanOf(jpeg, jpegLimit);
        ASSERT_NO_FATAL_FAILURE(expectOne(shrunk, {"jpeg", btEAN13, "5449000000996", ""}));
        EXPECT_NEAR(shrunk.Symbols[0].X, whole.Symbols[0].X, 20);
        EXPECT_NEAR(shrunk.Symbols[0].Y, whole.Symbols[0].Y, 60);
    }

    // A 1-bit TIFF, as prepress artwork comes, takes 1.3 MB decoded: within
    // the memory of a colour picture of the limit, so it is decoded and
    // shrunk as it turns grey.
    const auto bilevel =
        folder_.convert("big.tif", quoted(ean13), "-type bilevel -compress Group4");
    ASSERT_EQ(QImageReader(QString::fromStdString(bilevel.string())).imageFormat(),
              QImage::Format_Mono);
    const TScanReport oneBit = scanOf(bilevel, limited);
    expectOne(oneBit, {"1-bit tiff", btEAN13, "5449000000996", ""});
    EXPECT_NEAR(oneBit.Symbols[0].X, whole.Symbols[0].X, 20);
    EXPECT_NEAR(oneBit.Symbols[0].Y, whole.Symbols[0].Y, 60);

    // An 8-bit grey TIFF would take more: refused before any pixel is read.
    const auto grey = folder_.convert("grey.tif", quoted(ean13), "-type grayscale -depth 8");
    const TScanReport refused = scanOf(grey, limited);
    EXPECT_EQ(refused.Status, TScanStatus::Unreadable);
    EXPECT_EQ(refused.Reason, scan::TUnreadable::TooLarge);
    EXPECT_EQ(refused.Detail, "4520 x 2320");
    // A PNG (which Qt decodes at four bytes a pixel) is read row by row and
    // shrunk as it is read.
    expectOne(scanOf(ean13, limited), {"png shrunk", btEAN13, "5449000000996", ""});
    // Within the default limit the same picture is read.
    expectOne(scanOf(ean13), {"png", btEAN13, "5449000000996", ""});

    // A 16-bit PNG takes eight bytes a pixel: above the memory of a colour
    // picture of the limit it is read row by row and shrunk (not "no
    // picture": Qt would stop at its allocation limit), within it whole.
    const auto deep = folder_.convert("deep.png", quoted(ean13), "-depth 16", "png48");
    ASSERT_EQ(
        QImage::toPixelFormat(QImageReader(QString::fromStdString(deep.string())).imageFormat())
            .bitsPerPixel(),
        64u);
    scan::TScanOptions pixelsWithin;
    pixelsWithin.MaxPixels = qint64(picture.width()) * picture.height() + 1;
    expectOne(scanOf(deep, pixelsWithin), {"16-bit png shrunk", btEAN13, "5449000000996", ""});
    pixelsWithin.MaxPixels *= 2;
    expectOne(scanOf(deep, pixelsWithin), {"16-bit png", btEAN13, "5449000000996", ""});
}

TEST_F(ReaderTest, ExtraPassesFindWhatTheFirstMisses) {
    // Turned by 45 degrees, no row of the picture nor of its 90-degree turn
    // crosses all bars: zxing-cpp's first pass alone finds nothing.
    const auto ean13 = folder_.symbol("ean13.png", "EANX", "5449000000996");
    const auto turned = folder_.convert("r45.png", quoted(ean13), "-background white -rotate 45");
    scan::TScanOptions firstPassOnly;
    firstPassOnly.RetryMilliseconds = 0;
    EXPECT_EQ(scanOf(turned, firstPassOnly).Status, TScanStatus::NotFound);
    const TScanReport report = scanOf(turned);
    expectOne(report, {"45 degrees", btEAN13, "5449000000996", ""});
    const QImage picture(QString::fromStdString(turned.string()));
    EXPECT_NEAR(report.Symbols[0].X, picture.width() / 2, 30);
    EXPECT_NEAR(report.Symbols[0].Y, picture.height() / 2, 30);
}

TEST_F(ReaderTest, ProgressAndCancel) {
    const auto blank = folder_.convert("blank.png", "-size 800x600", "xc:white");
    int calls = 0, last = 0, total = 0;
    const TScanReport whole = scanOf(blank),
                      counted = scan::scanFile(QString::fromStdString(blank.string()), {},
                                               [&](int done, int all) {
                                                   ++calls;
                                                   EXPECT_GE(done, last);
                                                   last = done;
                                                   total = all;
                                                   return true;
                                               });
    EXPECT_EQ(whole.Status, TScanStatus::NotFound);
    EXPECT_EQ(counted.Status, TScanStatus::NotFound);
    EXPECT_GT(calls, 1);
    EXPECT_EQ(last, total);

    int asked = 0;
    const TScanReport cancelled =
        scan::scanFile(QString::fromStdString(blank.string()), {}, [&](int, int) {
            return ++asked < 2; // cancelled before the first extra pass
        });
    EXPECT_EQ(cancelled.Status, TScanStatus::Cancelled);
    EXPECT_EQ(asked, 2);
}

TEST_F(ReaderTest, PictureInMemory) {
    const auto ean8 = folder_.symbol("ean8.png", "EANX", "1234567");
    const QImage picture(QString::fromStdString(ean8.string()));
    expectOne(scan::scanImage(picture), {"pasted", btEAN8, "12345670", ""});
    EXPECT_EQ(scan::scanImage(QImage()).Status, TScanStatus::Unreadable);
    // A picture over the limit is already in memory: shrunk, not refused.
    scan::TScanOptions limited;
    limited.MaxPixels = picture.width() * picture.height() / 5;
    const TScanReport shrunk = scan::scanImage(picture.scaled(picture.size() * 2), limited);
    expectOne(shrunk, {"pasted, shrunk", btEAN8, "12345670", ""});
    EXPECT_NEAR(shrunk.Symbols[0].X, picture.width(), picture.width() / 10);
}

// Each extra pass has a picture that it alone reads: the first pass misses
// it, and so does every other extra pass (tried by hand, one pass at a
// time). Dropping or crippling a pass leaves its picture unread.
TEST_F(ReaderTest, EachExtraPassReadsAPictureOnlyItReads) {
    const auto ean13 = folder_.symbol("ean13.png", "EANX", "5449000000996");
    const std::string in = quoted(ean13);
    struct TCase {
        const char* Pass;
        fs::path File;
    };
    const TCase cases[] = {
        // 15 grey levels between bars and spaces, around the middle grey:
        // too little for the row histograms of the local binariser at any
        // scale; a fixed threshold at the middle tells them apart.
        {"fixed threshold", folder_.convert("dim.png", in, "+level 47%,53%")},
        // Speckles that break the bars at full size, for either binariser
        // and twice as wide; the means of 2 x 2 pixels smooth them.
        {"half size", folder_.convert("speckled.png", in, "-seed 1 -attenuate 1 +noise Impulse")},
        // 1.5 pixels a module, pale: readable only twice as wide. 260 pixels
        // wide, so twice as wide is 520, more than a cap of 400 would allow.
        {"twice as wide",
         folder_.convert("narrow.png", in,
                         "-filter triangle -resize 37%x100% -blur 0x0.4 +level 60%,100% "
                         "-background white -gravity center -extent 260x232")},
        // No row nor column crosses all bars.
        {"turned by 45 degrees", folder_.convert("turned.png", in, "-background white -rotate 45")},
    };
    scan::TScanOptions firstPassOnly;
    firstPassOnly.RetryMilliseconds = 0;
    scan::TScanOptions everyPass; // however busy the machine is
    everyPass.RetryMilliseconds = 600'000;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Pass);
        EXPECT_EQ(scanOf(c.File, firstPassOnly).Status, TScanStatus::NotFound);
        expectOne(scanOf(c.File, everyPass), {c.Pass, btEAN13, "5449000000996", ""});
    }
}

// The same number twice side by side, once with its add-on: two labels, one
// with the add-on, each at its place, whichever stands left and however far
// down the picture they stand (rows from the middle down first cross the
// symbols above the add-on, whose bars are shorter).
TEST_F(ReaderTest, SameNumberTwiceOnceWithAddOn) {
    const auto with = folder_.symbol("with.png", "EANX", "9780306406157+51299");
    const auto without = folder_.symbol("without.png", "EANX", "9780306406157");
    const std::string w = quoted(with), o = quoted(without);
    struct TCase {
        const char* Name;
        fs::path File;
        bool AddOnLeft;
    };
    const TCase cases[] = {
        {"add-on left", folder_.convert("left.png", w + " " + o, "+append"), true},
        {"add-on right", folder_.convert("right.png", o + " " + w, "+append"), false},
        {"low in the picture",
         folder_.convert("low.png", w + " " + o,
                         "+append -background white -gravity north -splice 0x500"),
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScanReport report = scanOf(c.File);
        ASSERT_EQ(report.Status, TScanStatus::Found);
        ASSERT_EQ(report.Symbols.size(), 2u);
        const QImage picture(QString::fromStdString(c.File.string()));
        for (const scan::TScannedSymbol& symbol : report.Symbols) {
            EXPECT_EQ(symbol.Number, "9780306406157");
            const bool left = symbol.X < picture.width() / 2;
            EXPECT_EQ(symbol.AddOn, left == c.AddOnLeft ? "51299" : "");
        }
        EXPECT_NE(report.Symbols[0].X < picture.width() / 2,
                  report.Symbols[1].X < picture.width() / 2);
    }
}

// The upper rows of a symbol's bars show another number that also passes
// its check digit, as a damaged print can: the rows read two numbers at one
// place, which is one uncertain symbol, the other number beside it. A
// sheet of the whole symbol beside it keeps its own symbol.
TEST_F(ReaderTest, OnePlaceReadAsTwoNumbersIsOneUncertainSymbol) {
    const std::string right = "4006381333931", wrong = "4117492444048";
    QImage picture(QString::fromStdString(folder_.symbol("right.png", "EANX", right).string()));
    const QImage other(QString::fromStdString(folder_.symbol("wrong.png", "EANX", wrong).string()));
    ASSERT_EQ(picture.size(), other.size());
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const QImage upper = other.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height() * 2 / 5; ++y)
        std::memcpy(picture.scanLine(y), upper.constScanLine(y),
                    static_cast<size_t>(picture.bytesPerLine()));
    const fs::path damaged = folder_.path("damaged.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(damaged.string())));
    const fs::path beside = folder_.convert(
        "beside.png", quoted(damaged) + " " + quoted(folder_.path("right.png")), "+append");
    for (const fs::path& file : {damaged, beside}) {
        SCOPED_TRACE(file.filename().string());
        const TScanReport report = scanOf(file);
        ASSERT_EQ(report.Status, TScanStatus::Found);
        ASSERT_EQ(report.Symbols.size(), file == damaged ? 1u : 2u);
        // The damaged symbol stands left, its place the whole of its bars.
        const auto left = std::min_element(
            report.Symbols.begin(), report.Symbols.end(),
            [](const scan::TScannedSymbol& a, const scan::TScannedSymbol& b) { return a.X < b.X; });
        EXPECT_TRUE(left->Number == right || left->Number == wrong) << left->Number;
        EXPECT_EQ(left->OtherNumber, left->Number == right ? wrong : right);
        EXPECT_NEAR(left->Y, picture.height() / 2, picture.height() / 5);
        EXPECT_LT(left->BarsTop, picture.height() / 5);
        if (file == beside) {
            const auto& whole = report.Symbols[left == report.Symbols.begin() ? 1 : 0];
            EXPECT_EQ(whole.Number, right);
            EXPECT_EQ(whole.OtherNumber, "");
        }
    }
}

// A picture without any symbol gets its "not found" report, after the first
// pass and each extra pass once: no symbol, no reason, and progress to its
// end. The reader itself gives nothing for an empty picture.
TEST_F(ReaderTest, NoSymbolNotFoundAtOnce) {
    const auto label = folder_.symbol("label.png", "EANX", "5449000000996");
    // Its left half: guard bars and six digits, no symbol.
    const QImage halfSymbol = QImage(QString::fromStdString(label.string())).copy(0, 0, 200, 232);
    struct TCase {
        const char* Name;
        fs::path File;
        int Pages;
    };
    const TCase cases[] = {
        {"white", folder_.convert("white.png", "-size 300x200", "xc:white"), 1},
        {"grey ramp", folder_.convert("ramp.jpg", "-size 300x200", "gradient:white-black"), 1},
        {"half a symbol", folder_.convert("half.png", quoted(label), "-crop 200x232+0+0 +repage"),
         1},
        {"two blank PDF pages", folder_.blankPdf("blank.pdf", 2), 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int> steps;
        int total = 0;
        const TScanReport report =
            scan::scanFile(QString::fromStdString(c.File.string()), {}, [&](int done, int all) {
                steps.push_back(done);
                total = all;
                return true;
            });
        EXPECT_EQ(report.Status, TScanStatus::NotFound);
        EXPECT_TRUE(report.Symbols.empty());
        EXPECT_EQ(report.Reason, scan::TUnreadable::None);
        EXPECT_EQ(report.Detail, "");
        // Each page: one step before each pass, one when it is done.
        EXPECT_EQ(total, c.Pages * scan::passCount());
        EXPECT_EQ(steps.size(), size_t(c.Pages * (scan::passCount() + 1)));
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), total);
    }
    const TScanReport pasted = scan::scanImage(halfSymbol);
    EXPECT_EQ(pasted.Status, TScanStatus::NotFound);
    EXPECT_TRUE(pasted.Symbols.empty());
    for (const QImage& empty : {QImage(), QImage(0, 10, QImage::Format_Grayscale8)})
        EXPECT_TRUE(scan::readSymbols(empty, std::chrono::milliseconds(1000), {}).empty());
}

// The adapter reads the picture once for each symbol and once more to find
// none left, and paints each symbol it read white: what is left reads as
// nothing. A picture without symbol is read once.
TEST_F(ReaderTest, AdapterReadsEachSymbolOnceThenStops) {
    const auto label = folder_.symbol("label.png", "EANX", "5449000000996");
    const auto upca = folder_.symbol("upca.png", "UPCA", "03600029145");
    const std::string l = quoted(label);
    struct TCase {
        const char* Name;
        fs::path File;
        size_t Symbols;
    };
    const TCase cases[] = {
        {"white", folder_.convert("white.png", "-size 300x200", "xc:white"), 0},
        {"one", label, 1},
        {"two different", folder_.convert("two.png", l + " " + quoted(upca), "+append"), 2},
        {"three identical", folder_.convert("three.png", l + " " + l + " " + l, "+append"), 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage grey = QImage(QString::fromStdString(c.File.string()))
                          .convertToFormat(QImage::Format_Grayscale8);
        int reads = -1;
        EXPECT_EQ(scan::readAndBlank(grey, scan::TBinariser::LocalAverage, &reads).size(),
                  c.Symbols);
        EXPECT_EQ(reads, int(c.Symbols) + 1);
        EXPECT_TRUE(scan::readAndBlank(grey, scan::TBinariser::LocalAverage, &reads).empty());
        EXPECT_EQ(reads, 1);
    }
    QImage empty;
    int reads = -1;
    EXPECT_TRUE(scan::readAndBlank(empty, scan::TBinariser::FixedThreshold, &reads).empty());
    EXPECT_EQ(reads, 0);
}

// A sheet of identical labels: every label is read, each where it stands, in
// reading order. zxing-cpp 1.4 aborted on two symbols of one number in one
// picture. Turned by 90 degrees the labels are read down columns of pixels.
TEST_F(ReaderTest, EveryLabelOfASheetOfIdenticalLabels) {
    const auto label = folder_.symbol("label.png", "EANX", "5449000000996");
    const QImage one(QString::fromStdString(label.string()));
    const TScanReport alone = scanOf(label);
    expectOne(alone, {"one label", btEAN13, "5449000000996", ""});
    const QPoint centre(alone.Symbols[0].X, alone.Symbols[0].Y);
    const std::string l = quoted(label), row2 = "\\( " + l + " " + l + " +append \\)";
    struct TCase {
        const char* Name;
        fs::path File;
        int Columns, Rows;
        bool Turned; // by 90 degrees clockwise
    };
    const TCase cases[] = {
        {"two side by side", folder_.convert("pair.png", l + " " + l, "+append"), 2, 1, false},
        {"row of three", folder_.convert("row.png", l + " " + l + " " + l, "+append"), 3, 1, false},
        {"2 x 2 grid", folder_.convert("grid.png", row2 + " " + row2, "-append"), 2, 2, false},
        {"row of three turned",
         folder_.convert("turned.png", l + " " + l + " " + l, "+append -rotate 90"), 3, 1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScanReport report = scanOf(c.File);
        ASSERT_EQ(report.Status, TScanStatus::Found);
        ASSERT_EQ(report.Symbols.size(), size_t(c.Columns * c.Rows));
        for (int i = 0; i < c.Columns * c.Rows; ++i) {
            SCOPED_TRACE(i);
            const scan::TScannedSymbol& symbol = report.Symbols[size_t(i)];
            EXPECT_EQ(symbol.Number, "5449000000996");
            // The label's own centre, moved to its cell of the sheet.
            QPoint expected =
                centre + QPoint((i % c.Columns) * one.width(), (i / c.Columns) * one.height());
            if (c.Turned) // (x, y) -> (height - 1 - y, x)
                expected = QPoint(c.Rows * one.height() - 1 - expected.y(), expected.x());
            EXPECT_NEAR(symbol.X, expected.x(), 3);
            EXPECT_NEAR(symbol.Y, expected.y(), 3);
        }
    }
}

// A minimal PDF of one empty page of the given size in points.
std::string pdfOfPage(double width, double height) {
    std::ostringstream page;
    page.precision(2);
    page << std::fixed;
    page << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " << width << " " << height << "] >>";
    const std::string objects[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page.str()};
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < std::size(objects); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The pixel limit counts the whole pixels a page is rendered at: a page of
// 0.01 x 200,000,000 points is 0.04 x 833 million pixels at 300 dpi, within
// a limit of 50 million by its fractions, but rendered 1 pixel wide.
TEST_F(ReaderTest, PdfPageSizeLimitCountsWholePixels) {
    const fs::path file = folder_.path("needle.pdf");
    std::ofstream(file, std::ios::binary) << pdfOfPage(0.01, 200'000'000);
    QPdfDocument document;
    ASSERT_EQ(document.load(QString::fromStdString(file.string())), QPdfDocument::Error::None);
    const QSizeF points = document.pagePointSize(0);
    ASSERT_NEAR(points.height(), 2e8, 1);
    struct TCase {
        const char* Name;
        QSizeF Points;
        qint64 Limit;
        QSize Expected;
    };
    const qint64 limit = scan::TScanOptions{}.MaxPixels;
    const TCase cases[] = {
        {"the page of the file", points, limit, QSize(1, int(limit))},
        {"A4, rounded up", QSizeF(595.276, 841.89), limit, QSize(2481, 3508)},
        {"2 inches square, a sixth of the side", QSizeF(144, 144), 10'000, QSize(100, 100)},
        {"nothing", QSizeF(0, 0), limit, QSize(1, 1)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QSize size = scan::pageRenderSize(c.Points, c.Limit);
        EXPECT_EQ(size, c.Expected);
        EXPECT_LE(qint64(size.width()) * size.height(), c.Limit);
    }
    // Read to its end: a page with nothing on it.
    scan::TScanOptions small;
    small.MaxPixels = 100'000;
    const TScanReport report = scanOf(file, small);
    EXPECT_EQ(report.Status, TScanStatus::NotFound);
    EXPECT_TRUE(report.Symbols.empty());
}

// PNG pictures too large to decode whole are read row by row, shrunk: every
// colour type and depth, transparent parts as paper. An interlaced one,
// whose rows come complete only at its last pass, is refused naming its size.
TEST_F(ReaderTest, LargePngReadRowByRow) {
    const auto in = quoted(folder_.symbol("large.png", "EANX", "5449000000996", 4));
    const QSize size = QImage(QString::fromStdString(folder_.path("large.png").string())).size();
    struct TCase {
        const char* Name;
        fs::path File;
    };
    const TCase cases[] = {
        {"1-bit grey", folder_.convert("grey1.png", in,
                                       "-colorspace Gray -type bilevel -define png:bit-depth=1 "
                                       "-define png:color-type=0")},
        {"16-bit colour, transparent paper black beneath",
         folder_.convert("rgba16.png", in,
                         "-transparent white -background black -alpha background -depth 16",
                         "png64")},
        {"8-bit palette", folder_.convert("palette.png", in, "-fill red -opaque black", "png8")},
    };
    scan::TScanOptions options;
    options.MaxPixels = qint64(size.width()) * size.height() / 3; // shrunk by 2
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScanReport report = scanOf(c.File, options);
        ASSERT_EQ(report.Status, TScanStatus::Found) << scan::reasonText(report);
        ASSERT_EQ(report.Symbols.size(), 1u);
        EXPECT_EQ(report.Symbols[0].Number, "5449000000996");
        EXPECT_NEAR(report.Symbols[0].X, size.width() / 2, size.width() / 4);
    }
    const TScanReport interlaced =
        scanOf(folder_.convert("interlaced.png", in, "-interlace PNG"), options);
    EXPECT_EQ(interlaced.Status, TScanStatus::Unreadable);
    EXPECT_EQ(interlaced.Reason, scan::TUnreadable::TooLarge);
    EXPECT_EQ(interlaced.Detail,
              std::to_string(size.width()) + " x " + std::to_string(size.height()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// A 1-bit picture written as the export writes it: Group 4 TIFF.
bool writeGroup4(const QImage& picture, const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           writePicture(picture, TExportFormat::Tiff, file).ok();
}

// The program's own 1-bit exports at the largest resolution and
// magnification (about 170 million pixels, above the pixel limit and Qt's
// allocation limit) are read back, with their add-ons, at the centre of the
// symbol in the picture's own pixels: the default export (X kept in GS1's
// range, rounded to whole pixels) and one at exactly 200 %, as Group 4 TIFF
// and as PNG.
TEST(BilevelExport, OwnExportsAt4800DpiAnd200PercentReadBack) {
    QTemporaryDir dir;
    struct TCase {
        TBarcodeType type;
        const char* number;
        const char* addOn;
        bool inGs1Range;
        TExportFormat format;
        const char* suffix;
    };
    const TCase cases[] = {
        {btEAN13, "5449000000996", "12", true, TExportFormat::Tiff, "tif"},
        {btEAN13, "5449000000996", "12", false, TExportFormat::Tiff, "tif"},
        {btUPCE, "04252614", "", true, TExportFormat::Tiff, "tif"},
        {btUPCE, "04252614", "", false, TExportFormat::Tiff, "tif"},
        {btEAN13, "5449000000996", "12", true, TExportFormat::Png, "png"},
        {btUPCE, "04252614", "", false, TExportFormat::Png, "png"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.number) + (c.inGs1Range ? " in range " : " 200 % ") + c.suffix);
        printlayout::TPrintOptions options;
        options.Dpi = 4800;
        options.Magnification = 200;
        options.XInGs1Range = c.inGs1Range;
        const printlayout::TPrintLayout layout = printlayout::computePrintLayout(
            {c.type, c.number, c.addOn, addon::moduleString(c.addOn)}, options);
        const QString path = dir.filePath(QStringLiteral("export.") + QLatin1String(c.suffix));
        ASSERT_TRUE(writeExport(layout, c.format, path));
        ASSERT_GT(qint64(layout.PixelWidth) * layout.PixelHeight, scan::TScanOptions{}.MaxPixels);
        const TScanReport report = scan::scanFile(path);
        ASSERT_EQ(report.Status, TScanStatus::Found) << scan::reasonText(report);
        ASSERT_EQ(report.Symbols.size(), 1u);
        EXPECT_EQ(report.Symbols[0].Number, c.number);
        EXPECT_EQ(report.Symbols[0].AddOn, c.addOn);
        EXPECT_GT(report.Symbols[0].X, layout.PixelWidth / 4);
        EXPECT_LT(report.Symbols[0].X, layout.PixelWidth * 3 / 4);
        EXPECT_NEAR(report.Symbols[0].Y, layout.PixelHeight / 2, layout.PixelHeight / 4);
    }
}

// A 1-bit letter page at 1200 dpi (10,200 x 13,200 pixels) with a label
// low on the right, written as Group 4 TIFF, is read whole: the label is
// found where it was put, in the page's pixels. Both photometric forms
// (white as 0, as the export writes; black as 0, as fax pages come) read.
TEST(BilevelTiff, LetterPageAt1200DpiReadsWhole) {
    printlayout::TPrintOptions options;
    options.Dpi = 1200;
    const QImage label =
        renderRaster(printlayout::computePrintLayout({btEAN8, "96385074", "", ""}, options));
    ASSERT_FALSE(label.isNull());
    QImage page(10200, 13200, QImage::Format_Mono);
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    page.fill(0);
    const int left = 6400, top = 9600; // on a byte boundary
    for (int y = 0; y < label.height(); ++y)
        std::memcpy(page.scanLine(top + y) + left / 8, label.constScanLine(y),
                    static_cast<std::size_t>((label.width() + 7) / 8));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("letter.tif"));
    for (const bool blackIsZero : {false, true}) {
        SCOPED_TRACE(blackIsZero ? "black as 0" : "white as 0");
        QImage written = page;
        if (blackIsZero) {
            written.invertPixels();
            written.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        }
        // The export's writer makes Group 4 of white-as-0 pictures; the other
        // form comes from Qt's TIFF writer.
        ASSERT_TRUE(blackIsZero ? written.save(path, "TIFF") : writeGroup4(written, path));
        const TScanReport report = scan::scanFile(path);
        ASSERT_EQ(report.Status, TScanStatus::Found) << scan::reasonText(report);
        ASSERT_EQ(report.Symbols.size(), 1u);
        EXPECT_EQ(report.Symbols[0].Number, "96385074");
        EXPECT_NEAR(report.Symbols[0].X, left + label.width() / 2, label.width() / 4);
        EXPECT_NEAR(report.Symbols[0].Y, top + label.height() / 2, label.height() / 2);
    }
}

// The program's own SVG and EPS exports, sized in millimetres and points,
// are read back at every magnification with their add-ons: drawn at their
// printed size, not at the SVG's default of 90 pixels an inch (about one
// pixel a module at 100 %). An EPS is one drawing, on no numbered page.
TEST(VectorPictures, OwnVectorExportsReadBackAtEachMagnification) {
    QTemporaryDir dir;
    struct TCase {
        TBarcodeType type;
        const char* number;
        const char* addOn;
    };
    for (const TExportFormat format : {TExportFormat::Svg, TExportFormat::Eps}) {
        for (const TCase& c : {TCase{btEAN13, "5449000000996", "12"}, TCase{btUPCE, "04252614", ""},
                               TCase{btEAN8, "96385074", ""}}) {
            for (const int magnification : {80, 100, 150, 200}) {
                const bool svg = format == TExportFormat::Svg;
                SCOPED_TRACE(std::string(svg ? "SVG " : "EPS ") + c.number + " at " +
                             std::to_string(magnification) + " %");
                printlayout::TPrintOptions options;
                options.Magnification = magnification;
                const printlayout::TPrintLayout layout = printlayout::computePrintLayout(
                    {c.type, c.number, c.addOn, addon::moduleString(c.addOn)}, options);
                const QString path =
                    dir.filePath(svg ? QStringLiteral("export.svg") : QStringLiteral("export.eps"));
                ASSERT_TRUE(writeExport(layout, format, path));
                const TScanReport report = scan::scanFile(path);
                ASSERT_EQ(report.Status, TScanStatus::Found) << scan::reasonText(report);
                ASSERT_EQ(report.Symbols.size(), 1u);
                EXPECT_EQ(report.Symbols[0].Type, c.type);
                EXPECT_EQ(report.Symbols[0].Number, c.number);
                EXPECT_EQ(report.Symbols[0].AddOn, c.addOn);
                EXPECT_EQ(report.Symbols[0].Page, 0);
                // The centre in the SVG's own pixels, as the window shows
                // it; in the EPS's pixels at the reading resolution.
                const QSize shown =
                    svg ? QImageReader(path).size()
                        : QSizeF(std::ceil(layout.PageWidth * 72 / 25.4) * scan::kRenderDpi / 72,
                                 std::ceil(layout.PageHeight * 72 / 25.4) * scan::kRenderDpi / 72)
                              .toSize();
                EXPECT_GT(report.Symbols[0].X, shown.width() / 5);
                EXPECT_LT(report.Symbols[0].X, shown.width() * 4 / 5);
                EXPECT_NEAR(report.Symbols[0].Y, shown.height() / 2, shown.height() / 3);
            }
        }
    }
}

// PostScript from other writers: zint's EPS, a two-page PostScript file by
// pdftops with a symbol on each page (read in order, pages numbered, the
// page limit counted), and the same EPS behind a DOS EPS binary header.
TEST(VectorPictures, PostScriptFromOtherWriters) {
    if (!toolsPresent() || !onPath("pdftops"))
        GTEST_SKIP() << "zint, ImageMagick's convert, Ghostscript or pdftops is missing";
    TFolder folder;
    const fs::path eps = folder.path("zint.eps");
    runOrFail("zint -b UPCA -d 01234567890 -o " + quoted(eps));
    const TScanReport zint = scan::scanFile(QString::fromStdString(eps.string()));
    ASSERT_EQ(zint.Status, TScanStatus::Found) << scan::reasonText(zint);
    ASSERT_EQ(zint.Symbols.size(), 1u);
    EXPECT_EQ(zint.Symbols[0].Type, btUPCA);
    EXPECT_EQ(zint.Symbols[0].Number, "012345678905");

    // The DOS EPS header: its mark, where the PostScript starts and how
    // long it is, and no preview picture.
    std::ifstream in(eps, std::ios::binary);
    const std::string postScript((std::istreambuf_iterator<char>(in)), {});
    std::string header = "\xc5\xd0\xd3\xc6";
    for (const quint32 field : {30u, quint32(postScript.size()), 0u, 0u, 0u, 0u})
        for (int byte = 0; byte < 4; ++byte)
            header += static_cast<char>((field >> (8 * byte)) & 0xff);
    header += "\xff\xff";
    const fs::path dos = folder.path("dos.eps");
    std::ofstream(dos, std::ios::binary) << header << postScript;
    const TScanReport binary = scan::scanFile(QString::fromStdString(dos.string()));
    ASSERT_EQ(binary.Status, TScanStatus::Found) << scan::reasonText(binary);
    EXPECT_EQ(binary.Symbols.at(0).Number, "012345678905");

    const fs::path pdf = folder.pdf("two.pdf", {"9780306406157", "5449000000996"});
    const fs::path ps = folder.path("two.ps");
    runOrFail("pdftops " + quoted(pdf) + " " + quoted(ps));
    const TScanReport pages = scan::scanFile(QString::fromStdString(ps.string()));
    ASSERT_EQ(pages.Status, TScanStatus::Found) << scan::reasonText(pages);
    ASSERT_EQ(pages.Symbols.size(), 2u);
    EXPECT_EQ(pages.Symbols[0].Page, 1);
    EXPECT_EQ(pages.Symbols[0].Number, "9780306406157");
    EXPECT_EQ(pages.Symbols[1].Page, 2);
    EXPECT_EQ(pages.Symbols[1].Number, "5449000000996");
    scan::TScanOptions one;
    one.MaxPages = 1;
    const TScanReport first = scan::scanFile(QString::fromStdString(ps.string()), one);
    ASSERT_EQ(first.Symbols.size(), 1u);
    EXPECT_EQ(first.Symbols[0].Number, "9780306406157");
    EXPECT_EQ(first.PagesNotRead, 1);
}

// PostScript without page marks, as many programs write it: one showpage
// after another. Each page is read as Ghostscript shows it, numbered, in
// order, within the page limit; the rest are counted.
TEST(VectorPictures, PostScriptPagesWithoutPageMarks) {
    if (!toolsPresent())
        GTEST_SKIP() << "zint, ImageMagick's convert or Ghostscript is missing";
    TFolder folder;
    const std::vector<std::string> numbers = {"9780306406157", "5449000000996", "4006381333931"};
    std::string program = "%!PS\n";
    for (size_t i = 0; i < numbers.size(); ++i) {
        const fs::path eps = folder.path("label" + std::to_string(i) + ".eps");
        runOrFail("zint -b EANX -d '" + numbers[i] + "' -o " + quoted(eps));
        std::ifstream in(eps, std::ios::binary);
        const std::string drawing((std::istreambuf_iterator<char>(in)), {});
        const size_t body = drawing.find("%%EndComments\n");
        ASSERT_NE(body, std::string::npos);
        // Each label elsewhere on its page, with no comment that marks a page.
        program += "gsave " + std::to_string(60 + 100 * i) + " 400 translate\n" +
                   drawing.substr(body + 14) + "\ngrestore showpage\n";
    }
    const fs::path ps = folder.path("pages.ps");
    std::ofstream(ps, std::ios::binary) << program;
    const TScanReport report = scan::scanFile(QString::fromStdString(ps.string()));
    ASSERT_EQ(report.Status, TScanStatus::Found) << scan::reasonText(report);
    ASSERT_EQ(report.Symbols.size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(report.Symbols[i].Page, int(i + 1));
        EXPECT_EQ(report.Symbols[i].Number, numbers[i]);
    }
    EXPECT_EQ(report.PagesNotRead, 0);
    scan::TScanOptions two;
    two.MaxPages = 2;
    const TScanReport first = scan::scanFile(QString::fromStdString(ps.string()), two);
    ASSERT_EQ(first.Symbols.size(), 2u);
    EXPECT_EQ(first.Symbols[1].Number, numbers[1]);
    EXPECT_EQ(first.PagesNotRead, 1);
}

// A page too large to read whole at 300 dpi within the pixel limit (here
// 4 megapixels): a 1.5 m banner with two EAN-13 at 100 %, one where two
// tiles overlap. Read shrunk, their modules would be little more than a
// pixel; read in tiles at 300 dpi, each is found once, in its place. A page
// whose tiles would take too much is read shrunk, and the report says so.
TEST(VectorPictures, LargePagesReadInTilesAtFullResolution) {
    if (!toolsPresent())
        GTEST_SKIP() << "zint, ImageMagick's convert or Ghostscript is missing";
    TFolder folder;
    const auto banner = [&folder](const std::string& name, double widthMm, double heightMm,
                                  const std::vector<std::pair<std::string, double>>& labels) {
        constexpr double kPoint = 72 / 25.4;
        std::string program = "%!PS\n<< /PageSize [" + std::to_string(widthMm * kPoint) + " " +
                              std::to_string(heightMm * kPoint) + "] >> setpagedevice\n";
        for (size_t i = 0; i < labels.size(); ++i) {
            const fs::path eps = folder.path(name + std::to_string(i) + ".eps");
            runOrFail("zint -b EANX -d '" + labels[i].first + "' -o " + quoted(eps));
            std::ifstream in(eps, std::ios::binary);
            const std::string drawing((std::istreambuf_iterator<char>(in)), {});
            // zint's module is 2 points: 0.33 mm at 100 %. Centred at the
            // label's mm from the left, half way up.
            const double scale = 0.33 * kPoint / 2;
            program += "gsave " + std::to_string(labels[i].second * kPoint - 113 * scale) + " " +
                       std::to_string(heightMm / 2 * kPoint - 58 * scale) + " translate " +
                       std::to_string(scale) + " dup scale\n" +
                       drawing.substr(drawing.find("%%EndComments\n") + 14) + "\ngrestore\n";
        }
        const fs::path ps = folder.path(name + ".ps"), pdf = folder.path(name + ".pdf");
        std::ofstream(ps, std::ios::binary) << program << "showpage\n";
        runOrFail("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + quoted(pdf) + " " + quoted(ps));
        return QString::fromStdString(pdf.string());
    };
    scan::TScanOptions options;
    options.MaxPixels = 4'000'000;
    // Tiles of 2000 pixels overlapping by 666: the second label lies whole
    // in the second and third tiles (2668 to 3334 pixels, 226 to 282 mm).
    const std::vector<std::pair<std::string, double>> labels = {{"4006381333931", 1200},
                                                                {"5449000000996", 254}};
    const TScanReport report = scan::scanFile(banner("banner", 1500, 150, labels), options);
    ASSERT_EQ(report.Status, TScanStatus::Found) << scan::reasonText(report);
    ASSERT_EQ(report.Symbols.size(), 2u);
    EXPECT_EQ(report.ReducedDpi, 0);
    // Left to right along the page, each at its own place (pixels at 300 dpi).
    for (size_t i = 0; i < 2; ++i) {
        const auto& [number, mm] = labels[1 - i];
        EXPECT_EQ(report.Symbols[i].Number, number);
        EXPECT_NEAR(report.Symbols[i].X, mm / 25.4 * 300, 40);
        EXPECT_NEAR(report.Symbols[i].Y, 75 / 25.4 * 300, 60);
    }
    // 3 m square: tiles would take over a gigapixel.
    const TScanReport huge = scan::scanFile(banner("huge", 3000, 3000, {}), options);
    EXPECT_EQ(huge.Status, TScanStatus::NotFound);
    EXPECT_EQ(huge.ReducedDpi, 16);
    // The note that every record of the file carries, in English.
    const TLangStrings before = LangStrings;
    ASSERT_TRUE(loadLanguage(ZIN_RUNTIME_DIR "/", "English", LangStrings));
    EXPECT_EQ(scan::notesText(huge), formatPattern(LangStrings[msg::kScanReducedDpi], "16"));
    LangStrings = before;
}

// The printed size an SVG gives: both sides in physical units, one of them
// with the viewBox's proportions, and none where it gives pixels or user
// units only.
TEST(VectorPictures, SvgPrintedSize) {
    struct TCase {
        const char* Name;
        const char* Root;
        std::optional<QSizeF> Points;
    };
    const TCase cases[] = {
        {"millimetres", R"(width="25.4mm" height="50.8mm")", QSizeF(72, 144)},
        {"inches and points", R"(width="2in" height="36pt")", QSizeF(144, 36)},
        {"centimetres and picas, spaced", R"(width=" 2.54cm " height="3pc")", QSizeF(72, 36)},
        {"width with the viewBox", R"(width="1in" viewBox="0 0 40 20")", QSizeF(72, 36)},
        {"height with the viewBox", R"(height="1in" viewBox="0,0,40,20")", QSizeF(144, 72)},
        {"pixels", R"(width="300" height="200px")", std::nullopt},
        {"user units and a viewBox", R"(viewBox="0 0 40 20")", std::nullopt},
        {"percentages", R"(width="100%" height="50mm")", std::nullopt},
        {"zero", R"(width="0mm" height="10mm")", std::nullopt},
        {"a unit without a number", R"(width="mm" height="10mm")", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray svg = QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns="
                                          "\"http://www.w3.org/2000/svg\" ") +
                               c.Root + "><rect width=\"1\" height=\"1\"/></svg>";
        const std::optional<QSizeF> points = scan::svgPointSize(svg);
        ASSERT_EQ(points.has_value(), c.Points.has_value());
        if (points) {
            EXPECT_NEAR(points->width(), c.Points->width(), 1e-9);
            EXPECT_NEAR(points->height(), c.Points->height(), 1e-9);
        }
    }
    EXPECT_FALSE(scan::svgPointSize("<html width=\"1in\" height=\"1in\"/>").has_value());
    EXPECT_FALSE(scan::svgPointSize("not xml").has_value());
}

// An SVG without physical units (zint's, in pixels) still reads, at its
// default size.
TEST(VectorPictures, SvgInPixelsStillReads) {
    if (!toolsPresent())
        GTEST_SKIP() << "zint, ImageMagick's convert or Ghostscript is missing";
    TFolder folder;
    const fs::path svg = folder.path("zint.svg");
    runOrFail("zint -b UPCA -d 01234567890 --notext -o " + quoted(svg));
    const TScanReport report = scan::scanFile(QString::fromStdString(svg.string()));
    ASSERT_EQ(report.Status, TScanStatus::Found) << scan::reasonText(report);
    ASSERT_EQ(report.Symbols.size(), 1u);
    EXPECT_EQ(report.Symbols[0].Type, btUPCA);
    EXPECT_EQ(report.Symbols[0].Number, "012345678905");
}

} // namespace
