// parpack INPUT OUTPUT: packs any file into the compressed text container
// that the program decodes (used at build time to make barcodes.par).
#include "tools/parencode.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: parpack INPUT OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "parpack: cannot open " << argv[1] << '\n';
        return 1;
    }
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        std::cerr << "parpack: cannot read " << argv[1] << '\n';
        return 1;
    }
    const auto packed = EncodeContainer(content);
    if (!packed) {
        std::cerr << "parpack: " << argv[1] << " is too large for the container\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(packed->data(), static_cast<std::streamsize>(packed->size()));
    out.close();
    if (!out) {
        std::cerr << "parpack: cannot write " << argv[2] << '\n';
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
