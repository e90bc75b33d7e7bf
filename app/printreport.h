// The print check's report of one symbol: the crop with its overlays and the
// figures as an HTML table, shown by the report window and written as PDF.
#pragma once

#include "data/status.h"
#include "imaging/scan/symbol.h"

#include <QImage>
#include <QString>

// The symbol's crop with the quiet zones shaded (green where clear space
// was measured, red where it is short of what is needed) and the measured
// X-dimension and bar height marked.
QImage reportCrop(const preflight::TFigures& figures);

// The report's text: the number and file, a table of every figure with its
// sign and a one-line explanation (estimates marked), the findings and the
// verdict, and the note on estimates.
QString reportHtml(const scan::TScannedSymbol& symbol, const QString& name);

// Writes the report (crop and text) as a one-page PDF.
TStatus writeReportPdf(const scan::TScannedSymbol& symbol, const QString& name,
                       const QString& path);
