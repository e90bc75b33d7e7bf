// ocrbglyphs FONT OUTPUT: writes the outlines of the OCR-B characters the
// print layout uses (digits, "<" and ">", then the rest of printable ASCII
// for the human-readable text of 2D symbols) as a C++ table, so every export
// draws the same digits without a font at run time. The font is Debian's
// fonts-ocr-b (public domain); the table is committed and a test checks that
// it still matches what this tool makes from the font.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The digits and the light-margin indicators first, then the other printable
// ASCII characters but the space (which has no outline).
const std::string kCharacters = [] {
    std::string all = "0123456789<>";
    for (char c = '!'; c <= '~'; ++c)
        if (all.find(c) == std::string::npos)
            all += c;
    return all;
}();

struct TWriter {
    std::vector<long> ops;
    long x = 0, y = 0;
    bool open = false;
};

void point(TWriter& w, long x, long y) {
    w.ops.push_back(x);
    w.ops.push_back(y);
}

int moveTo(const FT_Vector* to, void* user) {
    auto& w = *static_cast<TWriter*>(user);
    if (w.open)
        w.ops.push_back(3);
    w.ops.push_back(0);
    point(w, to->x, to->y);
    w.x = to->x;
    w.y = to->y;
    w.open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    auto& w = *static_cast<TWriter*>(user);
    w.ops.push_back(1);
    point(w, to->x, to->y);
    w.x = to->x;
    w.y = to->y;
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto& w = *static_cast<TWriter*>(user);
    w.ops.push_back(2);
    point(w, c1->x, c1->y);
    point(w, c2->x, c2->y);
    point(w, to->x, to->y);
    w.x = to->x;
    w.y = to->y;
    return 0;
}

// A quadratic segment as the cubic that traces it (control points at two
// thirds towards the quadratic one), rounded to font units.
int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto& w = *static_cast<TWriter*>(user);
    const auto third = [](long from, long towards) { return from + (2 * (towards - from)) / 3; };
    const FT_Vector c1{third(w.x, c->x), third(w.y, c->y)};
    const FT_Vector c2{third(to->x, c->x), third(to->y, c->y)};
    return cubicTo(&c1, &c2, to, user);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: ocrbglyphs FONT OUTPUT\n";
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) {
        std::cerr << argv[1] << ": cannot read the font\n";
        return 1;
    }
    std::ostringstream out;
    out << "// Outlines of OCR-B characters in font units (y upwards, baseline 0), made\n"
           "// by tools/ocrbglyphs from Debian's fonts-ocr-b (public domain). Do not edit.\n"
           "// clang-format off\n"
           "#include \"symbology/ocrbglyphs.h\"\n\n"
           "namespace ocrb {\n\n"
           "namespace {\n";
    std::ostringstream table;
    for (auto c = kCharacters.begin(); c != kCharacters.end(); ++c) {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(*c));
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            std::cerr << argv[1] << ": no outline for '" << *c << "'\n";
            return 1;
        }
        TWriter w;
        FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &w);
        if (w.open)
            w.ops.push_back(3);
        const int n = static_cast<int>(c - kCharacters.begin());
        out << "constexpr std::int16_t kOps" << n << "[] = {";
        for (std::size_t i = 0; i < w.ops.size(); ++i)
            out << (i % 16 == 0 ? "\n    " : " ") << w.ops[i] << ",";
        out << "\n};\n";
        const std::string quoted =
            *c == '\'' || *c == '\\' ? std::string("\\") + *c : std::string(1, *c);
        table << "    {'" << quoted << "', " << face->glyph->metrics.horiAdvance << ", kOps" << n
              << ", std::size(kOps" << n << ")},\n";
    }
    out << "\n} // namespace\n\n"
        << "const int kUnitsPerEm = " << face->units_per_EM << ";\n\n"
        << "const std::array<TGlyph, kGlyphCount> kGlyphs = {{\n"
        << table.str() << "}};\n\n} // namespace ocrb\n";
    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    return file.good() ? 0 : 1;
}
