#include "symbology/addon.h"

#include "symbology/upcean.h"

#include <algorithm>

namespace addon {

namespace {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool setsRowHolds(std::string_view sets, std::size_t length) {
    return sets.size() == length && std::all_of(sets.begin(), sets.end(), [](char letter) {
               return letter == 'A' || letter == 'B';
           });
}

// EAN-2: the four rows are the four ways to choose A or B for two digits.
constexpr bool ean2ParityHolds() {
    for (std::size_t i = 0; i < kEan2Parity.size(); ++i) {
        if (!setsRowHolds(kEan2Parity[i], 2))
            return false;
        // Row i is i written in two binary digits, B for 1.
        if ((kEan2Parity[i][0] == 'B') != ((i & 2) != 0) ||
            (kEan2Parity[i][1] == 'B') != ((i & 1) != 0))
            return false;
    }
    return true;
}
static_assert(ean2ParityHolds(), "EAN-2 sets are the value mod 4 in binary, B for 1");

// EAN-5: each row is the UPC-E row of the same digit without its first
// letter (always B there), so the rows are distinct and hold two B each.
constexpr bool ean5ParityHolds() {
    for (std::size_t digit = 0; digit < kEan5Parity.size(); ++digit) {
        const std::string_view sets = kEan5Parity[digit];
        if (!setsRowHolds(sets, 5) || std::count(sets.begin(), sets.end(), 'B') != 2)
            return false;
        for (std::size_t k = 0; k < 5; ++k) {
            const bool upcEB = (upcean::UpcEParity[digit] & (0x10u >> k)) != 0;
            if ((sets[k] == 'B') != upcEB)
                return false;
        }
        for (std::size_t other = 0; other < digit; ++other) {
            if (kEan5Parity[other] == sets)
                return false;
        }
    }
    return true;
}
static_assert(ean5ParityHolds(),
              "EAN-5 sets are the UPC-E sets less their first letter: ten rows with two B");

static_assert(kEan2Modules == static_cast<int>(kAddOnGuard.size() + kDelineator.size()) +
                                  2 * upcean::kPatternModules);
static_assert(kEan5Modules == static_cast<int>(kAddOnGuard.size() + 4 * kDelineator.size()) +
                                  5 * upcean::kPatternModules);
static_assert(kAddOnGuard.front() == '1' && kDelineator.front() == '0',
              "the guard begins dark, the delineator light after a digit's dark end");

} // namespace

bool isAddOn(std::string_view text) {
    return (text.size() == 2 || text.size() == 5) && std::all_of(text.begin(), text.end(), isDigit);
}

int moduleCount(std::size_t digits) {
    return digits == 2 ? kEan2Modules : digits == 5 ? kEan5Modules : 0;
}

int ean5CheckValue(std::string_view AddOn) {
    int sum = 0;
    for (std::size_t i = 0; i < AddOn.size() && i < 5; ++i)
        sum += (i % 2 == 0 ? 3 : 9) * (AddOn[i] - '0');
    return sum % 10;
}

std::string_view setsOf(std::string_view AddOn) {
    if (!isAddOn(AddOn))
        return {};
    if (AddOn.size() == 2)
        return kEan2Parity[static_cast<std::size_t>(((AddOn[0] - '0') * 10 + (AddOn[1] - '0')) %
                                                    4)];
    return kEan5Parity[static_cast<std::size_t>(ean5CheckValue(AddOn))];
}

int encodeAddOn(std::string_view AddOn, TModuleText& out) {
    const std::string_view sets = setsOf(AddOn);
    if (sets.empty())
        return 0;
    std::size_t at = 0;
    const auto emit = [&](std::string_view modules) {
        for (const char m : modules)
            out[at++] = m;
    };
    emit(kAddOnGuard);
    for (std::size_t k = 0; k < AddOn.size(); ++k) {
        if (k > 0)
            emit(kDelineator);
        const upcean::TNumberSet set = sets[k] == 'B' ? upcean::setB : upcean::setA;
        unsigned pattern = upcean::SetPatterns[static_cast<std::size_t>(set)]
                                              [static_cast<std::size_t>(AddOn[k] - '0')];
        for (int i = 0; i < upcean::kPatternModules; ++i, pattern <<= 1)
            out[at++] = (pattern & 0x40) ? '1' : '0';
    }
    return static_cast<int>(at);
}

std::string moduleString(std::string_view AddOn) {
    TModuleText modules;
    const int count = encodeAddOn(AddOn, modules);
    return std::string(modules.data(), static_cast<std::size_t>(count));
}

TNumberParts splitAddOn(std::string_view input) {
    TNumberParts parts{input, {}, TAddOnSyntax::None};
    // The last space or "+", looked for in a plain loop: find_last_of asks
    // memchr once per character, and a batch run splits every number.
    std::size_t separator = input.size();
    while (separator > 0 && input[separator - 1] != ' ' && input[separator - 1] != '+')
        --separator;
    if (separator <= 1)
        return parts;
    --separator;
    const std::string_view tail = input.substr(separator + 1);
    if (tail.empty() || !std::all_of(tail.begin(), tail.end(), isDigit))
        return parts;
    parts.Main = input.substr(0, separator);
    parts.AddOn = tail;
    parts.Syntax = isAddOn(tail) ? TAddOnSyntax::AddOn : TAddOnSyntax::WrongLength;
    return parts;
}

void drawAddOn(std::string_view AddOn, TImage& Image, int ModuleWidth, int BarHeight, int x) {
    TModuleText modules;
    const int count = encodeAddOn(AddOn, modules);
    if (count == 0)
        return;
    TCanvas& canvas = Image.canvas();
    // The digits stand above the add-on in one text cell, the bars below it.
    const int top = kFontCellHeight;
    const int bottom = BarHeight + 10;
    // Dark modules are filled solid at any module width; the brush is white
    // again afterwards for the text cells.
    canvas.BrushColor = clBlack;
    for (int i = 0; i < count; ++i) {
        if (modules[static_cast<std::size_t>(i)] == '1')
            canvas.fillRect({x + i * ModuleWidth, top, x + (i + 1) * ModuleWidth, bottom});
    }
    canvas.BrushColor = clWhite;
    // Each digit over its seven modules: the guard, then one digit and one
    // delineator after another. The glyph is one column narrower than the
    // advance.
    const int digitWidth = upcean::kPatternModules * ModuleWidth;
    const int step = (upcean::kPatternModules + static_cast<int>(kDelineator.size())) * ModuleWidth;
    const int first = x + static_cast<int>(kAddOnGuard.size()) * ModuleWidth +
                      (digitWidth - (kFontAdvance - 1)) / 2;
    for (std::size_t k = 0; k < AddOn.size(); ++k)
        canvas.textOut(first + static_cast<int>(k) * step, 0, AddOn.substr(k, 1));
}

} // namespace addon
