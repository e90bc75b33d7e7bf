#include "symbology/twod.h"

#include "symbology/ocrbglyphs.h"

#include <algorithm>
#include <cmath>

namespace twod {

std::optional<TSymbolKind> kindFromName(std::string_view name) {
    for (const TSymbolKindInfo& info : kSymbolKinds)
        if (info.Name == name)
            return info.Kind;
    return std::nullopt;
}

TContent contentFor(TSymbolKind kind, const gs1::TGs1Data& data, std::string_view domain) {
    TContent content;
    if (data.Verdict == gs1::TGs1Verdict::Failed) {
        content.Error = data.Message;
        return content;
    }
    content.Data =
        kindInfo(kind).Link ? gs1::digitalLink(data, domain) : gs1::bracketedForSymbol(data);
    if (content.Data.empty())
        content.Error = "the data hold no primary key for a Digital Link URI";
    for (const gs1::TElement& element : data.Elements)
        content.Pieces.push_back("(" + element.Ai + ") " + element.Value);
    return content;
}

std::optional<gs1::TGs1Data> gs1OfSymbolText(std::string_view text, bool fnc1First) {
    if (fnc1First)
        return gs1::parseElementString(text);
    if (!text.starts_with("http://") && !text.starts_with("https://") &&
        !text.starts_with("HTTP://") && !text.starts_with("HTTPS://"))
        return std::nullopt;
    gs1::TGs1Data data = gs1::parseGs1(text);
    // A URI in which no AI was found is an ordinary web address.
    if (data.Verdict == gs1::TGs1Verdict::Failed && data.Elements.empty())
        return std::nullopt;
    return data;
}

std::string typedFormOfGtin(std::string_view gtin14) {
    if (gtin14.size() != 14)
        return std::string(gtin14);
    if (gtin14.starts_with("000000"))
        return std::string(gtin14.substr(6));
    if (gtin14.starts_with("00"))
        return std::string(gtin14.substr(2));
    if (gtin14.starts_with("0"))
        return std::string(gtin14.substr(1));
    return std::string(gtin14);
}

gs1::TGs1Data gtinData(std::string_view gtin14) {
    return gs1::parseGs1("(01)" + std::string(gtin14));
}

namespace {

using printlayout::TPrintLayout;

double snapTo(double mm, int dpi) {
    if (dpi <= 0)
        return mm;
    const double pixel = printlayout::kMmPerInch / dpi;
    return std::lround(mm / pixel) * pixel;
}

// The advance of one character of text of the given height, in mm: OCR-B is
// monospaced, and a glyph of Height has the ink of a digit that high.
double advanceOf(double height) {
    const printlayout::TGlyphTransform t = printlayout::glyphTransform({'0', 0, 0, height});
    return ocrb::glyphFor('0')->Advance * t.Scale;
}

// The pieces joined greedily into lines no wider than width (a piece wider
// than width stands alone on its line).
std::vector<std::string> wrapPieces(const std::vector<std::string>& pieces, double width,
                                    double advance) {
    std::vector<std::string> lines;
    for (const std::string& piece : pieces) {
        if (!lines.empty() &&
            static_cast<double>(lines.back().size() + 1 + piece.size()) * advance <= width) {
            lines.back() += ' ';
            lines.back() += piece;
        } else {
            lines.push_back(piece);
        }
    }
    return lines;
}

// Each row's runs of dark modules as bars.
void addModules(TPrintLayout& layout, const TModuleMatrix& matrix, double left, double top) {
    const double x = layout.X;
    for (int row = 0; row < matrix.Height; ++row) {
        for (int column = 0; column < matrix.Width;) {
            if (!matrix.dark(column, row)) {
                ++column;
                continue;
            }
            int end = column + 1;
            while (end < matrix.Width && matrix.dark(end, row))
                ++end;
            layout.Bars.push_back({left + column * x, top + row * x, (end - column) * x, x});
            column = end;
        }
    }
}

void addText(TPrintLayout& layout, const std::vector<std::string>& lines, double top,
             double advance, int dpi) {
    const double lineHeight = kTextHeight * 1.5;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const double baseline =
            snapTo(top + kTextHeight + lineHeight * static_cast<double>(k), dpi);
        const double left = (layout.PageWidth - static_cast<double>(line.size()) * advance) / 2;
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] != ' ')
                layout.Glyphs.push_back({line[i], left + (static_cast<double>(i) + 0.5) * advance,
                                         baseline, kTextHeight});
    }
}

} // namespace

TPrintLayout computeLayout(const TModuleMatrix& matrix, TSymbolKind kind,
                           const std::vector<std::string>& pieces, const TLayoutOptions& options) {
    TPrintLayout layout;
    if (!matrix.valid())
        return layout;
    const int dpi = std::max(options.Dpi, 0);
    const double pixel = dpi > 0 ? printlayout::kMmPerInch / dpi : 0;
    layout.Valid = true;
    layout.Dpi = dpi;
    layout.Modules = matrix.Width;
    layout.RequestedX = std::clamp(options.X, kMinX, kMaxX);
    layout.X =
        dpi > 0 ? std::max(1L, std::lround(layout.RequestedX / pixel)) * pixel : layout.RequestedX;
    layout.XAdjusted = std::abs(layout.X - layout.RequestedX) > 1e-9;
    const double quiet = kindInfo(kind).QuietModules * layout.X;
    const double symbolWidth = matrix.Width * layout.X + 2 * quiet;
    const double advance = advanceOf(kTextHeight);
    const std::vector<std::string> lines =
        options.Text ? wrapPieces(pieces, symbolWidth - 2 * advance, advance)
                     : std::vector<std::string>{};
    double textWidth = 0;
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, (static_cast<double>(line.size()) + 2) * advance);
    layout.PageWidth = std::max(symbolWidth, snapTo(textWidth, dpi));
    layout.SymbolLeft = snapTo((layout.PageWidth - matrix.Width * layout.X) / 2, dpi);
    layout.LeftQuietZone = layout.SymbolLeft;
    layout.RightQuietZone = layout.PageWidth - layout.SymbolLeft - matrix.Width * layout.X;
    layout.BarHeight = layout.LongBarHeight = matrix.Height * layout.X;
    addModules(layout, matrix, layout.SymbolLeft, quiet);
    const double symbolBottom = quiet + layout.BarHeight + quiet;
    // The text keeps clear of the quiet zone by half its height more, so that
    // readers do not take its first line for part of the symbol.
    const double textTop = symbolBottom + kTextHeight;
    addText(layout, lines, textTop, advance, dpi);
    layout.PageHeight =
        lines.empty()
            ? symbolBottom
            : snapTo(textTop + kTextHeight * (1.5 * static_cast<double>(lines.size())), dpi);
    if (dpi > 0) {
        layout.PixelWidth = static_cast<int>(std::lround(layout.PageWidth / pixel));
        layout.PixelHeight = static_cast<int>(std::lround(layout.PageHeight / pixel));
    }
    return layout;
}

TPrintLayout sideBySide(const TPrintLayout& left, const TPrintLayout& right) {
    TPrintLayout both = left;
    if (!left.Valid || !right.Valid || left.Dpi != right.Dpi)
        return TPrintLayout{};
    const double shift =
        left.Dpi > 0 ? left.PixelWidth * (printlayout::kMmPerInch / left.Dpi) : left.PageWidth;
    for (printlayout::TRectMm bar : right.Bars) {
        bar.X += shift;
        both.Bars.push_back(bar);
    }
    for (printlayout::TGlyphPlace glyph : right.Glyphs) {
        glyph.CentreX += shift;
        both.Glyphs.push_back(glyph);
    }
    both.PageWidth = shift + right.PageWidth;
    both.PageHeight = std::max(left.PageHeight, right.PageHeight);
    both.RightQuietZone = right.RightQuietZone;
    if (left.Dpi > 0) {
        both.PixelWidth = left.PixelWidth + right.PixelWidth;
        both.PixelHeight = std::max(left.PixelHeight, right.PixelHeight);
    }
    return both;
}

} // namespace twod
