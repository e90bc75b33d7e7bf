#include "symbology/vectorwriters.h"

#include "symbology/ocrbglyphs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace vectorwriters {

namespace {

using printlayout::TPrintLayout;

constexpr double kPointsPerMm = 72.0 / printlayout::kMmPerInch;

// A number with at most Decimals decimals and no trailing zeros: four for
// millimetres (a tenth of a micrometre, far below any printer's resolution),
// eight for glyph scales (millimetres per font unit). The value is rounded
// to a whole count of the last decimal and that integer written out: the
// same text as printing the rounded value with that many decimals, at a
// fraction of the cost of a floating-point conversion.
template <int Decimals> void fixedNumber(std::string& out, double value) {
    constexpr std::uint64_t kUnit = Decimals == 8 ? 100000000 : 10000;
    static_assert(Decimals == 4 || Decimals == 8);
    const double scaled = std::round(value * static_cast<double>(kUnit));
    if (!(std::abs(scaled) < 9e18))
        return;
    char buffer[32];
    char* end = buffer;
    if (scaled < 0)
        *end++ = '-';
    const auto count = static_cast<std::uint64_t>(std::abs(scaled));
    end = std::to_chars(end, buffer + sizeof buffer, count / kUnit).ptr;
    if (std::uint64_t fraction = count % kUnit; fraction != 0) {
        *end = '.';
        int digits = Decimals;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (int i = digits; i > 0; --i) {
            end[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        end += digits + 1;
    }
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void number(std::string& out, double value) {
    fixedNumber<4>(out, value);
}

// The scale of a glyph transform, followed by a space.
void scale(std::string& out, double value) {
    fixedNumber<8>(out, value);
    out += ' ';
}

// Writes numbers separated by spaces, ending with a space.
void numbers(std::string& out, std::initializer_list<double> values) {
    for (double v : values) {
        number(out, v);
        out += ' ';
    }
}

// The outline of each OCR-B character in font units, written once per
// process in SVG path syntax and in the PostScript/PDF operators m, l, c, h
// (the EPS prolog defines those names), so every file only places them.
struct TGlyphText {
    char Char = 0;
    std::string Name;
    std::string Svg;
    std::string Ps;
};

std::string glyphName(char c);

const std::vector<TGlyphText>& glyphTexts() {
    static const std::vector<TGlyphText> kTexts = [] {
        std::vector<TGlyphText> all;
        for (const ocrb::TGlyph& g : ocrb::kGlyphs) {
            TGlyphText text;
            text.Char = g.Char;
            text.Name = glyphName(g.Char);
            for (std::size_t i = 0; i < g.Size;) {
                const int op = g.Ops[i++];
                const int points = op == ocrb::CubicTo ? 3 : (op == ocrb::Close ? 0 : 1);
                text.Svg += "MLCz"[op];
                for (int p = 0; p < 2 * points; ++p, ++i) {
                    const std::string v = std::to_string(g.Ops[i]);
                    text.Svg += (p == 0 ? "" : " ") + v;
                    text.Ps += v + ' ';
                }
                text.Ps += "mlch"[op];
                text.Ps += op == ocrb::Close ? '\n' : ' ';
            }
            all.push_back(std::move(text));
        }
        return all;
    }();
    return kTexts;
}

// The outline text of a character, or null for one the font lacks.
const TGlyphText* glyphText(char c) {
    static const std::array<const TGlyphText*, 256> kByChar = [] {
        std::array<const TGlyphText*, 256> table{};
        for (const TGlyphText& text : glyphTexts())
            if (!table[static_cast<unsigned char>(text.Char)])
                table[static_cast<unsigned char>(text.Char)] = &text;
        return table;
    }();
    return kByChar[static_cast<unsigned char>(c)];
}

// Index in glyphTexts() of each character the layout places, once each.
std::vector<const TGlyphText*> usedGlyphs(const TPrintLayout& layout) {
    std::vector<const TGlyphText*> used;
    for (const auto& glyph : layout.Glyphs)
        if (const TGlyphText* text = glyphText(glyph.Char);
            text && std::find(used.begin(), used.end(), text) == used.end())
            used.push_back(text);
    return used;
}

// Glyph names in the files: "g0" to "g9", "gA", "ga" and the other letters,
// "glt" and "ggt"; other characters by their hexadecimal code, "gx28" for
// "(", so every name is a valid SVG id and PostScript name.
std::string glyphName(char c) {
    if (c == '<' || c == '>')
        return c == '<' ? "glt" : "ggt";
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return std::string("g") + c;
    constexpr const char* kHex = "0123456789abcdef";
    const auto code = static_cast<unsigned char>(c);
    return std::string("gx") + kHex[code >> 4] + kHex[code & 15];
}

// Appends the file's name of a character's glyph.
void appendName(std::string& out, char c) {
    if (const TGlyphText* text = glyphText(c))
        out += text->Name;
    else
        out += glyphName(c);
}

} // namespace

void writeSvg(const TPrintLayout& layout, std::string& out) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"";
    number(out, layout.PageWidth);
    out += "mm\" height=\"";
    number(out, layout.PageHeight);
    out += "mm\" viewBox=\"0 0 ";
    numbers(out, {layout.PageWidth});
    number(out, layout.PageHeight);
    out += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n<path fill=\"#000000\" "
           "d=\"";
    for (const auto& bar : layout.Bars) {
        out += 'M';
        numbers(out, {bar.X});
        number(out, bar.Y);
        out += 'h';
        number(out, bar.Width);
        out += 'v';
        number(out, bar.Height);
        out += 'h';
        number(out, -bar.Width);
        out += 'z';
    }
    out += "\"/>\n";
    const std::vector<const TGlyphText*> used = usedGlyphs(layout);
    if (!used.empty()) {
        out += "<defs>\n";
        for (const TGlyphText* text : used) {
            out += "<path id=\"";
            out += text->Name;
            out += "\" d=\"";
            out += text->Svg;
            out += "\"/>\n";
        }
        out += "</defs>\n";
    }
    for (const auto& glyph : layout.Glyphs) {
        const printlayout::TGlyphTransform t = printlayout::glyphTransform(glyph);
        out += "<use xlink:href=\"#";
        appendName(out, glyph.Char);
        out += "\" transform=\"matrix(";
        scale(out, t.Scale);
        out += "0 0 ";
        scale(out, -t.Scale);
        numbers(out, {t.Left});
        number(out, t.Baseline);
        out += ")\"/>\n";
    }
    out += "</svg>\n";
}

void writeEps(const TPrintLayout& layout, std::string& out) {
    const double width = layout.PageWidth * kPointsPerMm;
    const double height = layout.PageHeight * kPointsPerMm;
    out += "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Zintarra\n%%BoundingBox: 0 0 ";
    numbers(out, {std::ceil(width)});
    number(out, std::ceil(height));
    out += "\n%%HiResBoundingBox: 0 0 ";
    numbers(out, {width});
    number(out, height);
    out += "\n%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\n"
           "save\n/m {moveto} bind def /l {lineto} bind def /c {curveto} bind def\n"
           "/h {closepath} bind def\n";
    for (const TGlyphText* text : usedGlyphs(layout)) {
        out += '/';
        out += text->Name;
        out += " {\n";
        out += text->Ps;
        out += "} bind def\n";
    }
    // Millimetres with y downwards from the page's top-left corner.
    numbers(out, {0, height});
    out += "translate ";
    numbers(out, {kPointsPerMm, -kPointsPerMm});
    out += "scale\n1 setgray 0 0 ";
    numbers(out, {layout.PageWidth, layout.PageHeight});
    out += "rectfill\n0 setgray\n";
    for (const auto& bar : layout.Bars) {
        numbers(out, {bar.X, bar.Y, bar.Width, bar.Height});
        out += "rectfill\n";
    }
    for (const auto& glyph : layout.Glyphs) {
        const printlayout::TGlyphTransform t = printlayout::glyphTransform(glyph);
        out += "gsave ";
        numbers(out, {t.Left, t.Baseline});
        out += "translate ";
        scale(out, t.Scale);
        scale(out, -t.Scale);
        out += "scale newpath ";
        appendName(out, glyph.Char);
        out += " fill grestore\n";
    }
    out += "restore\nshowpage\n%%EOF\n";
}

void writePdf(const TPrintLayout& layout, std::string& out) {
    const double width = layout.PageWidth * kPointsPerMm;
    const double height = layout.PageHeight * kPointsPerMm;
    std::string content;
    numbers(content, {kPointsPerMm, 0, 0, -kPointsPerMm, 0, height});
    content += "cm\n1 g 0 0 ";
    numbers(content, {layout.PageWidth, layout.PageHeight});
    content += "re f\n0 g\n";
    for (const auto& bar : layout.Bars) {
        numbers(content, {bar.X, bar.Y, bar.Width, bar.Height});
        content += "re\n";
    }
    content += "f\n";
    for (const auto& glyph : layout.Glyphs) {
        const printlayout::TGlyphTransform t = printlayout::glyphTransform(glyph);
        if (const TGlyphText* text = glyphText(glyph.Char)) {
            content += "q ";
            scale(content, t.Scale);
            content += "0 0 ";
            scale(content, -t.Scale);
            numbers(content, {t.Left, t.Baseline});
            content += "cm\n";
            content += text->Ps;
            content += "f Q\n";
        }
    }

    std::vector<std::size_t> offsets;
    out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    const auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    numbers(page, {width});
    number(page, height);
    page += "] /Resources << >> /Contents 4 0 R >>";
    object(page);
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "endstream");
    object("<< /Producer (Zintarra) >>");
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

void writeVector(const TPrintLayout& layout, TExportFormat format, std::string& out) {
    out.reserve(out.size() + 16384);
    switch (format) {
    case TExportFormat::Svg:
        writeSvg(layout, out);
        break;
    case TExportFormat::Pdf:
        writePdf(layout, out);
        break;
    default:
        writeEps(layout, out);
        break;
    }
}

} // namespace vectorwriters
