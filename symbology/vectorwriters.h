// Print-grade vector files of a symbol layout: SVG, PDF and EPS with the
// digits as outlines. Plain C++: each writer appends a whole file to out.
#pragma once

#include "symbology/exportformats.h"
#include "symbology/printlayout.h"

#include <string>

namespace vectorwriters {

void writeSvg(const printlayout::TPrintLayout& layout, std::string& out);
void writePdf(const printlayout::TPrintLayout& layout, std::string& out);
void writeEps(const printlayout::TPrintLayout& layout, std::string& out);
// The writer of a vector format (SVG, PDF, else EPS).
void writeVector(const printlayout::TPrintLayout& layout, TExportFormat format, std::string& out);

} // namespace vectorwriters
