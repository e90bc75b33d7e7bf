// The export vocabulary: format names, the choices as layout options, and
// the picture file name.
#include "symbology/exportformats.h"

#include <gtest/gtest.h>

namespace {

// Pins down how export formats are named and how that choice reaches a layout and a file name.
// Tables of inputs and expected results are run through the lookup, option and naming functions,
// and where a row's name or path is streamed into a check, a failure says which row broke. The
// format decides two things here: whether a layout gets pixels, and which suffix ends the file
// name. The tests share no state and can run in any order.
TEST(ExportFormats, NamesSuffixesAndTheDialogsList) {
    struct TCase {
        const char* Name;
        TExportFormat Format;
        const char* Suffix;
        bool Raster;
    };
    // The name and the suffix are separate texts: the format named "tiff" writes ".tif".
    const TCase cases[] = {
        {"bmp", TExportFormat::Bmp, ".bmp", true},  {"png", TExportFormat::Png, ".png", true},
        {"svg", TExportFormat::Svg, ".svg", false}, {"pdf", TExportFormat::Pdf, ".pdf", false},
        {"eps", TExportFormat::Eps, ".eps", false}, {"tiff", TExportFormat::Tiff, ".tif", true}};
    for (const TCase& c : cases) {
        EXPECT_EQ(exportFormatFromName(c.Name), c.Format) << c.Name;
        EXPECT_EQ(formatInfo(c.Format).Suffix, c.Suffix) << c.Name;
        EXPECT_EQ(isRasterFormat(c.Format), c.Raster) << c.Name;
    }
    // The lookup is exact. "PDF" fails on case, "pdf " on its trailing space, and "tif" because it
    // is the suffix and not the name.
    for (const char* unknown : {"", "gif", "tif", "PDF", "pdf "})
        EXPECT_EQ(exportFormatFromName(unknown), std::nullopt) << unknown;
    // Arrays compare element by element, so the order counts as well as the members. Bmp is
    // absent, which is why a typed ".bmp" is treated below as part of the name.
    const std::array<TExportFormat, 5> dialog = {TExportFormat::Svg, TExportFormat::Pdf,
                                                 TExportFormat::Eps, TExportFormat::Png,
                                                 TExportFormat::Tiff};
    EXPECT_EQ(kDialogFormats, dialog);
}

TEST(ExportFormats, ChoicesGiveARasterLayoutOnlyForRasterFormats) {
    TExportOptions options;
    options.Dpi = 600;
    options.Magnification = 150;
    options.BarWidthReduction = 0.02;
    options.LightMarginIndicators = true;
    for (const TExportFormatInfo& info : kExportFormatTable) {
        // Only the format changes between rounds, so a difference in the results comes from it
        // alone.
        options.Format = info.Format;
        const printlayout::TPrintOptions print = printOptions(options);
        // A vector format gets 0 whatever resolution was chosen: with Dpi 600, Png gives 600 and
        // Svg gives 0.
        EXPECT_EQ(print.Dpi, info.Raster ? 600 : 0) << info.Name;
        EXPECT_EQ(print.Magnification, 150);
        EXPECT_EQ(print.BarWidthReduction, 0.02);
        EXPECT_TRUE(print.LightMarginIndicators);
        const printlayout::TPrintLayout layout =
            exportLayout({btEAN13, "5449000000996", "", ""}, options);
        // Checked before the width, so that a width of 0 for a vector format comes from a layout
        // that succeeded.
        EXPECT_TRUE(layout.Valid);
        EXPECT_EQ(layout.PixelWidth > 0, info.Raster) << info.Name;
    }
}

TEST(ExportFormats, PictureFileNameIsTheNumberWithItsAddOnAndSuffix) {
    // An empty add-on leaves out the "+" too.
    EXPECT_EQ(pictureFileName("5449000000996", "", TExportFormat::Bmp), "5449000000996.bmp");
    EXPECT_EQ(pictureFileName("9780306406157", "51299", TExportFormat::Pdf),
              "9780306406157+51299.pdf");
    EXPECT_EQ(pictureFileName("036000291452", "12", TExportFormat::Tiff), "036000291452+12.tif");
    // The number is taken as it is, spaces of a masked entry included.
    EXPECT_EQ(pictureFileName("54490 0", "", TExportFormat::Bmp), "54490 0.bmp");
}

// The export dialog's names: the magnification after "_"; a typed suffix of
// an offered format keeps the name and takes that format, any other name
// gets the chosen format's suffix.
TEST(ExportFormats, ExportFileNameAndTarget) {
    EXPECT_EQ(exportFileName("5449000000996", "", 100, TExportFormat::Pdf),
              "5449000000996_100.pdf");
    // A fraction is kept as 87.5, while 100 above is written without decimals. The name then holds
    // two dots, and just the last one starts the suffix.
    EXPECT_EQ(exportFileName("9780306406157", "51299", 87.5, TExportFormat::Eps),
              "9780306406157+51299_87.5.eps");
    struct TCase {
        const char* Path;
        TExportFormat Chosen;
        const char* Written;
        TExportFormat Format;
    };
    // Suffixes match in either case and the path stays as typed, so x.EPS is not renamed. An
    // unknown suffix is kept and added to, giving x.txt.png. A dot in a directory name does not
    // count: a.eps/x still gets .pdf.
    const TCase cases[] = {
        {"/tmp/x.eps", TExportFormat::Pdf, "/tmp/x.eps", TExportFormat::Eps},
        {"/tmp/x.EPS", TExportFormat::Pdf, "/tmp/x.EPS", TExportFormat::Eps},
        {"/tmp/x.tiff", TExportFormat::Svg, "/tmp/x.tiff", TExportFormat::Tiff},
        {"/tmp/x.tif", TExportFormat::Png, "/tmp/x.tif", TExportFormat::Tiff},
        {"/tmp/x", TExportFormat::Pdf, "/tmp/x.pdf", TExportFormat::Pdf},
        {"/tmp/x.txt", TExportFormat::Png, "/tmp/x.txt.png", TExportFormat::Png},
        {"/tmp/x.bmp", TExportFormat::Svg, "/tmp/x.bmp.svg", TExportFormat::Svg}, // not offered
        {"/tmp/a.eps/x", TExportFormat::Pdf, "/tmp/a.eps/x.pdf", TExportFormat::Pdf},
    };
    for (const TCase& c : cases) {
        const TExportTarget target = exportTarget(c.Path, c.Chosen);
        EXPECT_EQ(target.Path, c.Written) << c.Path;
        // The format must follow the written path: x.eps with Pdf chosen has to come back as Eps,
        // or the content would not match its suffix.
        EXPECT_EQ(target.Format, c.Format) << c.Path;
    }
}

} // namespace
