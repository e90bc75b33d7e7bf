/*
 * Turns a reflectance profile, one value per pixel along a scan line, into bar edges, a fitted
 * module grid and grades. elementsOf cuts the profile into alternating dark and light elements,
 * matchPattern finds the expected run widths among them, and the edges it returns feed the
 * character checks. gradeLine chains these steps, while fitGrid needs only edges and runs. Edge i
 * of a match is the left edge of run i, so runs, edges and character starts must describe the same
 * symbol. The functions share no state.
 */
#include "imaging/preflight/profile.h"

#include "imaging/preflight/figures.h"
#include "symbology/types.h"
#include "symbology/upcean.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace preflight {

// Only widths are kept, not colours: "1011" gives 1, 1, 2. matchPattern tries runs only from a
// dark element, so the string has to begin with a bar.
std::vector<int> runWidths(const std::string& modules) {
    std::vector<int> runs;
    for (size_t i = 0; i < modules.size();) {
        size_t end = i;
        while (end < modules.size() && modules[end] == modules[i])
            ++end;
        runs.push_back(static_cast<int>(end - i));
        i = end;
    }
    return runs;
}

// With threshold 0.5 and hysteresis 0.05 a bar ends only above 0.55 and a space only below 0.45,
// so noise in between does not split an element. The elements alternate in colour and cover the
// profile without gaps.
std::vector<TElement> elementsOf(const std::vector<double>& profile, double threshold,
                                 double hysteresis) {
    std::vector<TElement> elements;
    if (profile.empty())
        return elements;
    TElement current{profile[0] < threshold, 0, 0, profile[0], 0};
    for (int i = 1; i < static_cast<int>(profile.size()); ++i) {
        const double value = profile[static_cast<size_t>(i)];
        const bool turns =
            current.Dark ? value > threshold + hysteresis : value < threshold - hysteresis;
        if (turns) {
            current.Last = i - 1;
            elements.push_back(current);
            current = TElement{!current.Dark, i, i, value, i};
            continue;
        }
        // The first of several equal extremes is kept. Its position matters as well as its value,
        // because edgesOf searches for an edge from one extreme to the next.
        if (current.Dark ? value < current.Extreme : value > current.Extreme)
            current.Extreme = value, current.ExtremeAt = i;
    }
    // No turn closes the final element, so it ends with the profile.
    current.Last = static_cast<int>(profile.size()) - 1;
    elements.push_back(current);
    return elements;
}

// The crossing nearest to near wins, and near itself comes back when there is none. Values 0.8 and
// 0.2 at pixels 4 and 5 cross level 0.5 at 4 + 0.5 + 0.3 / 0.6 = 5.0.
double crossing(const std::vector<double>& profile, int from, int to, double level, double near) {
    double best = near, bestDistance = std::numeric_limits<double>::max();
    for (int i = std::max(from, 0); i < to && i + 1 < static_cast<int>(profile.size()); ++i) {
        const double a = profile[static_cast<size_t>(i)] - level;
        const double b = profile[static_cast<size_t>(i) + 1] - level;
        // A pixel exactly on the level counts as a crossing even without a change of sign; the a
        // == b test below then avoids dividing zero by zero.
        if ((a < 0) == (b < 0) && a != 0)
            continue;
        // Pixel i's value stands for its centre, i + 0.5.
        const double at = i + 0.5 + (a == b ? 0.0 : a / (a - b));
        if (std::abs(at - near) < bestDistance)
            best = at, bestDistance = std::abs(at - near);
    }
    return best;
}

namespace {

// The edge between each element and the next, at half the contrast of the
// two: blur lowers narrow elements' extremes, and an edge at the global
// threshold would then move into them.
std::vector<double> edgesOf(const std::vector<double>& profile,
                            const std::vector<TElement>& elements) {
    // edges[k] separates elements k and k + 1, so element k starts at edges[k - 1]. The index
    // arithmetic in matchError and matchPattern depends on this.
    std::vector<double> edges;
    for (size_t k = 0; k + 1 < elements.size(); ++k) {
        const TElement& a = elements[k];
        const TElement& b = elements[k + 1];
        edges.push_back(
            crossing(profile, a.ExtremeAt, b.ExtremeAt, (a.Extreme + b.Extreme) / 2, b.First));
    }
    return edges;
}

// Mean deviation in modules of the element pairs' widths from runs,
// starting at edge index first - 1; a large value where they do not fit.
// A bar and its neighbouring space together keep their width however much
// ink spread, so the pairs match printed bar gain and loss too.
double matchError(const std::vector<double>& edges, size_t first, const std::vector<int>& runs,
                  bool reversed, int modules) {
    const size_t n = runs.size();
    // The module size comes from the candidate's own total width, so the match needs no known
    // scale.
    const double module = (edges[first + n - 1] - edges[first - 1]) / modules;
    if (module <= 0)
        return std::numeric_limits<double>::max();
    double error = 0;
    for (size_t j = 0; j + 1 < n; ++j) {
        const double pair = edges[first + j + 1] - edges[first + j - 1];
        // Read backwards, pair j meets the runs counted from the far end: with 59 runs, pair 0 is
        // compared with runs 57 and 58.
        const size_t r = reversed ? n - 2 - j : j;
        error += std::abs(pair / module - (runs[r] + runs[r + 1]));
    }
    return error / static_cast<double>(n - 1);
}

} // namespace

TMatch matchPattern(const std::vector<double>& profile, const std::vector<TElement>& elements,
                    const std::vector<int>& runs) {
    TMatch match;
    const size_t n = runs.size();
    // The pattern needs a light element on both sides to have its outer edges, so 59 runs take at
    // least 61 elements.
    if (n == 0 || elements.size() < n + 2)
        return match;
    int modules = 0;
    for (int run : runs)
        modules += run;
    const std::vector<double> edges = edgesOf(profile, elements);
    constexpr double kMaxError = 0.3; // modules, on average
    double bestError = kMaxError;
    for (size_t first = 1; first + n < elements.size(); ++first) {
        if (!elements[first].Dark)
            continue;
        for (const bool reversed : {false, true}) {
            const double error = matchError(edges, first, runs, reversed, modules);
            // The strict comparison lets the earlier position, and forward before reversed, win a
            // tie.
            if (error < bestError) {
                bestError = error;
                match.Found = true;
                match.Reversed = reversed;
                match.FirstBar = static_cast<int>(first);
            }
        }
    }
    // n runs have n + 1 edges, from the left edge of the first bar to the right edge of the last.
    if (match.Found)
        match.Edges.assign(edges.begin() + match.FirstBar - 1,
                           edges.begin() + match.FirstBar + static_cast<long>(n));
    return match;
}

// Least squares fit of origin a, module size X and bar gain g, returned in that order. Edges -0.5,
// 10.5 and 19.5 with runs 1, 1 give a = 0, X = 10, g = 1.
TGridFit fitGrid(const std::vector<double>& edges, const std::vector<int>& runs) {
    // Normal equations of e = a + X m + g s / 2 over every edge.
    std::array<std::array<double, 4>, 3> m{};
    double position = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        // Even edges open a bar and gain moves them left; odd edges close it and move right, each
        // by half the gain.
        const double sign = i % 2 == 0 ? -0.5 : 0.5;
        const std::array<double, 3> row = {1.0, position, sign};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += row[r] * row[c];
            m[r][3] += row[r] * edges[i];
        }
        // The last edge has no run after it.
        if (i < runs.size())
            position += runs[i];
    }
    for (int p = 0; p < 3; ++p) { // Gauss-Jordan; the matrix is positive definite
        const double pivot = m[p][p];
        if (std::abs(pivot) < 1e-12)
            return {};
        // The pivot was copied beforehand because the first step overwrites m[p][p].
        for (int c = p; c < 4; ++c)
            m[p][c] /= pivot;
        // Columns go from right to left so that the factor m[r][p] is cleared last, after its
        // final use.
        for (int r = 0; r < 3; ++r)
            if (r != p)
                for (int c = 3; c >= p; --c)
                    m[r][c] -= m[r][p] * m[p][c];
    }
    return {m[0][3], m[1][3], m[2][3]};
}

// Gives the run index of each character's first element, at four runs a character. For EAN-13 the
// guard takes runs 0 to 2, six characters 3 to 26 and the centre pattern 27 to 31, so the right
// half starts at 32. Other types give an empty list.
std::vector<int> characterStarts(int type) {
    std::vector<int> starts;
    const auto half = [&starts](int first, int count) {
        for (int i = 0; i < count; ++i)
            starts.push_back(first + 4 * i);
    };
    switch (type) {
    case btEAN13:
    case btUPCA:
        half(3, 6), half(32, 6);
        break;
    case btEAN8:
        half(3, 4), half(24, 4);
        break;
    case btUPCE:
        half(3, 6);
        break;
    default:
        break;
    }
    return starts;
}

namespace {

// Element reflectance non-uniformity: how deep the deepest valley inside a
// space (or the highest peak inside a bar) lies below (above) the profile
// on both sides of it.
double nonUniformity(const std::vector<double>& p, int first, int last, bool dark) {
    // Negating a bar's values turns its peaks into valleys, so one search serves both colours.
    const auto value = [&](int i) { return dark ? -p[size_t(i)] : p[size_t(i)]; };
    std::vector<double> fromLeft(size_t(last - first + 1));
    double high = -1e9;
    for (int i = first; i <= last; ++i)
        fromLeft[size_t(i - first)] = high = std::max(high, value(i));
    double deepest = 0, fromRight = -1e9;
    for (int i = last; i >= first; --i) {
        fromRight = std::max(fromRight, value(i));
        // The lower of the two side maxima limits the depth: 0.9, 0.7, 0.8 in a space gives 0.8 -
        // 0.7 = 0.1. A steady slope gives 0, so blurred element ends do not count.
        deepest = std::max(deepest, std::min(fromLeft[size_t(i - first)], fromRight) - value(i));
    }
    return deepest;
}

// The T1/T2 edge-to-similar-edge widths of each 7-module character pattern
// of the three number sets, with its dark module count.
struct TCharClass {
    int T1, T2, Bars;
    bool StartsDark;
};

TCharClass classOf(int bits) {
    // Bit 6 is the leftmost module. 0001101 has widths 3, 2, 1, 1, hence T1 = 5, T2 = 3 and three
    // dark modules.
    std::array<int, 4> widths{};
    int element = 0, bars = 0;
    for (int i = 6; i >= 0; --i) {
        const bool dark = (bits >> i) & 1;
        bars += dark;
        if (i < 6 && dark != (((bits >> (i + 1)) & 1) != 0))
            ++element;
        if (element < 4)
            ++widths[size_t(element)];
    }
    return {widths[0] + widths[1], widths[1] + widths[2], bars, ((bits >> 6) & 1) != 0};
}

// Decodability of one character (1 perfect, 0 at a decision threshold),
// or -1 where the reference decode gives another character.
double characterDecodability(const std::vector<double>& edges, int start,
                             const std::vector<int>& runs) {
    const auto width = [&](int k) {
        return edges[size_t(start + k + 1)] - edges[size_t(start + k)];
    };
    // Scaling by the character's own width to 7 modules keeps a local change of scale out of the
    // result.
    const double s = width(0) + width(1) + width(2) + width(3);
    const double t1 = (width(0) + width(1)) * 7 / s, t2 = (width(1) + width(2)) * 7 / s;
    const int e1 = runs[size_t(start)] + runs[size_t(start) + 1];
    const int e2 = runs[size_t(start) + 1] + runs[size_t(start) + 2];
    if (std::lround(t1) != e1 || std::lround(t2) != e2)
        return -1;
    // Deviations of 0.1 and 0.2 modules leave min(0.4, 0.3) / 0.5 = 0.6.
    double v = std::min(0.5 - std::abs(t1 - e1), 0.5 - std::abs(t2 - e2)) / 0.5;
    // Characters 1/7 and 2/8 share T1 and T2; their bar widths tell them apart.
    const bool startsDark = start % 2 == 0; // elements alternate from a bar
    const int expectedBars = startsDark ? runs[size_t(start)] + runs[size_t(start) + 2]
                                        : runs[size_t(start) + 1] + runs[size_t(start) + 3];
    const double bars = (startsDark ? width(0) + width(2) : width(1) + width(3)) * 7 / s;
    for (const auto& set : upcean::SetPatterns)
        for (const std::uint8_t bits : set) {
            const TCharClass other = classOf(bits);
            if (other.StartsDark != startsDark || other.T1 != e1 || other.T2 != e2 ||
                other.Bars == expectedBars)
                continue;
            // The decision threshold lies midway between both bar totals. With 3 expected and 5
            // for the other character, half is 1, and a measured 3.4 leaves a margin of 0.6.
            const double half = std::abs(other.Bars - expectedBars) / 2.0;
            const double margin = half - std::abs(bars - expectedBars);
            if (margin <= 0)
                return -1;
            v = std::min(v, margin / half);
        }
    return v;
}

int lineGrade(const TLineGrade& g) {
    // The worst parameter decides the grade. The figures are fractions, and the grade functions
    // are given percentages.
    int grade = std::min(
        {int(symbolContrastGrade(g.SymbolContrast * 100)), int(modulationGrade(g.Modulation * 100)),
         int(defectsGrade(g.Defects * 100)), int(edgeContrastGrade(g.MinEdgeContrast * 100))});
    if (g.Rmin > 0.5 * g.Rmax || !g.Decoded)
        grade = gradeF;
    return std::min(grade, int(decodabilityGrade(g.Decodability * 100)));
}

} // namespace

TLineGrade gradeLine(const std::vector<double>& profile, const std::vector<int>& runs,
                     const std::vector<int>& charStarts) {
    TLineGrade g;
    if (profile.empty())
        return g;
    const auto [low, high] = std::minmax_element(profile.begin(), profile.end());
    g.Rmin = *low, g.Rmax = *high, g.SymbolContrast = g.Rmax - g.Rmin;
    const double threshold = g.Rmin + g.SymbolContrast / 2;
    const std::vector<TElement> elements = elementsOf(profile, threshold, 0.05 * g.SymbolContrast);
    const TMatch match = matchPattern(profile, elements, runs);
    // A reversed match is turned down because charStarts count runs from the symbol's left end.
    if (!match.Found || match.Reversed || g.SymbolContrast < 0.02)
        return g; // nothing decoded: edge contrast, modulation and decodability stay 0
    // The range takes in the light element on each side, so the quiet zones count towards edge
    // contrast and defects. matchPattern guarantees that both exist.
    const int first = match.FirstBar - 1, last = match.FirstBar + int(runs.size());
    g.MinEdgeContrast = 1;
    double worstNonUniformity = 0;
    for (int k = first; k <= last; ++k) {
        const TElement& e = elements[size_t(k)];
        if (k < last)
            g.MinEdgeContrast =
                std::min(g.MinEdgeContrast, std::abs(elements[size_t(k) + 1].Extreme - e.Extreme));
        worstNonUniformity =
            std::max(worstNonUniformity, nonUniformity(profile, e.First, e.Last, e.Dark));
    }
    g.Modulation = g.MinEdgeContrast / g.SymbolContrast;
    g.Defects = worstNonUniformity / g.SymbolContrast;
    g.Decoded = true;
    g.Decodability = 1;
    // One character that reads differently makes the whole line undecoded, which lineGrade turns
    // into an F.
    for (const int start : charStarts) {
        const double v = characterDecodability(match.Edges, start, runs);
        if (v < 0)
            g.Decoded = false;
        g.Decodability = std::min(g.Decodability, std::max(v, 0.0));
    }
    if (!g.Decoded)
        g.Decodability = 0;
    // This has to come last, since lineGrade reads the fields filled in above.
    g.Grade = lineGrade(g);
    return g;
}

} // namespace preflight
