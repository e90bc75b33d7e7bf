// One scan line across a symbol: its elements, its edges, the fit of the
// edges to the module grid and the ISO/IEC 15416 scan reflectance profile
// parameters. Profiles are reflectances from 0 to 1, one value a pixel.
#pragma once

#include <string>
#include <vector>

namespace preflight {

// The widths of a module string's elements in modules, first a bar:
// "1010011" gives 1, 1, 1, 2, 2.
std::vector<int> runWidths(const std::string& modules);

// A run of pixels on one side of the threshold.
struct TElement {
    bool Dark = false;
    int First = 0, Last = 0; // pixels
    double Extreme = 0;      // lowest reflectance of a bar, highest of a space
    int ExtremeAt = 0;
};

// The elements of a profile split at threshold, with hysteresis on either
// side so that noise around the threshold starts no element.
std::vector<TElement> elementsOf(const std::vector<double>& profile, double threshold,
                                 double hysteresis);

// Where the profile crosses level between pixels from and to (sub-pixel,
// linear between pixel centres), nearest to near; near when it does not.
double crossing(const std::vector<double>& profile, int from, int to, double level, double near);

// The symbol's pattern found among the elements.
struct TMatch {
    bool Found = false;
    bool Reversed = false;     // the pattern reads right to left
    int FirstBar = 0;          // element index of the first bar (left on the line)
    std::vector<double> Edges; // every edge of the symbol left to right, sub-pixel
};

// Finds runs (widths in modules, starting and ending with a bar) among the
// elements, forwards and backwards, edges placed half-way between the
// extremes of neighbouring elements (each edge at its own contrast).
TMatch matchPattern(const std::vector<double>& profile, const std::vector<TElement>& elements,
                    const std::vector<int>& runs);

// The module grid fitted to the edges by least squares: the edge between
// element k and k+1 lies at Origin + Module * (modules before it) -+ Gain / 2
// (minus where a bar begins, plus where it ends).
struct TGridFit {
    double Origin = 0, Module = 0, Gain = 0; // pixels
};
TGridFit fitGrid(const std::vector<double>& edges, const std::vector<int>& runs);

// The ISO/IEC 15416 parameters of one scan line.
struct TLineGrade {
    double Rmin = 0, Rmax = 0, SymbolContrast = 0, MinEdgeContrast = 0, Modulation = 0, Defects = 0,
           Decodability = 0; // fractions
    bool Decoded = false;    // the reference decode gives the expected pattern
    int Grade = 0;           // the lowest parameter grade, 0 (F) to 4 (A)
};

// Grades one profile that runs from inside the left quiet zone to inside
// the right one; runs is the expected pattern, charStarts the element index
// (within runs) of each symbol character of 7 modules.
TLineGrade gradeLine(const std::vector<double>& profile, const std::vector<int>& runs,
                     const std::vector<int>& charStarts);

// The element index of each 7-module symbol character in a pattern of type.
std::vector<int> characterStarts(int type);

} // namespace preflight
