// The 2D symbols' modules from libzint, and the layouts made from them.
// Apart from the rest of twod so a program that only names the symbols and
// reads GS1 data does not load libzint.
#include "symbology/twod.h"

#include <zint.h>

#include <memory>

namespace twod {

using printlayout::TPrintLayout;

namespace {

struct TZintDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using TZintSymbol = std::unique_ptr<zint_symbol, TZintDeleter>;

// libzint packs each row's modules as bits, least significant first.
bool zintModule(const zint_symbol& symbol, int row, int column) {
    return ((symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

void configure(zint_symbol& symbol, TSymbolKind kind) {
    symbol.symbology = kind == TSymbolKind::QrLink ? BARCODE_QRCODE : BARCODE_DATAMATRIX;
    if (kind == TSymbolKind::Gs1DataMatrix)
        // Our own validation has run already; libzint's checks are older than
        // the dictionary we follow, so they are left out. libzint still puts
        // FNC1 first and after variable-length AIs.
        symbol.input_mode = GS1_MODE | GS1PARENS_MODE | GS1NOCHECK_MODE;
    else
        symbol.input_mode = DATA_MODE;
    if (kind == TSymbolKind::QrLink)
        symbol.option_1 = 2; // error correction level M
    else
        symbol.option_3 = DM_SQUARE;
}

} // namespace

TModuleMatrix encode(TSymbolKind kind, std::string_view data) {
    TModuleMatrix matrix;
    const TZintSymbol symbol(ZBarcode_Create());
    if (!symbol) {
        matrix.Error = "out of memory";
        return matrix;
    }
    configure(*symbol, kind);
    const int result =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
    if (result >= ZINT_ERROR) {
        matrix.Error = symbol->errtxt;
        return matrix;
    }
    matrix.Width = symbol->width;
    matrix.Height = symbol->rows;
    matrix.Dark.resize(static_cast<std::size_t>(matrix.Width) *
                       static_cast<std::size_t>(matrix.Height));
    for (int y = 0; y < matrix.Height; ++y)
        for (int x = 0; x < matrix.Width; ++x)
            matrix.Dark[static_cast<std::size_t>(y * matrix.Width + x)] =
                zintModule(*symbol, y, x) ? 1 : 0;
    return matrix;
}

TPrintLayout layoutFor(TSymbolKind kind, const gs1::TGs1Data& data, std::string_view domain,
                       const TLayoutOptions& options, std::string* error) {
    const TContent content = contentFor(kind, data, domain);
    TModuleMatrix matrix;
    if (content.Error.empty())
        matrix = encode(kind, content.Data);
    if (error)
        *error = content.Error.empty() ? matrix.Error : content.Error;
    return computeLayout(matrix, kind, content.Pieces, options);
}

} // namespace twod
