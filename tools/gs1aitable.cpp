// gs1aitable AITABLE CODELISTS OUTPUT: compiles the readable AI table
// (data/gs1ai.tsv) and its code lists (data/gs1codes.tsv) into a C++ source
// holding their rows as string literals, so the GS1 checks need no file at
// run time. Comment lines ("#") and blank lines are left out; every other
// line must have five (AI table) or two (code lists) TAB-separated columns.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// A C++ string literal of text; bytes outside printable ASCII as octal escapes.
std::string literal(const std::string& text) {
    if (text == "-")
        return "\"\"";
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Appends the rows of the file at path, each "{col, col, ...},", to rows;
// false with a message when it cannot be read or a line has another number
// of columns.
bool readRows(const char* path, std::size_t columns, std::ostringstream& rows, int& count) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot be read\n";
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const auto fields = splitTabs(line);
        if (fields.size() != columns) {
            std::cerr << path << ":" << lineNumber << ": " << columns << " columns expected\n";
            return false;
        }
        rows << "    {";
        for (std::size_t i = 0; i < fields.size(); ++i)
            rows << (i ? ", " : "") << literal(fields[i]);
        rows << "},\n";
        ++count;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: gs1aitable AITABLE CODELISTS OUTPUT\n";
        return 2;
    }
    std::ostringstream aiRows;
    std::ostringstream codeRows;
    int aiCount = 0;
    int codeCount = 0;
    if (!readRows(argv[1], 5, aiRows, aiCount) || !readRows(argv[2], 2, codeRows, codeCount))
        return 1;
    std::ofstream out(argv[3], std::ios::binary);
    out << "// Made by tools/gs1aitable from data/gs1ai.tsv and data/gs1codes.tsv; do not edit.\n"
        << "#include \"symbology/gs1table.h\"\n\nnamespace gs1 {\nnamespace {\n"
        << "const std::array<TAiRow, " << aiCount << "> kAiRows = {{\n"
        << aiRows.str() << "}};\n"
        << "const std::array<TCodeListRow, " << codeCount << "> kCodeListRows = {{\n"
        << codeRows.str() << "}};\n} // namespace\n"
        << "const std::span<const TAiRow> kAiTable(kAiRows);\n"
        << "const std::span<const TCodeListRow> kCodeLists(kCodeListRows);\n} // namespace gs1\n";
    return out ? 0 : 1;
}
