// Small hostile files, written by the tests that use them: PDFs whose page
// tree or form contains itself, a PDF of thousands of pages, gzip data
// inflating far beyond their size, a progressive JPEG declaring a huge
// picture, SVGs drawing pictures from a FIFO or a device, FIFOs, and
// PostScript programs that reach for other files or never end.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace hostile {

namespace fs = std::filesystem;

inline fs::path failed(const std::string& what) {
    std::fprintf(stderr, "cannot make %s\n", what.c_str());
    return {};
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A PDF of the given objects, numbered from 1 (1 is the catalogue), with
// its cross-reference table.
inline std::string pdfOf(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

inline std::string streamObject(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// A page tree whose pages include the tree itself.
inline fs::path selfContainingPageTree(const fs::path& path) {
    writeBytes(path, pdfOf({"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] >>"}));
    return path;
}

// A page drawing a form that draws itself twice: 2^n copies at depth n.
inline fs::path formDrawingItselfTwice(const fs::path& path) {
    writeBytes(path, pdfOf({"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Contents 4 0 R "
                            "/Resources << /XObject << /X 5 0 R >> >> >>",
                            streamObject("", "/X Do"),
                            streamObject("/Type /XObject /Subtype /Form /BBox [0 0 72 72] "
                                         "/Resources << /XObject << /X 5 0 R >> >>",
                                         "q /X Do Q q 0.5 0 0 0.5 0 0 cm /X Do Q")}));
    return path;
}

// count blank pages of half an inch.
inline fs::path manyPages(const fs::path& path, int count) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (int page = 0; page < count; ++page)
        kids += std::to_string(page + 3) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) +
                      " >>");
    for (int page = 0; page < count; ++page)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 36 36] >>");
    writeBytes(path, pdfOf(objects));
    return path;
}

// Gzip data of an SVG holding a comment of mebibytes MiB: about 1/1000 of
// that on disk.
inline fs::path gzipBomb(const fs::path& path, int mebibytes) {
    gzFile out = gzopen(path.c_str(), "wb1");
    if (!out)
        return failed(path.string());
    const std::string head =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><!--";
    gzwrite(out, head.data(), static_cast<unsigned>(head.size()));
    const std::string spaces(1 << 20, ' ');
    for (int i = 0; i < mebibytes; ++i)
        gzwrite(out, spaces.data(), static_cast<unsigned>(spaces.size()));
    gzputs(out, "--></svg>");
    gzclose(out);
    return path;
}

// The same SVG uncompressed: mebibytes MiB on disk.
inline fs::path largeSvg(const fs::path& path, int mebibytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><!--";
    const std::string spaces(1 << 20, ' ');
    for (int i = 0; i < mebibytes; ++i)
        out << spaces;
    out << "--></svg>";
    return path;
}

// A progressive JPEG of a few hundred bytes whose frame header declares
// width x height pixels (ImageMagick writes it small; the header is then
// changed).
inline fs::path progressiveJpeg(const fs::path& path, int width, int height) {
    const std::string command =
        "convert -size 16x16 xc:gray -interlace JPEG '" + path.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return failed(command);
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t frame = bytes.find("\xff\xc2");
    if (frame == std::string::npos)
        return failed("a progressive JPEG: " + path.string());
    bytes[frame + 5] = static_cast<char>(height >> 8);
    bytes[frame + 6] = static_cast<char>(height & 0xff);
    bytes[frame + 7] = static_cast<char>(width >> 8);
    bytes[frame + 8] = static_cast<char>(width & 0xff);
    writeBytes(path, bytes);
    return path;
}

// An SVG drawing a picture from link.
inline fs::path svgLinking(const fs::path& path, const std::string& link) {
    writeBytes(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" height=\"10\">"
                     "<image x=\"0\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\"" +
                         link + "\"/></svg>");
    return path;
}

// An SVG of 80 x 50 mm whose one picture, from href, fills it; with
// xlinkPrefix the link is written as xlink:href, else as SVG 2's href.
inline fs::path svgPicture(const fs::path& path, const std::string& href, bool xlinkPrefix = true) {
    writeBytes(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"80mm\" height=\"50mm\" "
                     "viewBox=\"0 0 80 50\"><rect width=\"80\" height=\"50\" fill=\"white\"/>"
                     "<image x=\"5\" y=\"5\" width=\"70\" height=\"40\" " +
                         std::string(xlinkPrefix ? "xlink:" : "") + "href=\"" + href +
                         "\"/></svg>");
    return path;
}

// A one-page PostScript file running program, then drawing a black square
// and showing the page.
inline fs::path postScript(const fs::path& path, const std::string& program) {
    writeBytes(path, "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n" + program +
                         "\n0 setgray 50 50 100 100 rectfill\nshowpage\n%%EOF\n");
    return path;
}

// A PostScript file of pages showpages without page marks, each with its
// own drawing (procedure names taking the page's number from 1).
inline fs::path postScriptPages(const fs::path& path, const std::vector<std::string>& pages) {
    std::string program = "%!PS\n";
    for (const std::string& page : pages)
        program += page + "\nshowpage\n";
    writeBytes(path, program);
    return path;
}

// A 1-bit TIFF of 8 x 8 white pixels whose directory holds unknownTags
// tags no reader knows (at most 4000): libtiff warns about each one.
inline fs::path tiffWithUnknownTags(const fs::path& path, int unknownTags) {
    std::string bytes = std::string("II*\0", 4) + std::string("\x08\0\0\0", 4);
    const auto put16 = [&bytes](unsigned value) {
        bytes += static_cast<char>(value & 0xff);
        bytes += static_cast<char>(value >> 8);
    };
    const auto put32 = [&](unsigned value) {
        put16(value & 0xffff);
        put16(value >> 16);
    };
    const unsigned known = 9, entries = known + static_cast<unsigned>(unknownTags);
    const unsigned pixels = 8 + 2 + 12 * entries + 4;
    // Tag, type (3: short, 4: long), value; one value each.
    const unsigned tags[][3] = {{256, 3, 8}, {257, 3, 8}, {258, 3, 1},
                                {259, 3, 1}, {262, 3, 0}, {273, 4, pixels},
                                {277, 3, 1}, {278, 3, 8}, {279, 4, 8}};
    put16(entries);
    for (const auto& tag : tags) {
        put16(tag[0]), put16(tag[1]), put32(1), put32(tag[2]);
    }
    for (int i = 0; i < unknownTags; ++i) {
        put16(40000 + static_cast<unsigned>(i)), put16(3), put32(1), put32(0);
    }
    put32(0); // no next directory
    bytes += std::string(8, '\0');
    writeBytes(path, bytes);
    return path;
}

inline fs::path fifo(const fs::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0 ? path : failed(path.string());
}

} // namespace hostile
