// Grade bands and the verdict. Sources: ISO/IEC 15416 (grade bands of the
// scan reflectance profile; a line grade is its lowest parameter grade, the
// symbol's the mean of its lines) and the GS1 General Specifications (X
// from 80 % to 200 % of 0.330 mm for retail scanning, the full bar height
// at the till, quiet zones 11/7, 9/9, 7/7 and 9/7 modules, an add-on 7 (UPC-A
// 9) to 12 modules from the symbol with 5 modules clear after it).
#include "imaging/preflight/figures.h"

#include "symbology/types.h"
#include "symbology/upcean.h"

#include <algorithm>
#include <cmath>

namespace preflight {

TGrade symbolContrastGrade(double percent) {
    return percent >= 70   ? gradeA
           : percent >= 55 ? gradeB
           : percent >= 40 ? gradeC
           : percent >= 20 ? gradeD
                           : gradeF;
}

TGrade modulationGrade(double percent) {
    return percent >= 70   ? gradeA
           : percent >= 60 ? gradeB
           : percent >= 50 ? gradeC
           : percent >= 40 ? gradeD
                           : gradeF;
}

TGrade defectsGrade(double percent) {
    return percent <= 15   ? gradeA
           : percent <= 20 ? gradeB
           : percent <= 25 ? gradeC
           : percent <= 30 ? gradeD
                           : gradeF;
}

TGrade decodabilityGrade(double percent) {
    return percent >= 62   ? gradeA
           : percent >= 50 ? gradeB
           : percent >= 37 ? gradeC
           : percent >= 25 ? gradeD
                           : gradeF;
}

TGrade edgeContrastGrade(double percent) {
    return percent >= 15 ? gradeA : gradeF;
}

char gradeLetter(TGrade grade) {
    return "FDCBA"[std::clamp(int(grade), 0, 4)];
}

namespace {

// Measurement tolerances: a clean symbol must not be flagged for the
// rounding of its own edges. Vector artwork is measured to about 0.01 mm;
// a scan to about a pixel.
double pixelMm(const TFigures& f) {
    return f.Dpi > 0 ? 25.4 / f.Dpi : 0;
}

void add(TFigures& f, const char* code, TSign sign) {
    if (std::find(f.Findings.begin(), f.Findings.end(), code) == f.Findings.end())
        f.Findings.emplace_back(code);
    if (sign == TSign::Fail || (sign == TSign::Warning && f.Verdict == TSign::Pass))
        f.Verdict = sign;
}

// The colours: a 660 nm scanner sees the red channel only. Where the red
// channel fails ISO/IEC 15416's symbol contrast (grade D needs 20 %) or its
// Rmin <= 0.5 Rmax, the symbol fails; where the luminance alone would have
// shown a clear contrast (grade C, 40 %), the colours are the cause.
void judgeContrast(TFigures& f) {
    const bool redFails = f.SymbolContrast < 20 || f.Rmin > 0.5 * f.Rmax;
    if (!redFails)
        return;
    add(f, "low-contrast", TSign::Fail);
    if (f.LumaContrast >= 40)
        add(f, "colour", TSign::Fail);
}

// The add-on (GS1 General Specifications): no nearer to the symbol than
// its right quiet zone (that is the quiet-zone finding), no farther than 12
// modules, so that a scanner joins the two; 5 modules clear after it. A
// quarter module for the edges' own rounding, as for the quiet zones.
void judgeAddOn(TFigures& f) {
    const TAddOnFigures& a = f.AddOn;
    if (!a.Measured)
        return;
    if (a.Gap < f.QuietRightNeeded - 0.25 || a.Gap > kAddOnGapMax + 0.25)
        add(f, "add-on-gap", TSign::Fail);
    if (a.QuietRight < kAddOnQuietRight - 0.25)
        add(f, "add-on-quiet-zone", TSign::Fail);
}

} // namespace

void judge(TFigures& f) {
    f.Findings.clear();
    f.Verdict = TSign::Pass;
    if (!f.Measured)
        return;
    // One pixel over fifty modules, at least half a percentage point.
    const double magTolerance =
        std::max(0.5, f.XMm > 0 ? f.Magnification * pixelMm(f) / (50 * f.XMm) : 0);
    if (f.Magnification < 80 - magTolerance)
        add(f, "magnification-low", TSign::Fail);
    if (f.Magnification > 200 + magTolerance)
        add(f, "magnification-high", TSign::Fail);
    // GS1 allows no truncation at the till; 2 % and two pixels are the
    // measurement's own uncertainty (the magnification's error carries into
    // the nominal height).
    if (f.NominalBarHeightMm > 0 && f.Truncation > 2 + 100 * 2 * pixelMm(f) / f.NominalBarHeightMm)
        add(f, "truncated", TSign::Fail);
    // A quarter module for the edges' own rounding.
    if (f.QuietLeft < f.QuietLeftNeeded - 0.25 || f.QuietRight < f.QuietRightNeeded - 0.25)
        add(f, "quiet-zone", TSign::Fail);
    // Bar gain beyond 0.2 X: the reference decode's margin is 0.5 module, and
    // press gain at that level eats much of it; a warning, as the decodability
    // figure tells whether it already costs the grade.
    if (f.BarGainMm > 0.2 * f.XMm)
        add(f, "bar-gain", TSign::Warning);
    if (f.BarGainMm < -0.2 * f.XMm)
        add(f, "bar-loss", TSign::Warning);
    judgeAddOn(f);
    judgeContrast(f);
    if (f.FailedLines > 0)
        add(f, "not-decodable", TSign::Fail);
}

void judgeNumber(TFigures& f, int type, const std::string& number, bool mismatch) {
    if (mismatch)
        add(f, "number-mismatch", TSign::Fail);
    const int check = upcean::CheckDigit(static_cast<TBarcodeType>(type), number);
    if (check >= 0 && !number.empty() && number.back() - '0' != check)
        add(f, "check-digit", TSign::Fail);
}

std::string findingsText(const TFigures& f) {
    std::string text;
    for (const std::string& code : f.Findings)
        text += (text.empty() ? "" : " ") + code;
    return text;
}

const char* signName(TSign sign) {
    switch (sign) {
    case TSign::Warning:
        return "warning";
    case TSign::Fail:
        return "fail";
    case TSign::Pass:
        break;
    }
    return "pass";
}

} // namespace preflight
