#include "app/printexport/vectorwriters.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace printexport {

namespace {

using printlayout::TPathStep;
using printlayout::TPrintLayout;

constexpr double kPointsPerMm = 72.0 / printlayout::kMmPerInch;

// A number with at most four decimals and no trailing zeros: a tenth of a
// micrometre in millimetres, far below any printer's resolution.
void number(std::string& out, double value) {
    char buffer[32];
    const double rounded = std::round(value * 1e4) / 1e4;
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded,
                                   std::chars_format::fixed, 4);
    if (ec != std::errc())
        return;
    char* last = end;
    while (last[-1] == '0')
        --last;
    if (last[-1] == '.')
        --last;
    out.append(buffer, last);
}

// Writes numbers separated by spaces, ending with a space.
void numbers(std::string& out, std::initializer_list<double> values) {
    for (double v : values) {
        number(out, v);
        out += ' ';
    }
}

// All glyph outlines of the layout, in page millimetres.
std::vector<TPathStep> glyphSteps(const TPrintLayout& layout) {
    std::vector<TPathStep> steps;
    for (const auto& glyph : layout.Glyphs)
        printlayout::appendGlyphOutline(glyph, steps);
    return steps;
}

// Path operators of PDF and PostScript for MoveTo, LineTo, CubicTo, Close.
struct TOperators {
    const char* MoveTo;
    const char* LineTo;
    const char* CubicTo;
    const char* Close;
};

void pathSteps(std::string& out, const std::vector<TPathStep>& steps, const TOperators& ops) {
    for (const TPathStep& s : steps) {
        switch (s.Kind) {
        case TPathStep::MoveTo:
            numbers(out, {s.X3, s.Y3});
            out += ops.MoveTo;
            break;
        case TPathStep::LineTo:
            numbers(out, {s.X3, s.Y3});
            out += ops.LineTo;
            break;
        case TPathStep::CubicTo:
            numbers(out, {s.X1, s.Y1, s.X2, s.Y2, s.X3, s.Y3});
            out += ops.CubicTo;
            break;
        case TPathStep::Close:
            out += ops.Close;
            break;
        }
        out += '\n';
    }
}

} // namespace

void writeSvg(const TPrintLayout& layout, std::string& out) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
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
    const std::vector<TPathStep> steps = glyphSteps(layout);
    if (!steps.empty()) {
        out += "<path fill=\"#000000\" d=\"";
        for (const TPathStep& s : steps) {
            switch (s.Kind) {
            case TPathStep::MoveTo:
            case TPathStep::LineTo:
                out += s.Kind == TPathStep::MoveTo ? 'M' : 'L';
                numbers(out, {s.X3});
                number(out, s.Y3);
                break;
            case TPathStep::CubicTo:
                out += 'C';
                numbers(out, {s.X1, s.Y1, s.X2, s.Y2, s.X3});
                number(out, s.Y3);
                break;
            case TPathStep::Close:
                out += 'z';
                break;
            }
        }
        out += "\"/>\n";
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
    const std::vector<TPathStep> steps = glyphSteps(layout);
    if (!steps.empty()) {
        out += "newpath\n";
        pathSteps(out, steps, {"m", "l", "c", "h"});
        out += "fill\n";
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
    const std::vector<TPathStep> steps = glyphSteps(layout);
    if (!steps.empty()) {
        pathSteps(content, steps, {"m", "l", "c", "h"});
        content += "f\n";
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

} // namespace printexport
