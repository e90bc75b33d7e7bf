// Test artwork for the print check, drawn by the tests themselves: a symbol's
// GS1 geometry (symbology/printlayout at 100 %) scaled to any magnification,
// with bars widened or narrowed, cut short, in any colours and with a mark in
// the quiet zone, written as an exact vector PDF by QPdfWriter (or SVG,
// svgartwork.h); turned into EPS by pdftops, rasterised by pdftoppm and
// distorted by ImageMagick.
#pragma once

#include "symbology/addon.h"
#include "symbology/printlayout.h"
#include "symbology/types.h"
#include "symbology/upcean.h"

#include <QColor>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace artwork {

struct TArtwork {
    TBarcodeType Type = btEAN13;
    std::string Number = "4006381333931";
    std::string AddOn;
    double Magnification = 100; // percent of 0.330 mm, any value
    double BarDeltaMm = 0;      // added to every bar's width, half on each side
    double HeightFactor = 1;    // share of the bar height printed (cut from the top)
    QColor Ink = Qt::black;
    QColor Paper = Qt::white;
    double MarkModules = -1; // a one-module mark this far left of the bars, over the
                             // lower half of their height; < 0 none
    double MarginMm = 5;     // paper around the symbol's own quiet zones
    double Angle = 0;        // the symbol turned clockwise by this many degrees
    double AddOnGap = 9;     // modules between the symbol and its add-on
    double AddOnMark = -1;   // a one-module mark this far right of the add-on's bars,
                             // over the lower half of their height; < 0 none
};

// The 100 % layout scaled to the artwork's magnification, with its changes.
inline printlayout::TPrintLayout layoutOf(const TArtwork& art) {
    printlayout::TPrintSymbol symbol;
    symbol.Type = art.Type;
    symbol.Number = art.Number;
    symbol.AddOn = art.AddOn;
    if (!art.AddOn.empty())
        symbol.AddOnModules = addon::moduleString(art.AddOn);
    printlayout::TPrintOptions options; // 100 %, exact millimetres
    printlayout::TPrintLayout layout = printlayout::computePrintLayout(symbol, options);
    const double k = art.Magnification / 100;
    const auto scale = [k](printlayout::TRectMm& r) {
        r.X *= k, r.Y *= k, r.Width *= k, r.Height *= k;
    };
    for (printlayout::TRectMm& bar : layout.Bars) {
        scale(bar);
        bar.X -= art.BarDeltaMm / 2, bar.Width += art.BarDeltaMm;
        const double cut = bar.Height * (1 - art.HeightFactor);
        bar.Y += cut, bar.Height -= cut;
    }
    for (printlayout::TGlyphPlace& glyph : layout.Glyphs)
        glyph.CentreX *= k, glyph.Baseline *= k, glyph.Height *= k;
    layout.PageWidth *= k, layout.PageHeight *= k, layout.X *= k, layout.SymbolLeft *= k;
    layout.BarHeight *= k, layout.LongBarHeight *= k;
    // The add-on, its digits and its light margin mark moved to its gap.
    const double symbolRight = layout.SymbolLeft + upcean::symbolModules(art.Type) * layout.X;
    const double shift = (art.AddOnGap - printlayout::kAddOnGap) * layout.X;
    if (!art.AddOn.empty()) {
        for (printlayout::TRectMm& bar : layout.Bars)
            bar.X += bar.X > symbolRight ? shift : 0;
        for (printlayout::TGlyphPlace& glyph : layout.Glyphs)
            glyph.CentreX += glyph.CentreX > symbolRight ? shift : 0;
        layout.PageWidth += shift;
    }
    return layout;
}

// The right edge of the add-on's bars.
inline double addOnRight(const printlayout::TPrintLayout& layout) {
    return layout.PageWidth - printlayout::kAddOnQuietZone * layout.X;
}

// The artwork's page in millimetres: the box of the turned artwork.
inline QRectF pageOf(const TArtwork& art, const printlayout::TPrintLayout& layout) {
    const double width = layout.PageWidth + 2 * art.MarginMm;
    const double height = layout.PageHeight + 2 * art.MarginMm;
    return QTransform().rotate(art.Angle).mapRect(QRectF(-width / 2, -height / 2, width, height));
}

// Resolution of the written files' coordinates, in dots per inch.
inline constexpr int kArtworkDpi = 9600;

// Draws the artwork onto a page of millimetres.
inline void draw(const TArtwork& art, const printlayout::TPrintLayout& layout, QPainter& painter) {
    const double m = art.MarginMm;
    const double width = layout.PageWidth + 2 * m, height = layout.PageHeight + 2 * m;
    const QRectF page = pageOf(art, layout);
    // Turned about the page's centre, onto the turned page.
    painter.fillRect(QRectF(QPointF(0, 0), page.size()), art.Paper);
    painter.translate(page.width() / 2, page.height() / 2);
    painter.rotate(art.Angle);
    painter.translate(-width / 2, -height / 2);
    painter.fillRect(QRectF(0, 0, width, height), art.Paper);
    painter.translate(m, m);
    for (const printlayout::TRectMm& bar : layout.Bars)
        painter.fillRect(QRectF(bar.X, bar.Y, bar.Width, bar.Height), art.Ink);
    for (const printlayout::TGlyphPlace& glyph : layout.Glyphs) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (const printlayout::TPathStep& step : printlayout::glyphOutline(glyph)) {
            if (step.Kind == printlayout::TPathStep::MoveTo)
                path.moveTo(step.X3, step.Y3);
            else if (step.Kind == printlayout::TPathStep::LineTo)
                path.lineTo(step.X3, step.Y3);
            else if (step.Kind == printlayout::TPathStep::CubicTo)
                path.cubicTo(step.X1, step.Y1, step.X2, step.Y2, step.X3, step.Y3);
            else
                path.closeSubpath();
        }
        painter.fillPath(path, art.Ink);
    }
    if (art.MarkModules >= 0) {
        const double x = layout.SymbolLeft - (art.MarkModules + 1) * layout.X;
        painter.fillRect(QRectF(x, layout.BarHeight / 2, layout.X, layout.BarHeight / 2), art.Ink);
    }
    if (art.AddOnMark >= 0 && !art.AddOn.empty()) {
        const double x = addOnRight(layout) + art.AddOnMark * layout.X;
        painter.fillRect(QRectF(x, layout.BarHeight / 2, layout.X, layout.BarHeight / 2), art.Ink);
    }
}

// Writes the artwork as a one-page PDF of exact millimetres.
inline bool writePdf(const TArtwork& art, const QString& path) {
    const printlayout::TPrintLayout layout = layoutOf(art);
    if (!layout.Valid)
        return false;
    QPdfWriter writer(path);
    writer.setResolution(kArtworkDpi);
    writer.setPageSize(QPageSize(pageOf(art, layout).size(), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.scale(kArtworkDpi / 25.4, kArtworkDpi / 25.4); // millimetres from here on
    draw(art, layout, painter);
    return painter.end();
}

} // namespace artwork
