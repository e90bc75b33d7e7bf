// Fuzzes the product-store loader: whatever it keeps must survive being
// written in the store's line form and read again.
#include "data/products.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TProductList list;
    ParseProducts(text, list);
    std::string written;
    for (const TProduct& product : list) {
        if (product.Name.empty() || product.Number.find('\t') != std::string::npos)
            __builtin_trap();
        written += std::to_string(product.BarcodeType) + '\t' + product.Number + '\t' +
                   product.Name + "\r\n";
    }
    TProductList again;
    ParseProducts(written, again);
    if (again.size() != list.size())
        __builtin_trap();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (again[i].BarcodeType != list[i].BarcodeType || again[i].Number != list[i].Number ||
            again[i].Name != list[i].Name)
            __builtin_trap();
    return 0;
}
