#include "symbology/exportformats.h"

printlayout::TPrintOptions printOptions(const TExportOptions& options) {
    printlayout::TPrintOptions print;
    print.Magnification = options.Magnification;
    print.BarWidthReduction = options.BarWidthReduction;
    print.Dpi = isRasterFormat(options.Format) ? options.Dpi : 0;
    print.LightMarginIndicators = options.LightMarginIndicators;
    return print;
}

printlayout::TPrintLayout exportLayout(const printlayout::TPrintSymbol& symbol,
                                       const TExportOptions& options) {
    return printlayout::computePrintLayout(symbol, printOptions(options));
}

std::string pictureFileName(std::string_view number, std::string_view addOn, TExportFormat format) {
    const std::string_view suffix = formatInfo(format).Suffix;
    std::string name;
    name.reserve(number.size() + 1 + addOn.size() + suffix.size());
    name += number;
    if (!addOn.empty()) {
        name += '+';
        name += addOn;
    }
    name += suffix;
    return name;
}
