// The vector writers behind writeExport: each appends a whole file to out.
#pragma once

#include "symbology/printlayout.h"

#include <string>

namespace printexport {

void writeSvg(const printlayout::TPrintLayout& layout, std::string& out);
void writePdf(const printlayout::TPrintLayout& layout, std::string& out);
void writeEps(const printlayout::TPrintLayout& layout, std::string& out);

} // namespace printexport
