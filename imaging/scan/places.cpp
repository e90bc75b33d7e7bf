#include "imaging/scan/places.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace scan {

namespace {

// Pixels by which two boxes of bars may miss each other and still be one
// place: the line between the rows of a symbol that read one number and the
// rows that read another.
constexpr double kTouching = 2;

double overlap(double aLow, double aHigh, double bLow, double bHigh) {
    return std::min(aHigh, bHigh) - std::max(aLow, bLow);
}

// The boxes overlap, or touch along at least half of the shorter one's side:
// two bands of one symbol's bars. Labels side by side keep their quiet zones
// between them, far more than kTouching.
bool samePlace(const TScannedSymbol& a, const TScannedSymbol& b) {
    const double across = overlap(a.BarsLeft, a.BarsRight, b.BarsLeft, b.BarsRight);
    const double along = overlap(a.BarsTop, a.BarsBottom, b.BarsTop, b.BarsBottom);
    if (across < -kTouching || along < -kTouching)
        return false;
    const double width = std::min(a.BarsRight - a.BarsLeft, b.BarsRight - b.BarsLeft);
    const double height = std::min(a.BarsBottom - a.BarsTop, b.BarsBottom - b.BarsTop);
    return (across > 0 && along > 0) || across >= width / 2 || along >= height / 2;
}

// One number read at a place, with the passes that read it.
struct TCandidate {
    TScannedSymbol Symbol; // its first read
    std::vector<std::size_t> Passes;
};

struct TPlace {
    std::vector<TScannedSymbol> Reads; // every read that lies here
    std::vector<TCandidate> Candidates;
    // The box of the first pass's reads here: the whole symbol where its
    // rows read two numbers.
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

void vote(TPlace& place, const TScannedSymbol& read, std::size_t pass) {
    place.Reads.push_back(read);
    for (TCandidate& candidate : place.Candidates)
        if (candidate.Symbol.Type == read.Type && candidate.Symbol.Number == read.Number) {
            if (std::find(candidate.Passes.begin(), candidate.Passes.end(), pass) ==
                candidate.Passes.end())
                candidate.Passes.push_back(pass);
            if (candidate.Symbol.AddOn.empty())
                candidate.Symbol.AddOn = read.AddOn;
            return;
        }
    place.Candidates.push_back({read, {pass}});
}

TPlace* placeOf(std::vector<TPlace>& places, const TScannedSymbol& read) {
    for (TPlace& place : places)
        for (const TScannedSymbol& before : place.Reads)
            if (samePlace(before, read))
                return &place;
    return nullptr;
}

void widen(TPlace& place, const TScannedSymbol& read) {
    place.Left = std::min(place.Left, read.BarsLeft);
    place.Top = std::min(place.Top, read.BarsTop);
    place.Right = std::max(place.Right, read.BarsRight);
    place.Bottom = std::max(place.Bottom, read.BarsBottom);
}

// The candidate most passes read; the first read on a tie. The runner-up
// becomes its OtherNumber.
TScannedSymbol chosen(TPlace& place) {
    std::stable_sort(
        place.Candidates.begin(), place.Candidates.end(),
        [](const TCandidate& a, const TCandidate& b) { return a.Passes.size() > b.Passes.size(); });
    TScannedSymbol symbol = place.Candidates.front().Symbol;
    symbol.BarsLeft = place.Left, symbol.BarsTop = place.Top;
    symbol.BarsRight = place.Right, symbol.BarsBottom = place.Bottom;
    symbol.X = static_cast<int>(std::lround((place.Left + place.Right) / 2));
    symbol.Y = static_cast<int>(std::lround((place.Top + place.Bottom) / 2));
    symbol.OtherNumber =
        place.Candidates.size() > 1 ? place.Candidates[1].Symbol.Number : std::string();
    return symbol;
}

} // namespace

std::vector<TScannedSymbol> mergeByPlace(const std::vector<std::vector<TScannedSymbol>>& passes) {
    std::vector<TPlace> places;
    for (std::size_t pass = 0; pass < passes.size(); ++pass)
        for (const TScannedSymbol& read : passes[pass]) {
            TPlace* place = placeOf(places, read);
            if (!place && pass == 0) {
                places.push_back(
                    {{}, {}, read.BarsLeft, read.BarsTop, read.BarsRight, read.BarsBottom});
                place = &places.back();
            }
            if (place)
                vote(*place, read, pass);
            if (place && pass == 0)
                widen(*place, read);
        }
    std::vector<TScannedSymbol> symbols;
    symbols.reserve(places.size());
    for (TPlace& place : places)
        symbols.push_back(chosen(place));
    return symbols;
}

bool anyUncertain(const std::vector<TScannedSymbol>& symbols) {
    return std::any_of(symbols.begin(), symbols.end(),
                       [](const TScannedSymbol& s) { return !s.OtherNumber.empty(); });
}

} // namespace scan
