// What passes between the program and its reader process: requests,
// progress and reports come back as they went, and what no writer of ours
// makes (cut short, out of range, another version) is refused.
#include "imaging/scan/wire.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace scan;

// Every field of the print check's figures, with a value of its own.
preflight::TFigures allFigures() {
    preflight::TFigures f;
    f.Measured = true;
    f.Problem = "no-pattern";
    f.Vector = true;
    f.ScanLines = 10;
    f.FailedLines = 3;
    f.QuietLeftNeeded = 11;
    f.QuietRightNeeded = 7;
    // The first field gets 1.75 (0.5 + 1.25), the next 3.0, and so on up to 50.5 for the fortieth.
    // No two of these doubles are alike, so a writer and a reader that disagree on the order of
    // two fields are caught. Steps of a quarter are exact in binary, which lets sameFigures
    // compare with == and no tolerance. A new double field belongs in this list too.
    double value = 0.5;
    for (double* field : {&f.Dpi,
                          &f.XMm,
                          &f.Magnification,
                          &f.BarHeightMm,
                          &f.NominalBarHeightMm,
                          &f.Truncation,
                          &f.QuietLeft,
                          &f.QuietRight,
                          &f.BarGainMm,
                          &f.Rmin,
                          &f.Rmax,
                          &f.SymbolContrast,
                          &f.MinEdgeContrast,
                          &f.Modulation,
                          &f.Defects,
                          &f.Decodability,
                          &f.LumaContrast,
                          &f.Grade,
                          &f.PageXMm,
                          &f.PageYMm,
                          &f.Angle,
                          &f.Overlay.BarsLeft,
                          &f.Overlay.BarsRight,
                          &f.Overlay.BarTop,
                          &f.Overlay.BarBottom,
                          &f.Overlay.QuietLeft,
                          &f.Overlay.QuietRight,
                          &f.Overlay.RequiredLeft,
                          &f.Overlay.RequiredRight,
                          &f.Overlay.ModulePixels,
                          &f.Overlay.AddOnLeft,
                          &f.Overlay.AddOnRight,
                          &f.Overlay.AddOnTop,
                          &f.Overlay.AddOnBottom,
                          &f.Overlay.AddOnQuietRight,
                          &f.Overlay.AddOnRequiredRight,
                          &f.AddOn.XMm,
                          &f.AddOn.BarHeightMm,
                          &f.AddOn.Gap,
                          &f.AddOn.QuietRight})
        *field = value += 1.25;
    f.AddOn.Measured = true;
    f.AddOn.Digits = "51299";
    f.AddOn.ScanLines = 10;
    f.AddOn.MatchedLines = 9;
    f.Findings = {"truncated", "quiet-zone"};
    f.Verdict = preflight::TSign::Warning;
    // The length 10 is given because a plain C string would end at the first NUL: 8 bytes of PNG
    // signature and two zero bytes. With 3 MiB of 'x' behind them the crop has 3145738 bytes, so
    // both zero bytes inside a string and a large report are put through the encoding.
    f.CropPng = std::string("\x89PNG\r\n\x1a\n\0\0", 10) + std::string(3 << 20, 'x');
    return f;
}

// Compares field by field through tuples, with exact equality for doubles, so a NaN on both sides
// would count as different. A field missing from these tuples can be lost on the wire without a
// test failing: extend them together with allFigures.
bool sameFigures(const preflight::TFigures& a, const preflight::TFigures& b) {
    const auto o = [](const preflight::TOverlay& v) {
        return std::tuple(v.BarsLeft, v.BarsRight, v.BarTop, v.BarBottom, v.QuietLeft, v.QuietRight,
                          v.RequiredLeft, v.RequiredRight, v.ModulePixels, v.AddOnLeft,
                          v.AddOnRight, v.AddOnTop, v.AddOnBottom, v.AddOnQuietRight,
                          v.AddOnRequiredRight);
    };
    const auto addOn = [](const preflight::TAddOnFigures& v) {
        return std::tuple(v.Measured, v.Digits, v.ScanLines, v.MatchedLines, v.XMm, v.BarHeightMm,
                          v.Gap, v.QuietRight);
    };
    const auto t = [](const preflight::TFigures& f) {
        return std::tuple(f.Measured, f.Problem, f.Dpi, f.Vector, f.ScanLines, f.FailedLines, f.XMm,
                          f.Magnification, f.BarHeightMm, f.NominalBarHeightMm, f.Truncation,
                          f.QuietLeft, f.QuietRight, f.QuietLeftNeeded, f.QuietRightNeeded,
                          f.BarGainMm, f.Rmin, f.Rmax, f.SymbolContrast, f.MinEdgeContrast,
                          f.Modulation, f.Defects, f.Decodability, f.LumaContrast, f.Grade,
                          f.PageXMm, f.PageYMm, f.Angle, f.Findings, f.Verdict, f.CropPng);
    };
    return t(a) == t(b) && o(a.Overlay) == o(b.Overlay) && addOn(a.AddOn) == addOn(b.AddOn);
}

// Compares the symbols alone, in order; status, reason, detail and PagesNotRead are left to the
// caller. The sizes are compared first because the loop indexes both lists by the length of a's.
bool sameSymbols(const TScanReport& a, const TScanReport& b) {
    if (a.Symbols.size() != b.Symbols.size())
        return false;
    for (size_t i = 0; i < a.Symbols.size(); ++i) {
        const TScannedSymbol &x = a.Symbols[i], &y = b.Symbols[i];
        if (x.Type != y.Type || x.Number != y.Number || x.AddOn != y.AddOn || x.Page != y.Page ||
            x.X != y.X || x.Y != y.Y || x.BarsLeft != y.BarsLeft || x.BarsTop != y.BarsTop ||
            x.BarsRight != y.BarsRight || x.BarsBottom != y.BarsBottom ||
            !sameFigures(x.Figures, y.Figures) || x.Matrix != y.Matrix || x.Text != y.Text ||
            x.Gs1 != y.Gs1 || x.OtherNumber != y.OtherNumber)
            return false;
    }
    return true;
}

// The sample report the tests share. Its symbols mix negative numbers, the largest 32-bit int,
// empty strings and absent add-ons, all of which the decoder has to accept. Tests reach into it by
// index, so keep the order of the symbols.
TScanReport found() {
    TScanReport report;
    report.Status = TScanStatus::Found;
    report.Symbols = {{btEAN13, "9780306406157", "51299", 3, 1234, -5},
                      {btUPCE, "01234565", "", 0, 0, 2147483647},
                      {btEAN8, "12345670", "12", 200, 7, 8},
                      {btUPCA, "036000291452", "", 1, -1, 0},
                      {btAutodetect, "", "", 2, 40, 50}};
    // Fractions of a quarter and 1e9 are exact as doubles, so they must come back equal to the
    // last bit.
    report.Symbols[0].BarsLeft = 10.5;
    report.Symbols[0].BarsTop = -2.25;
    report.Symbols[0].BarsRight = 300.75;
    report.Symbols[0].BarsBottom = 1e9;
    // Only this symbol carries full figures; the others go with their defaults.
    // WhatNoWriterMakesIsRefused shortens the crop at this same index 2, so the two places must
    // change together.
    report.Symbols[2].Figures = allFigures();
    // Read as two numbers at one place.
    report.Symbols[1].OtherNumber = "01234572";
    // A GS1 Data Matrix: its text keeps the GS between elements.
    report.Symbols[4].Matrix = TMatrixFormat::DataMatrix;
    // The literal is split after \x1d because a hex escape takes every hex digit that follows:
    // unsplit, the "10ABC123" behind it would be read as part of the escape.
    report.Symbols[4].Text = "0109506000134352\x1d"
                             "10ABC123";
    report.Symbols[4].Gs1 = true;
    report.PagesNotRead = 9800;
    return report;
}

// Symbols and PagesNotRead keep their defaults, so these reports differ in reason and detail
// alone.
TScanReport unreadable(TUnreadable reason, std::string detail) {
    TScanReport report;
    report.Status = TScanStatus::Unreadable;
    report.Reason = reason;
    report.Detail = std::move(detail);
    return report;
}

TEST(Wire, ReportsComeBackAsTheyWent) {
    const std::vector<TScanReport> reports = {
        found(),
        TScanReport{},
        TScanReport{TScanStatus::Cancelled, {}, TUnreadable::None, {}, 0},
        unreadable(TUnreadable::System, "Permission denied"),
        unreadable(TUnreadable::TooLarge, "30000 x 30000"),
        unreadable(TUnreadable::OutOfMemory, "2048"),
        unreadable(TUnreadable::TimedOut, "30"),
        unreadable(TUnreadable::ReaderFault, ""),
        unreadable(TUnreadable::NotAFile, ""),
        unreadable(TUnreadable::InflatesTooMuch, "256"),
        unreadable(TUnreadable::LinksNotAFile, "file:///tmp/f\xC3\xA4hre"),
        unreadable(TUnreadable::NoReader, "No such file or directory"),
        unreadable(TUnreadable::PostScriptError, "invalidfileaccess"),
    };
    for (const TScanReport& sent : reports) {
        TScanReport back;
        back.Symbols = {{btEAN8, "x", "y", 9, 9, 9}}; // replaced, not added to
        // ASSERT leaves the whole test at the first report that fails to decode, since comparing a
        // half-filled report would tell nothing; the printed reason helps to find which one it
        // was.
        ASSERT_TRUE(decodeReport(encodeReport(sent), back)) << int(sent.Reason);
        EXPECT_EQ(back.Status, sent.Status);
        EXPECT_EQ(back.Reason, sent.Reason);
        EXPECT_EQ(back.Detail, sent.Detail);
        EXPECT_EQ(back.PagesNotRead, sent.PagesNotRead);
        EXPECT_TRUE(sameSymbols(back, sent)) << int(sent.Reason);
    }
}

TEST(Wire, RequestsComeBackAsTheyWent) {
    TReadRequest file;
    // A name in Latin-1, no valid UTF-8: its bytes go as they are.
    file.Path = QByteArray("/tmp/\xc9tiquettes/\xe9t\xe9 2026.pdf");
    file.Options.MaxPixels = 12345;
    // Zero is a valid value here and must come back as zero, unlike a MaxPages of 0, which
    // decodeRequest refuses.
    file.Options.RetryMilliseconds = 0;
    file.Options.MaxPages = 7;
    file.Options.Preflight = true;
    file.Options.Dpi = 1199.5;
    TReadRequest back;
    ASSERT_TRUE(decodeRequest(encodeRequest(file), back));
    EXPECT_EQ(back.Path, file.Path);
    EXPECT_EQ(back.Options.MaxPixels, 12345);
    EXPECT_EQ(back.Options.RetryMilliseconds, 0);
    EXPECT_EQ(back.Options.MaxPages, 7);
    EXPECT_TRUE(back.Options.Preflight);
    EXPECT_EQ(back.Options.Dpi, 1199.5);
    // A request that names a file must not come back with a picture; the pasted pictures below
    // check the reverse, an empty path.
    EXPECT_TRUE(back.Picture.isNull());

    // Pictures in memory, in each format sent as it is and in one that is
    // converted; odd widths leave padding at the ends of the rows.
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Grayscale8,
          QImage::Format_Mono, QImage::Format_RGB888}) {
        // QImage aligns rows to 4 bytes: 7 pixels of RGB888 take 21 bytes in a row of 24, and
        // Grayscale8 takes 7 in a row of 8. RGB32 fills its 28 bytes without padding.
        QImage picture(7, 3, format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                picture.setPixelColor(x, y, (x + y) % 2 ? Qt::black : Qt::white);
        TReadRequest pasted;
        pasted.Picture = picture;
        TReadRequest got;
        ASSERT_TRUE(decodeRequest(encodeRequest(pasted), got)) << format;
        EXPECT_TRUE(got.Path.isEmpty());
        // The picture may arrive in another format than it was sent in, so both sides are brought
        // to RGB32 and compared by colour; alpha plays no part.
        EXPECT_EQ(got.Picture.convertToFormat(QImage::Format_RGB32),
                  picture.convertToFormat(QImage::Format_RGB32))
            << format;
    }
}

TEST(Wire, WhatNoWriterMakesIsRefused) {
    TScanReport small = found(); // cut at every byte: without the large picture
    // The loop below decodes once for each byte of the report; with the 3 MiB crop that would be
    // over three million decodes of up to that size.
    small.Symbols[2].Figures.CropPng = "png";
    const QByteArray good = encodeReport(small);
    TScanReport report;
    // Cut short anywhere.
    for (qsizetype size = 0; size < good.size(); ++size)
        EXPECT_FALSE(decodeReport(good.left(size), report)) << size;
    // A byte too many.
    EXPECT_FALSE(decodeReport(good + '\0', report));
    // Another version.
    QByteArray other = good;
    // The version sits in the first four bytes, high byte first, so index 3 is its lowest byte and
    // adding one gives a different version.
    other[3] = char(other[3] + 1);
    EXPECT_FALSE(decodeReport(other, report));
    // A status, a reason or a symbology out of range.
    for (const auto& [status, reason] :
         {std::pair{4, 0}, {-1, 0}, {2, kUnreadableCount}, {2, -1}}) {
        // A well-formed report is patched in place: the status is a big-endian 32-bit number at
        // bytes 4 to 7, the reason one at 8 to 11. Only the lowest byte of each is written, so
        // kUnreadableCount has to stay below 256 for its case to hold. A change to the header's
        // layout must move these indexes.
        QByteArray bytes = encodeReport(unreadable(TUnreadable::None, ""));
        bytes[7] = char(status);
        bytes[11] = char(reason);
        // A negative number needs its upper three bytes set as well: -1 is ff ff ff ff, while 00
        // 00 00 ff would be 255.
        if (status < 0)
            bytes[4] = bytes[5] = bytes[6] = char(0xff);
        if (reason < 0)
            bytes[8] = bytes[9] = bytes[10] = char(0xff);
        EXPECT_FALSE(decodeReport(bytes, report)) << status << " " << reason;
    }
    TScanReport badType = found();
    // Changed before encoding, so every length in the bytes stays right and the symbology is the
    // one thing to refuse.
    badType.Symbols.front().Type = static_cast<TBarcodeType>(99);
    EXPECT_FALSE(decodeReport(encodeReport(badType), report));
    // A request with no pages or pixels allowed.
    TReadRequest request;
    request.Options.MaxPages = 0;
    TReadRequest back;
    EXPECT_FALSE(decodeRequest(encodeRequest(request), back));
}

TEST(Wire, FramesAreTakenWholeAndInOrder) {
    // Three kinds of frame in a row: a small payload, none at all, and a report of more than 3
    // MiB, which must still fit within kMaxReportFrame.
    QByteArray stream = frame(TFrameTag::Progress, encodeProgress(3, 10)) +
                        frame(TFrameTag::OutOfMemory, {}) +
                        frame(TFrameTag::Report, encodeReport(found()));
    QByteArray buffer;
    std::vector<TFrameTag> tags;
    // Byte by byte, as a pipe may deliver them.
    for (const char byte : stream) {
        buffer.append(byte);
        TFrameTag tag{};
        QByteArray payload;
        // takeFrame removes a whole frame from the buffer and leaves an unfinished one for the
        // next call. One call per byte is enough here, as a single byte can complete at most one
        // frame.
        const TFrameState state = takeFrame(buffer, kMaxReportFrame, tag, payload);
        // The start of a good frame must read as unfinished, never as bad, however few bytes have
        // arrived.
        ASSERT_NE(state, TFrameState::Bad);
        if (state != TFrameState::Whole)
            continue;
        tags.push_back(tag);
        int done = 0, total = 0;
        if (tag == TFrameTag::Progress) {
            ASSERT_TRUE(decodeProgress(payload, done, total));
            EXPECT_EQ(done, 3);
            EXPECT_EQ(total, 10);
        }
        TScanReport report;
        if (tag == TFrameTag::Report) {
            EXPECT_TRUE(decodeReport(payload, report) && sameSymbols(report, found()));
        }
    }
    EXPECT_EQ(tags, (std::vector{TFrameTag::Progress, TFrameTag::OutOfMemory, TFrameTag::Report}));
    // Nothing may stay behind after the last frame, or it would be taken for the start of the next
    // one.
    EXPECT_TRUE(buffer.isEmpty());
    // A length of nothing, or beyond what a side takes.
    for (const QByteArray& head : {QByteArray(4, '\0'), QByteArray("\xff\xff\xff\x7fR", 5)}) {
        // takeFrame changes the buffer it is given, so it works on a copy of the constant head.
        // Both heads must be refused from these few bytes, without waiting for a payload: the
        // second claims over two billion bytes in either byte order.
        QByteArray bad = head;
        TFrameTag tag{};
        QByteArray payload;
        EXPECT_EQ(takeFrame(bad, kMaxReportFrame, tag, payload), TFrameState::Bad);
    }
}

} // namespace
