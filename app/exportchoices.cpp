#include "app/exportchoices.h"

TExportFormat ChosenFormat(const TExportSettings& settings) {
    return exportFormatFromName(settings.Format.toStdString()).value_or(TExportFormat::Pdf);
}

printlayout::TPrintLayout ChosenLayout(const printlayout::TPrintSymbol& symbol,
                                       const TExportSettings& settings) {
    return ChosenLayout(symbol, settings, ChosenFormat(settings));
}

printlayout::TPrintLayout ChosenLayout(const printlayout::TPrintSymbol& symbol,
                                       const TExportSettings& settings, TExportFormat format) {
    printlayout::TPrintOptions options;
    options.Magnification = settings.Magnification;
    options.BarWidthReduction = settings.BarWidthReduction;
    options.Dpi = isRasterFormat(format) ? settings.Resolution : 0;
    options.LightMarginIndicators = settings.LightMargins;
    return printlayout::computePrintLayout(symbol, options);
}
