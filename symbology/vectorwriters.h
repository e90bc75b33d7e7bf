// Print-grade vector files of a symbol layout: SVG, PDF and EPS with the
// digits as outlines. Plain C++: each writer appends a whole file to out.
#pragma once

#include "symbology/printlayout.h"

#include <string>

namespace vectorwriters {

void writeSvg(const printlayout::TPrintLayout& layout, std::string& out);
void writePdf(const printlayout::TPrintLayout& layout, std::string& out);
void writeEps(const printlayout::TPrintLayout& layout, std::string& out);

} // namespace vectorwriters
