// Reads of several passes merged by place: one symbol a place, the number
// most passes read kept, a place read as two numbers marked.
#include "imaging/scan/places.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using scan::TScannedSymbol;

TScannedSymbol read(const std::string& number, double left, double top, double right,
                    double bottom) {
    TScannedSymbol symbol;
    symbol.Type = btEAN13;
    symbol.Number = number;
    symbol.BarsLeft = left, symbol.BarsTop = top, symbol.BarsRight = right,
    symbol.BarsBottom = bottom;
    symbol.X = static_cast<int>((left + right) / 2),
    symbol.Y = static_cast<int>((top + bottom) / 2);
    return symbol;
}

// Two EAN-13 numbers that both pass the check digit, as a damaged bar can
// turn one into the other.
const std::string kRight = "4006381333931";
const std::string kWrong = "4006381333986";

struct TCase {
    const char* Name;
    std::vector<std::vector<TScannedSymbol>> Passes;
    // Expected: the numbers kept, in order, and their other numbers.
    std::vector<std::string> Numbers;
    std::vector<std::string> Others;
};

std::vector<TCase> cases() {
    const TScannedSymbol upper = read(kWrong, 100, 50, 300, 80);
    const TScannedSymbol lower = read(kRight, 100, 81, 300, 160); // the next rows
    const TScannedSymbol whole = read(kRight, 98, 48, 302, 162);
    const TScannedSymbol turned = read(kRight, 60, 10, 340, 200); // a turned pass's bounding box
    const TScannedSymbol elsewhere = read(kRight, 400, 50, 600, 160);
    return {
        {"FirstPassAloneAgrees", {{whole}}, {kRight}, {""}},
        {"TwoBandsOfOneSymbolTieFirstKept", {{upper, lower}}, {kWrong}, {kRight}},
        {"LaterPassesOutvoteTheMisread", {{upper, lower}, {whole}, {turned}}, {kRight}, {kWrong}},
        {"RetryReadsRightWhereFirstMisread", {{upper}, {whole}, {turned}}, {kRight}, {kWrong}},
        {"OnePassReadingTwiceCountsOnce", {{upper}, {whole, whole}, {upper}}, {kWrong}, {kRight}},
        {"SheetOfIdenticalLabelsOneEach",
         {{whole, elsewhere}, {whole, elsewhere}},
         {kRight, kRight},
         {"", ""}},
        {"LaterPassesAddNoPlace", {{whole}, {elsewhere}}, {kRight}, {""}},
        {"LabelsSideBySideStayApart",
         {{read(kRight, 100, 50, 300, 160), read(kWrong, 310, 50, 510, 160)}},
         {kRight, kWrong},
         {"", ""}},
    };
}

TEST(MergeByPlace, OneSymbolAPlace) {
    for (const TCase& c : cases()) {
        SCOPED_TRACE(c.Name);
        const std::vector<TScannedSymbol> symbols = scan::mergeByPlace(c.Passes);
        ASSERT_EQ(symbols.size(), c.Numbers.size());
        for (size_t i = 0; i < symbols.size(); ++i) {
            EXPECT_EQ(symbols[i].Number, c.Numbers[i]);
            EXPECT_EQ(symbols[i].OtherNumber, c.Others[i]);
        }
        EXPECT_EQ(scan::anyUncertain(symbols),
                  std::any_of(c.Others.begin(), c.Others.end(),
                              [](const std::string& o) { return !o.empty(); }));
    }
}

// The add-on read by one of the reads of the number kept stays with it.
TEST(MergeByPlace, AddOnOfAnyReadOfTheNumberKept) {
    TScannedSymbol withAddOn = read(kRight, 100, 50, 300, 160);
    withAddOn.AddOn = "51299";
    const std::vector<TScannedSymbol> symbols =
        scan::mergeByPlace({{read(kRight, 100, 50, 300, 160)}, {withAddOn}});
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].AddOn, "51299");
}

} // namespace
