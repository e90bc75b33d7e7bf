#include "app/printreport.h"

#include "app/langtext.h"
#include "data/langids.h"
#include "data/language.h"
#include "imaging/preflight/figures.h"
#include "imaging/scan/scan.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>

namespace {

using preflight::TFigures;
using preflight::TSign;

bool has(const TFigures& f, const char* code) {
    return std::find(f.Findings.begin(), f.Findings.end(), code) != f.Findings.end();
}

TSign gradeSign(preflight::TGrade grade) {
    return grade >= preflight::gradeB   ? TSign::Pass
           : grade >= preflight::gradeD ? TSign::Warning
                                        : TSign::Fail;
}

QString signCell(TSign sign) {
    static const char* const kColours[] = {"#1a7f37", "#b8860b", "#c62828"};
    static const char* const kMarks[] = {"\u2714", "!", "\u2716"};
    static const int kEntries[] = {msg::kPcPass, msg::kPcWarning, msg::kPcFail};
    const auto i = static_cast<size_t>(sign);
    return QStringLiteral("<td style='color:%1'><b>%2 %3</b></td>")
        .arg(QLatin1String(kColours[i]), QString::fromUtf8(kMarks[i]), lang(kEntries[i]));
}

QString row(int label, const QString& value, TSign sign, int explanation, bool estimate) {
    QString text = lang(explanation);
    if (estimate)
        text = QStringLiteral("<i>(%1)</i> ").arg(lang(msg::kPcEstimate)) + text;
    return QStringLiteral("<tr><td>%1</td><td align='right'>%2</td>%3<td>%4</td></tr>")
        .arg(lang(label), value, signCell(sign), text);
}

QString percentGrade(double percent, preflight::TGrade grade) {
    return QStringLiteral("%1 % (%2)")
        .arg(QString::number(percent, 'f', 1), QChar(preflight::gradeLetter(grade)));
}

// The add-on's row: its digits, its gap to the symbol and the clear space
// after it, against what GS1 asks; a warning where its bars were not found.
QString addOnRow(const TFigures& f) {
    const preflight::TAddOnFigures& a = f.AddOn;
    if (a.Digits.empty())
        return {};
    const QString digits = QString::fromStdString(a.Digits);
    if (!a.Measured)
        return row(msg::kPcAddOn, digits, TSign::Warning, msg::kPcNotMeasured, false);
    const bool fails = has(f, "add-on-gap") || has(f, "add-on-quiet-zone");
    return row(
        msg::kPcAddOn,
        QStringLiteral("%1: %2 / %3 (%4\u2013%5 / %6)")
            .arg(digits, QString::number(a.Gap, 'f', 1), QString::number(a.QuietRight, 'f', 1))
            .arg(f.QuietRightNeeded)
            .arg(preflight::kAddOnGapMax)
            .arg(preflight::kAddOnQuietRight),
        fails ? TSign::Fail : TSign::Pass, msg::kPcAddOnText, false);
}

// The geometry rows (GS1 General Specifications).
QString geometryRows(const TFigures& f) {
    const bool size = has(f, "magnification-low") || has(f, "magnification-high");
    QString rows =
        row(msg::kPcMagnification,
            QStringLiteral("%1 % (X %2 mm)")
                .arg(QString::number(f.Magnification, 'f', 1), QString::number(f.XMm, 'f', 3)),
            size ? TSign::Fail : TSign::Pass, msg::kPcMagnificationText, false);
    rows += row(msg::kPcBarHeight,
                QStringLiteral("%1 / %2 mm")
                    .arg(QString::number(f.BarHeightMm, 'f', 2),
                         QString::number(f.NominalBarHeightMm, 'f', 2)),
                has(f, "truncated") ? TSign::Fail : TSign::Pass, msg::kPcBarHeightText, false);
    rows +=
        row(msg::kPcQuietZones,
            QStringLiteral("%1 / %2 (%3 / %4)")
                .arg(QString::number(f.QuietLeft, 'f', 1), QString::number(f.QuietRight, 'f', 1))
                .arg(f.QuietLeftNeeded)
                .arg(f.QuietRightNeeded),
            has(f, "quiet-zone") ? TSign::Fail : TSign::Pass, msg::kPcQuietZonesText, false);
    const bool gain = has(f, "bar-gain") || has(f, "bar-loss");
    rows += row(msg::kPcBarGain, QString::number(f.BarGainMm, 'f', 3) + QStringLiteral(" mm"),
                gain ? TSign::Warning : TSign::Pass, msg::kPcBarGainText, false);
    return rows + addOnRow(f);
}

// The scan reflectance profile rows (ISO/IEC 15416), all estimates.
QString profileRows(const TFigures& f) {
    const bool contrastFails = has(f, "low-contrast") || has(f, "colour");
    const auto sc = preflight::symbolContrastGrade(f.SymbolContrast);
    QString rows = row(msg::kPcSymbolContrast, percentGrade(f.SymbolContrast, sc),
                       contrastFails ? TSign::Fail : gradeSign(sc), msg::kPcContrastText, true);
    const auto ec = preflight::edgeContrastGrade(f.MinEdgeContrast);
    rows += row(msg::kPcEdgeContrast, percentGrade(f.MinEdgeContrast, ec), gradeSign(ec),
                msg::kPcContrastText, true);
    const auto mod = preflight::modulationGrade(f.Modulation);
    rows += row(msg::kPcModulation, percentGrade(f.Modulation, mod), gradeSign(mod),
                msg::kPcContrastText, true);
    const auto def = preflight::defectsGrade(f.Defects);
    rows += row(msg::kPcDefects, percentGrade(f.Defects, def), gradeSign(def), msg::kPcContrastText,
                true);
    const auto dec = preflight::decodabilityGrade(f.Decodability);
    rows += row(msg::kPcDecodability, percentGrade(f.Decodability, dec),
                has(f, "not-decodable") ? TSign::Fail : gradeSign(dec), msg::kPcContrastText, true);
    return rows;
}

} // namespace

QImage reportCrop(const TFigures& f) {
    QImage crop;
    if (!crop.loadFromData(reinterpret_cast<const uchar*>(f.CropPng.data()),
                           static_cast<int>(f.CropPng.size()), "PNG"))
        return {};
    crop = crop.convertToFormat(QImage::Format_RGB32);
    const preflight::TOverlay& o = f.Overlay;
    QPainter painter(&crop);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = o.BarTop, height = o.BarBottom - o.BarTop;
    const auto shade = [&](double from, double width, bool shortOfIt) {
        painter.fillRect(QRectF(from, top, width, height),
                         shortOfIt ? QColor(220, 40, 40, 70) : QColor(40, 170, 80, 60));
    };
    shade(o.BarsLeft - o.RequiredLeft, o.RequiredLeft,
          o.QuietLeft < o.RequiredLeft - 0.25 * o.ModulePixels);
    shade(o.BarsRight, o.RequiredRight, o.QuietRight < o.RequiredRight - 0.25 * o.ModulePixels);
    if (o.AddOnRight > o.AddOnLeft) { // the clear space the add-on needs after it
        painter.fillRect(
            QRectF(o.AddOnRight, o.AddOnTop, o.AddOnRequiredRight, o.AddOnBottom - o.AddOnTop),
            o.AddOnQuietRight < o.AddOnRequiredRight - 0.25 * o.ModulePixels
                ? QColor(220, 40, 40, 70)
                : QColor(40, 170, 80, 60));
        painter.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        painter.drawRect(QRectF(o.AddOnLeft, o.AddOnTop, o.AddOnRight - o.AddOnLeft,
                                o.AddOnBottom - o.AddOnTop));
    }
    painter.setPen(QPen(QColor(0, 90, 200), 2));
    // The bar height beside the bars, and one module on top of them.
    const double side = o.BarsRight + 0.5 * o.RequiredRight;
    painter.drawLine(QPointF(side, o.BarTop), QPointF(side, o.BarBottom));
    painter.drawLine(QPointF(side - 4, o.BarTop), QPointF(side + 4, o.BarTop));
    painter.drawLine(QPointF(side - 4, o.BarBottom), QPointF(side + 4, o.BarBottom));
    const double xAt = std::max(2.0, o.BarTop - 6);
    painter.drawLine(QPointF(o.BarsLeft, xAt), QPointF(o.BarsLeft + o.ModulePixels, xAt));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    painter.drawText(QPointF(o.BarsLeft + o.ModulePixels + 4, xAt + 4),
                     QStringLiteral("X %1 mm").arg(QString::number(f.XMm, 'f', 3)));
    // Left of the marker, inside the quiet zone, where the crop has room.
    const QString heightText = QStringLiteral("%1 mm").arg(QString::number(f.BarHeightMm, 'f', 2));
    const double textWidth = painter.fontMetrics().horizontalAdvance(heightText);
    painter.fillRect(
        QRectF(side - textWidth - 8, (o.BarTop + o.BarBottom) / 2 - 12, textWidth + 4, 16),
        QColor(255, 255, 255, 200));
    painter.drawText(QPointF(side - textWidth - 6, (o.BarTop + o.BarBottom) / 2), heightText);
    return crop;
}

QString reportHtml(const scan::TScannedSymbol& symbol, const QString& name) {
    const TFigures& f = symbol.Figures;
    QString number = QString::fromStdString(symbol.Number);
    // The add-on as read, or as the print check read it beside the symbol.
    const std::string& addOn = symbol.AddOn.empty() ? f.AddOn.Digits : symbol.AddOn;
    if (!addOn.empty())
        number += QLatin1Char('+') + QString::fromStdString(addOn);
    QString html =
        QStringLiteral("<h3>%1 &nbsp; <small>%2</small></h3>")
            .arg(number.toHtmlEscaped(),
                 langText(scan::sourceLine(name.toStdString(), symbol.Page)).toHtmlEscaped());
    if (!f.Measured)
        return html + QStringLiteral("<p>%1 %2</p>")
                          .arg(lang(msg::kPcNotMeasured), QString::fromStdString(f.Problem));
    html += QStringLiteral("<table cellspacing='0' cellpadding='3'>") + geometryRows(f) +
            profileRows(f) + QStringLiteral("</table>");
    const int verdictEntry = f.Verdict == TSign::Pass      ? msg::kPcPass
                             : f.Verdict == TSign::Warning ? msg::kPcWarning
                                                           : msg::kPcFail;
    html += QStringLiteral("<p><b>%1: %2</b> &nbsp; %3: %4<br>%5: %6 mm, %7 mm; %8°</p>")
                .arg(lang(msg::kPcVerdict), lang(verdictEntry), lang(msg::kPcFindings),
                     QString::fromStdString(preflight::findingsText(f)).toHtmlEscaped(),
                     lang(msg::kPcPlace), QString::number(f.PageXMm, 'f', 1),
                     QString::number(f.PageYMm, 'f', 1), QString::number(f.Angle, 'f', 1));
    return html + QStringLiteral("<p><i>%1</i></p>").arg(lang(msg::kPcEstimateNote));
}

TStatus writeReportPdf(const scan::TScannedSymbol& symbol, const QString& name,
                       const QString& path) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setTitle(QString::fromStdString(symbol.Number));
    QPainter painter;
    if (!painter.begin(&writer))
        return TStatus::failed(path.toStdString(), "cannot be written");
    // 15 mm margins; the crop at most half the page high.
    const double dots = 300 / 25.4, margin = 15 * dots;
    const QRectF page(margin, margin, writer.width() - 2 * margin, writer.height() - 2 * margin);
    double top = page.top();
    const QImage crop = reportCrop(symbol.Figures);
    if (!crop.isNull()) {
        const QSizeF size =
            QSizeF(crop.size()).scaled(page.width(), page.height() / 2, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(page.topLeft(), size), crop);
        top += size.height() + 5 * dots;
    }
    QTextDocument text;
    text.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    text.setHtml(reportHtml(symbol, name));
    text.setTextWidth(page.width() / (writer.logicalDpiX() / 96.0));
    painter.translate(page.left(), top);
    const double scale = writer.logicalDpiX() / 96.0;
    painter.scale(scale, scale);
    text.drawContents(&painter);
    if (!painter.end())
        return TStatus::failed(path.toStdString(), "cannot be written");
    return TStatus{};
}
