/*
 * Turns read requests, scan reports and progress counts into bytes and back, and wraps such
 * payloads in length-prefixed frames. Each encoder opens its payload with the wire version, and
 * each decoder refuses one of another version or with bytes left over; requests and reports also
 * have their limits, counts and enum values checked. The stream carries no field names, so a write
 * function and its read twin must list the same fields in the same order and widths. A decoder
 * that returns false may have filled part of its output, which is then not to be used.
 */
#include "imaging/scan/wire.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace scan {

namespace {

// Bumped whenever a field is added, so that a reader of another build is
// refused rather than misread.
constexpr quint32 kWireVersion = 6;

// Texts longer than this are not taken from the other side.
constexpr qsizetype kMaxText = 1 << 20;
// The print check's picture of a symbol may be larger.
constexpr qsizetype kMaxPicture = qsizetype(64) << 20;
// Nor more symbols than this.
constexpr quint32 kMaxSymbols = 1'000'000;

// The length goes first, then the bytes, so a text may hold any byte, zero included. readText
// takes it back.
QDataStream& operator<<(QDataStream& out, const std::string& text) {
    out << QByteArray::fromStdString(text);
    return out;
}

// Reads one text and checks the stream with it. QDataStream keeps its first error until it is
// reset, so a failure in a field read earlier shows here too. On failure text is left as it was.
bool readText(QDataStream& in, std::string& text, qsizetype maxSize = kMaxText) {
    QByteArray bytes;
    in >> bytes;
    if (in.status() != QDataStream::Ok || bytes.size() > maxSize)
        return false;
    text = bytes.toStdString();
    return true;
}

void writeOverlay(QDataStream& out, const preflight::TOverlay& o) {
    out << o.BarsLeft << o.BarsRight << o.BarTop << o.BarBottom << o.QuietLeft << o.QuietRight
        << o.RequiredLeft << o.RequiredRight << o.ModulePixels << o.AddOnLeft << o.AddOnRight
        << o.AddOnTop << o.AddOnBottom << o.AddOnQuietRight << o.AddOnRequiredRight;
}

// Has no result to check: a short stream leaves its error in the status, which readAddOn, called
// next by readFigures, returns.
void readOverlay(QDataStream& in, preflight::TOverlay& o) {
    in >> o.BarsLeft >> o.BarsRight >> o.BarTop >> o.BarBottom >> o.QuietLeft >> o.QuietRight >>
        o.RequiredLeft >> o.RequiredRight >> o.ModulePixels >> o.AddOnLeft >> o.AddOnRight >>
        o.AddOnTop >> o.AddOnBottom >> o.AddOnQuietRight >> o.AddOnRequiredRight;
}

void writeAddOn(QDataStream& out, const preflight::TAddOnFigures& a) {
    out << a.Measured << a.Digits << qint32(a.ScanLines) << qint32(a.MatchedLines) << a.XMm
        << a.BarHeightMm << a.Gap << a.QuietRight;
}

// The digits were sent between Measured and the line counts, so the reading is split around
// readText. The counts are read into qint32 locals, the width they were sent in, and then copied.
bool readAddOn(QDataStream& in, preflight::TAddOnFigures& a) {
    qint32 scanLines = 0, matchedLines = 0;
    in >> a.Measured;
    if (!readText(in, a.Digits))
        return false;
    in >> scanLines >> matchedLines >> a.XMm >> a.BarHeightMm >> a.Gap >> a.QuietRight;
    a.ScanLines = scanLines;
    a.MatchedLines = matchedLines;
    return in.status() == QDataStream::Ok;
}

// The print check's figures, number by number as TFigures declares them.
void writeFigures(QDataStream& out, const preflight::TFigures& f) {
    out << f.Measured << f.Problem << f.Dpi << f.Vector << qint32(f.ScanLines)
        << qint32(f.FailedLines) << f.XMm << f.Magnification << f.BarHeightMm
        << f.NominalBarHeightMm << f.Truncation << f.QuietLeft << f.QuietRight
        << qint32(f.QuietLeftNeeded) << qint32(f.QuietRightNeeded) << f.BarGainMm << f.Rmin
        << f.Rmax << f.SymbolContrast << f.MinEdgeContrast << f.Modulation << f.Defects
        << f.Decodability << f.LumaContrast << f.Grade << f.PageXMm << f.PageYMm << f.Angle
        << quint32(f.Findings.size());
    // Their number went just before them; readFigures sizes its list from it.
    for (const std::string& finding : f.Findings)
        out << finding;
    out << qint32(f.Verdict) << f.CropPng;
    writeOverlay(out, f.Overlay);
    writeAddOn(out, f.AddOn);
}

bool readFigures(QDataStream& in, preflight::TFigures& f) {
    qint32 scanLines = 0, failedLines = 0, leftNeeded = 0, rightNeeded = 0, verdict = 0;
    quint32 findings = 0;
    in >> f.Measured;
    if (!readText(in, f.Problem))
        return false;
    in >> f.Dpi >> f.Vector >> scanLines >> failedLines >> f.XMm >> f.Magnification >>
        f.BarHeightMm >> f.NominalBarHeightMm >> f.Truncation >> f.QuietLeft >> f.QuietRight >>
        leftNeeded >> rightNeeded >> f.BarGainMm >> f.Rmin >> f.Rmax >> f.SymbolContrast >>
        f.MinEdgeContrast >> f.Modulation >> f.Defects >> f.Decodability >> f.LumaContrast >>
        f.Grade >> f.PageXMm >> f.PageYMm >> f.Angle >> findings;
    // The count is checked before the list is made, so a damaged one cannot ask for a huge
    // allocation. 1000 findings still pass.
    if (in.status() != QDataStream::Ok || findings > 1000)
        return false;
    f.Findings.assign(findings, {});
    for (std::string& finding : f.Findings)
        if (!readText(in, finding))
            return false;
    in >> verdict;
    // Checked while it is still a number, since the cast to TSign further down would take any
    // value. Fail counts as the highest sign: one declared with a higher value would be refused
    // here.
    if (verdict < 0 || verdict > qint32(preflight::TSign::Fail) ||
        !readText(in, f.CropPng, kMaxPicture))
        return false;
    readOverlay(in, f.Overlay);
    if (!readAddOn(in, f.AddOn))
        return false;
    f.ScanLines = scanLines;
    f.FailedLines = failedLines;
    f.QuietLeftNeeded = leftNeeded;
    f.QuietRightNeeded = rightNeeded;
    f.Verdict = static_cast<preflight::TSign>(verdict);
    return in.status() == QDataStream::Ok;
}

void writeSymbol(QDataStream& out, const TScannedSymbol& symbol) {
    out << qint32(symbol.Type) << symbol.Number << symbol.AddOn << qint32(symbol.Page)
        << qint32(symbol.X) << qint32(symbol.Y) << symbol.BarsLeft << symbol.BarsTop
        << symbol.BarsRight << symbol.BarsBottom;
    writeFigures(out, symbol.Figures);
    out << qint32(symbol.Matrix) << symbol.Text << symbol.Gs1 << symbol.OtherNumber;
}

bool readSymbol(QDataStream& in, TScannedSymbol& symbol) {
    qint32 type = 0, page = 0, x = 0, y = 0;
    in >> type;
    if (!readText(in, symbol.Number) || !readText(in, symbol.AddOn))
        return false;
    in >> page >> x >> y >> symbol.BarsLeft >> symbol.BarsTop >> symbol.BarsRight >>
        symbol.BarsBottom;
    // The plain fields need no status check of their own: after a short stream readFigures fails
    // at its first text. btAutodetect has to pass, because matrix codes carry it as their type.
    if (type < btAutodetect || type > btUPCE || page < 0 || !readFigures(in, symbol.Figures))
        return false;
    qint32 matrix = 0;
    in >> matrix;
    if (matrix < qint32(TMatrixFormat::None) || matrix > qint32(TMatrixFormat::DataMatrix) ||
        !readText(in, symbol.Text))
        return false;
    in >> symbol.Gs1;
    if (!readText(in, symbol.OtherNumber))
        return false;
    symbol.Matrix = static_cast<TMatrixFormat>(matrix);
    symbol.Type = static_cast<TBarcodeType>(type);
    symbol.Page = page;
    symbol.X = x;
    symbol.Y = y;
    return in.status() == QDataStream::Ok;
}

// The picture formats sent as they are; others are sent as ARGB32.
bool sentAsIs(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_Grayscale8;
}

void writePicture(QDataStream& out, const QImage& picture) {
    const QImage sent = picture.isNull() || sentAsIs(picture.format())
                            ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32);
    // A null picture goes as width 0 and height 0, with no rows after it.
    out << qint32(sent.format()) << qint32(sent.width()) << qint32(sent.height());
    // Only the pixels of a row are sent, not the padding QImage adds to reach a multiple of four
    // bytes: a grey row 5 pixels wide takes 5 bytes, not 8. They go in the byte order they have in
    // memory, as writeRawData converts nothing.
    for (int row = 0; row < sent.height(); ++row)
        out.writeRawData(reinterpret_cast<const char*>(sent.constScanLine(row)),
                         static_cast<int>(qsizetype(sent.width()) * sent.depth() / 8));
}

bool readPicture(QDataStream& in, QImage& picture) {
    qint32 format = 0, width = 0, height = 0;
    in >> format >> width >> height;
    if (in.status() != QDataStream::Ok)
        return false;
    // The mark of a null picture, as writePicture sends it; the format is not looked at. A picture
    // with just one side of 0 is refused below.
    if (width == 0 && height == 0) {
        picture = QImage();
        return true;
    }
    const auto typed = static_cast<QImage::Format>(format);
    // The product is taken in 64 bits, as two large sides would overflow an int. The accepted
    // formats take at most 4 bytes a pixel, so a quarter of kMaxRequestFrame in pixels keeps the
    // picture within that many bytes. This must come before QImage allocates.
    if (!sentAsIs(typed) || width < 1 || height < 1 ||
        qint64(width) * height > kMaxRequestFrame / 4)
        return false;
    picture = QImage(width, height, typed);
    // QImage shows a failed allocation by being null, and there would be no rows to read into.
    if (picture.isNull())
        return false;
    const int rowBytes = static_cast<int>(qsizetype(width) * picture.depth() / 8);
    // Row by row, because the rows in memory may be padded while those in the stream are not.
    for (int row = 0; row < height; ++row)
        if (in.readRawData(reinterpret_cast<char*>(picture.scanLine(row)), rowBytes) != rowBytes)
            return false;
    return true;
}

void begin(QDataStream& out) {
    // Fixes how Qt's own types are encoded, so that builds with different Qt releases agree.
    // opened sets the same version; the two must change together.
    out.setVersion(QDataStream::Qt_6_4);
    out << kWireVersion;
}

// A stream over bytes, past the version when it is ours.
bool opened(QDataStream& in) {
    in.setVersion(QDataStream::Qt_6_4);
    quint32 version = 0;
    in >> version;
    return in.status() == QDataStream::Ok && version == kWireVersion;
}

} // namespace

QByteArray encodeRequest(const TReadRequest& request) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    begin(out);
    // The int options are cast to types of a fixed width, which decodeRequest reads back into
    // locals of the same types.
    out << request.Path << qint64(request.Options.MaxPixels)
        << qint32(request.Options.RetryMilliseconds) << qint32(request.Options.MaxPages)
        << request.Options.Preflight << request.Options.Dpi;
    writePicture(out, request.Picture);
    return bytes;
}

bool decodeRequest(const QByteArray& bytes, TReadRequest& request) {
    QDataStream in(bytes);
    if (!opened(in))
        return false;
    qint64 maxPixels = 0;
    qint32 retry = 0, maxPages = 0;
    in >> request.Path >> maxPixels >> retry >> maxPages >> request.Options.Preflight >>
        request.Options.Dpi;
    // A retry time of 0 is valid, as it turns the extra passes off; a limit of 0 pixels or 0 pages
    // is not.
    if (in.status() != QDataStream::Ok || maxPixels < 1 || retry < 0 || maxPages < 1)
        return false;
    request.Options.MaxPixels = maxPixels;
    request.Options.RetryMilliseconds = retry;
    request.Options.MaxPages = maxPages;
    // The picture comes last, so bytes left after it mean that the two sides disagree on the
    // layout.
    return readPicture(in, request.Picture) && in.atEnd();
}

QByteArray encodeReport(const TScanReport& report) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    begin(out);
    out << qint32(report.Status) << qint32(report.Reason) << report.Detail
        << qint32(report.PagesNotRead) << qint32(report.LinksLeftOut) << qint32(report.ReducedDpi)
        << quint32(report.Symbols.size());
    for (const TScannedSymbol& symbol : report.Symbols)
        writeSymbol(out, symbol);
    return bytes;
}

bool decodeReport(const QByteArray& bytes, TScanReport& report) {
    QDataStream in(bytes);
    if (!opened(in))
        return false;
    qint32 status = 0, reason = 0, pagesNotRead = 0, linksLeftOut = 0, reducedDpi = 0;
    quint32 count = 0;
    in >> status >> reason;
    if (!readText(in, report.Detail))
        return false;
    in >> pagesNotRead >> linksLeftOut >> reducedDpi >> count;
    // kUnreadableCount is derived from SvgTooLarge, so a reason added after that one is refused
    // here until the constant is moved to it. In the same way Cancelled is the highest status let
    // through.
    if (in.status() != QDataStream::Ok || status < 0 || status > qint32(TScanStatus::Cancelled) ||
        reason < 0 || reason >= kUnreadableCount || pagesNotRead < 0 || linksLeftOut < 0 ||
        reducedDpi < 0 || count > kMaxSymbols)
        return false;
    report.Status = static_cast<TScanStatus>(status);
    report.Reason = static_cast<TUnreadable>(reason);
    report.PagesNotRead = pagesNotRead;
    report.LinksLeftOut = linksLeftOut;
    report.ReducedDpi = reducedDpi;
    // The symbols are made first and filled in place, which keeps the reading order they were sent
    // in.
    report.Symbols.assign(count, {});
    for (TScannedSymbol& symbol : report.Symbols)
        if (!readSymbol(in, symbol))
            return false;
    // The status needs no second look: readSymbol has returned it for the last symbol, and with no
    // symbols the check above covered the whole report.
    return in.atEnd();
}

// The payload is twelve bytes: the version and the two counts, four bytes each.
QByteArray encodeProgress(int done, int total) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    begin(out);
    out << qint32(done) << qint32(total);
    return bytes;
}

bool decodeProgress(const QByteArray& bytes, int& done, int& total) {
    QDataStream in(bytes);
    if (!opened(in))
        return false;
    qint32 d = 0, t = 0;
    in >> d >> t;
    // Both are set before the status is known, so they mean something only when the result is
    // true.
    done = d;
    total = t;
    return in.status() == QDataStream::Ok && in.atEnd();
}

// The length counts the tag and the payload but not its own four bytes. A progress payload of 12
// bytes gives a length of 13 and a frame of 17 bytes.
QByteArray frame(TFrameTag tag, const QByteArray& payload) {
    const auto length = static_cast<quint32>(payload.size() + 1);
    QByteArray bytes;
    bytes.reserve(payload.size() + 5);
    // Lowest byte first, whatever the machine's own order: a length of 300 goes as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(static_cast<char>((length >> shift) & 0xff));
    bytes.append(static_cast<char>(tag));
    bytes.append(payload);
    return bytes;
}

// Takes one frame off the front of buffer. Partial and Bad leave buffer, tag and payload
// untouched, so after Partial the caller can append what arrives next and call again.
TFrameState takeFrame(QByteArray& buffer, qint64 maxBytes, TFrameTag& tag, QByteArray& payload) {
    if (buffer.size() < 4)
        return TFrameState::Partial;
    quint32 length = 0;
    // The cast to uchar comes first because, where char is signed, a byte of 0x80 or more would
    // otherwise spread ones over the higher bits.
    for (int i = 0; i < 4; ++i)
        length |= quint32(static_cast<uchar>(buffer[i])) << (8 * i);
    // Judged as soon as the four length bytes are in, so an oversized frame is refused without
    // waiting for the rest of it. A length of 0 is impossible, since the tag alone counts 1.
    if (length < 1 || length > maxBytes)
        return TFrameState::Bad;
    if (buffer.size() < qsizetype(length) + 4)
        return TFrameState::Partial;
    tag = static_cast<TFrameTag>(buffer[4]);
    // With a length of 13 the payload is the 12 bytes from offset 5, and 17 bytes leave the
    // buffer. What follows them stays as the start of the next frame.
    payload = buffer.mid(5, qsizetype(length) - 1);
    buffer.remove(0, qsizetype(length) + 4);
    return TFrameState::Whole;
}

} // namespace scan
