// What the print check measures on one symbol found in artwork or a scan,
// and the verdict drawn from it. Plain data: it crosses from the reading
// code to the window, zintarra-check and the report writer.
#pragma once

#include <string>
#include <vector>

namespace preflight {

// The sign shown beside a figure and the verdict of a symbol.
enum class TSign { Pass, Warning, Fail };

// The grade bands of ISO/IEC 15416: A = 4 down to F = 0.
enum TGrade : int { gradeF = 0, gradeD = 1, gradeC = 2, gradeB = 3, gradeA = 4 };

// Where the figures were drawn on the report's crop, in its pixels: the
// symbol upright, the bars from BarsLeft to BarsRight and BarTop to
// BarBottom, the clear space measured on either side.
struct TOverlay {
    double BarsLeft = 0, BarsRight = 0, BarTop = 0, BarBottom = 0;
    double QuietLeft = 0, QuietRight = 0;       // pixels of clear space measured
    double RequiredLeft = 0, RequiredRight = 0; // pixels the quiet zones need
    double ModulePixels = 0;
    // The add-on's bars, and the pixels of clear space measured after it
    // and needed there; all 0 without a measured add-on.
    double AddOnLeft = 0, AddOnRight = 0, AddOnTop = 0, AddOnBottom = 0;
    double AddOnQuietRight = 0, AddOnRequiredRight = 0;
};

// The EAN-2 or EAN-5 add-on beside a symbol, measured along its own scan
// lines. GS1 General Specifications: from the main symbol's right quiet
// zone (7 modules, UPC-A 9) up to 12 modules from it, 5 modules clear after
// it.
struct TAddOnFigures {
    bool Measured = false; // its bars were found beside the symbol, showing Digits
    std::string Digits;    // the add-on's digits as read
    int ScanLines = 0;     // scan lines measured across its bars
    int MatchedLines = 0;  // of those, lines that show its pattern
    double XMm = 0;
    double BarHeightMm = 0;
    double Gap = 0;        // modules clear between the symbol and the add-on, capped
    double QuietRight = 0; // modules clear after the add-on, capped
};

// GS1's figures for an add-on, in modules.
inline constexpr int kAddOnGapMax = 12;
inline constexpr int kAddOnQuietRight = 5;

struct TFigures {
    bool Measured = false; // false: Problem says why nothing was measured
    std::string Problem;   // "no-resolution", "no-pattern"
    double Dpi = 0;        // resolution the figures were measured at
    bool Vector = false;   // re-rendered from vector artwork
    int ScanLines = 0;     // scan lines measured
    int FailedLines = 0;   // of those, lines the reference decode failed on
    // Geometry (GS1 General Specifications).
    double XMm = 0;
    double Magnification = 0;             // percent of 0.330 mm
    double BarHeightMm = 0;               // normal bars of the main symbol
    double NominalBarHeightMm = 0;        // at the measured magnification
    double Truncation = 0;                // percent of the nominal height missing, >= 0
    double QuietLeft = 0, QuietRight = 0; // modules of clear space, capped at the look distance
    int QuietLeftNeeded = 0, QuietRightNeeded = 0;
    double BarGainMm = 0; // mean widening of the bars, negative for loss
    // Scan reflectance profile estimates (ISO/IEC 15416), in percent, from
    // the red channel; LumaContrast is the symbol contrast of the luminance.
    double Rmin = 0, Rmax = 0;
    double SymbolContrast = 0, MinEdgeContrast = 0, Modulation = 0, Defects = 0, Decodability = 0;
    double LumaContrast = 0;
    double Grade = 0; // overall grade estimate, 0 (F) to 4 (A), mean of the lines
    // Where the symbol is: the top left corner of its bars on the page in mm,
    // and how far it is turned clockwise from upright, in degrees.
    double PageXMm = 0, PageYMm = 0, Angle = 0;
    // The add-on, where the symbol has one (Digits empty otherwise).
    TAddOnFigures AddOn;
    // Finding codes ("truncated", "quiet-zone", ...) and the verdict.
    std::vector<std::string> Findings;
    TSign Verdict = TSign::Pass;
    // The symbol upright as PNG bytes, for the report, with its overlay.
    std::string CropPng;
    TOverlay Overlay;
};

// ISO/IEC 15416 grade bands.
TGrade symbolContrastGrade(double percent); // A >= 70, B >= 55, C >= 40, D >= 20
TGrade modulationGrade(double percent);     // A >= 70, B >= 60, C >= 50, D >= 40
TGrade defectsGrade(double percent);        // A <= 15, B <= 20, C <= 25, D <= 30
TGrade decodabilityGrade(double percent);   // A >= 62, B >= 50, C >= 37, D >= 25
TGrade edgeContrastGrade(double percent);   // A >= 15, else F
char gradeLetter(TGrade grade);             // 'A', 'B', 'C', 'D', 'F'

// The findings and verdict of measured figures (GS1 General Specifications
// for the geometry, ISO/IEC 15416 for the profile); kept in Findings/Verdict.
void judge(TFigures& figures);
// Adds number-mismatch when the number read is not the one expected, and
// check-digit when the number's check digit is wrong; updates the verdict.
void judgeNumber(TFigures& figures, int type, const std::string& number, bool mismatch);
// The findings as one text, separated by spaces.
std::string findingsText(const TFigures& figures);
// "pass", "warning", "fail".
const char* signName(TSign sign);

} // namespace preflight
