#include "symbology/upcean.h"

#include "symbology/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

namespace upcean {

namespace {

constexpr int darkModules(std::uint8_t pattern) {
    return std::popcount(static_cast<unsigned>(pattern));
}

// Number of runs of equal modules in a 7-module pattern.
constexpr int runs(std::uint8_t pattern) {
    int count = 1;
    for (int bit = kPatternModules - 1; bit > 0; --bit)
        count += ((pattern >> bit) & 1) != ((pattern >> (bit - 1)) & 1);
    return count;
}

constexpr std::uint8_t reversed(std::uint8_t pattern) {
    std::uint8_t out = 0;
    for (int bit = 0; bit < kPatternModules; ++bit)
        out = static_cast<std::uint8_t>((out << 1) | ((pattern >> bit) & 1));
    return out;
}

constexpr bool setPatternsHold() {
    std::array<bool, 128> seen{};
    for (std::size_t digit = 0; digit < 10; ++digit) {
        const std::uint8_t a = SetPatterns[setA][digit];
        const std::uint8_t b = SetPatterns[setB][digit];
        const std::uint8_t c = SetPatterns[setC][digit];
        if (c != (~a & 0x7F) || b != reversed(c))
            return false;
        for (const std::uint8_t p : {a, b, c}) {
            // Two dark and two light runs, seven modules, no pattern twice.
            if (p > 0x7F || runs(p) != 4 || seen[p])
                return false;
            seen[p] = true;
        }
        if ((a & 0x40) || !(a & 1) || (b & 0x40) || !(b & 1) || !(c & 0x40) || (c & 1))
            return false;
        if (darkModules(a) % 2 != 1 || darkModules(b) % 2 != 0 || darkModules(c) % 2 != 0)
            return false;
    }
    return true;
}
static_assert(setPatternsHold(),
              "set C is set A inverted, set B is set C reversed, A odd, B and C even");

constexpr bool firstDigitParityHolds() {
    if (FirstDigitParity.size() != 60)
        return false;
    for (int row = 0; row < 10; ++row) {
        const std::string_view sets = FirstDigitParity.substr(static_cast<std::size_t>(6 * row), 6);
        const auto bs = std::count(sets.begin(), sets.end(), 'B');
        const auto as = std::count(sets.begin(), sets.end(), 'A');
        if (as + bs != 6 || sets[0] != 'A' || bs != (row == 0 ? 0 : 3))
            return false;
        for (int other = 0; other < row; ++other) {
            if (FirstDigitParity.substr(static_cast<std::size_t>(6 * other), 6) == sets)
                return false;
        }
    }
    return true;
}
static_assert(firstDigitParityHolds(),
              "ten distinct rows of six sets, each beginning with A; three B except row 0");

constexpr bool upcEParityHolds() {
    for (std::size_t i = 0; i < UpcEParity.size(); ++i) {
        if (std::popcount(static_cast<unsigned>(UpcEParity[i])) != 3 || UpcEParity[i] > 0x3F)
            return false;
        if (!(UpcEParity[i] & 0x20))
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (UpcEParity[j] == UpcEParity[i])
                return false;
        }
    }
    return true;
}
static_assert(upcEParityHolds(),
              "ten distinct 6-bit masks with three data digits in set B, the first always B");

static_assert(kNormalGuard.size() + 42 + kUpcEEndGuard.size() == 51);
static_assert(2 * kNormalGuard.size() + kCentreGuard.size() + 84 == kMaxModules);

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

// The sequence under construction.
class TEmitter {
  public:
    explicit TEmitter(TModuleSequence& out) : out_(out) {}

    void guard(std::string_view modules) {
        for (const char m : modules)
            out_[static_cast<std::size_t>(count_++)] = {m == '1', true};
    }
    void digit(char c, TNumberSet set, bool isLong) {
        unsigned pattern =
            SetPatterns[static_cast<std::size_t>(set)][static_cast<std::size_t>(c - '0')];
        for (int i = 0; i < kPatternModules; ++i, pattern <<= 1)
            out_[static_cast<std::size_t>(count_++)] = {(pattern & 0x40) != 0, isLong};
    }
    int count() const { return count_; }

  private:
    TModuleSequence& out_;
    int count_ = 0;
};

TNumberSet setOf(char letter) {
    return letter == 'B' ? setB : setA;
}

} // namespace

int numberLength(TBarcodeType type) {
    switch (type) {
    case btEAN13:
        return 13;
    case btUPCA:
        return 12;
    case btEAN8:
    case btUPCE:
        return 8;
    default:
        return 0;
    }
}

int symbolModules(TBarcodeType type) {
    switch (type) {
    case btEAN13:
    case btUPCA:
        return kMaxModules;
    case btEAN8:
        return 67;
    case btUPCE:
        return 51;
    default:
        return 0;
    }
}

int mod10CheckDigit(std::string_view data) {
    int sum = 0;
    int weight = 3;
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
        if (isDigit(*it))
            sum += weight * (*it - '0');
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

std::string expandUpcE(std::string_view upce) {
    if (upce.size() != 8 || !allDigits(upce.substr(0, 7)))
        return {};
    const std::string_view d = upce.substr(1, 6); // the six data digits
    std::string upca(1, upce[0]);
    switch (d[5]) {
    case '0': // manufacturer d1 d2 d6 00, item 00 d3 d4 d5
    case '1':
    case '2':
        upca.append(d.substr(0, 2)).append(1, d[5]).append("0000").append(d.substr(2, 3));
        break;
    case '3': // manufacturer d1 d2 d3 00, item 000 d4 d5
        upca.append(d.substr(0, 3)).append("00000").append(d.substr(3, 2));
        break;
    case '4': // manufacturer d1 d2 d3 d4 0, item 0000 d5
        upca.append(d.substr(0, 4)).append("00000").append(1, d[4]);
        break;
    default: // 5 to 9: manufacturer d1 to d5, item 0000 d6
        upca.append(d.substr(0, 5)).append("0000").append(1, d[5]);
        break;
    }
    upca.append(1, upce[7]);
    return upca;
}

int CheckDigit(TBarcodeType type, std::string_view Number) {
    const int length = numberLength(type);
    if (length == 0)
        return -1;
    // Positions 1 to N-1, with "0" for anything missing or not a digit, on
    // the stack: a batch run asks this for every number.
    std::array<char, 13> digits;
    const auto count = static_cast<std::size_t>(length - 1);
    for (std::size_t i = 0; i < count; ++i)
        digits[i] = i < Number.size() && isDigit(Number[i]) ? Number[i] : '0';
    if (type == btUPCE) {
        digits[count] = '0';
        return mod10CheckDigit(
            expandUpcE(std::string_view(digits.data(), count + 1)).substr(0, 11));
    }
    // Mod10CheckDigit's sum over digits known to be digits: weight 3 on the
    // last one and every second one leftwards.
    int sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += ((count - i) % 2 == 1 ? 3 : 1) * (digits[i] - '0');
    return (10 - sum % 10) % 10;
}

TCheckResult checkNumber(TBarcodeType type, std::string& Number, std::string& Msg) {
    Msg.clear();
    const int length = numberLength(type);
    // The length counts characters, so an accented letter among the digits
    // is a bad character, not a wrong length.
    if (length == 0 || characterCount(Number) != static_cast<std::size_t>(length)) {
        Msg = LangStrings[msg::kWrongLength];
        return crBadLength;
    }
    bool charsOk = allDigits(Number);
    if (type == btUPCE)
        charsOk = charsOk && Number[0] == '0'; // number system 0 only
    if (!charsOk) {
        switch (type) {
        case btEAN13:
            Msg = LangStrings[msg::kBadCharsEaN13];
            break;
        case btUPCA:
            Msg = LangStrings[msg::kBadCharsUpca];
            break;
        case btEAN8:
            Msg = LangStrings[msg::kBadCharsEaN8];
            break;
        default:
            Msg = LangStrings[msg::kBadCharsUpce];
            break;
        }
        return crBadChars;
    }
    const char expected = static_cast<char>('0' + CheckDigit(type, Number));
    if (Number.back() == expected)
        return crValid;
    Msg = LangStrings[msg::kCheckDigitCorrected];
    Number.back() = expected;
    return crCorrected;
}

int encodeModules(TBarcodeType type, std::string_view Number, TModuleSequence& out) {
    const int length = numberLength(type);
    if (length == 0 || Number.size() != static_cast<std::size_t>(length) || !allDigits(Number))
        return 0;
    if (type == btUPCE && Number[0] != '0')
        return 0;
    TEmitter emit(out);
    switch (type) {
    case btEAN13: {
        const std::string_view sets =
            FirstDigitParity.substr(static_cast<std::size_t>(6 * (Number[0] - '0')), 6);
        emit.guard(kNormalGuard);
        for (std::size_t k = 0; k < 6; ++k)
            emit.digit(Number[1 + k], setOf(sets[k]), false);
        emit.guard(kCentreGuard);
        for (std::size_t k = 7; k < 13; ++k)
            emit.digit(Number[k], setC, false);
        emit.guard(kNormalGuard);
        break;
    }
    case btUPCA:
        emit.guard(kNormalGuard);
        for (std::size_t k = 0; k < 6; ++k)
            emit.digit(Number[k], setA, k == 0);
        emit.guard(kCentreGuard);
        for (std::size_t k = 6; k < 12; ++k)
            emit.digit(Number[k], setC, k == 11);
        emit.guard(kNormalGuard);
        break;
    case btEAN8:
        emit.guard(kNormalGuard);
        for (std::size_t k = 0; k < 4; ++k)
            emit.digit(Number[k], setA, false);
        emit.guard(kCentreGuard);
        for (std::size_t k = 4; k < 8; ++k)
            emit.digit(Number[k], setC, false);
        emit.guard(kNormalGuard);
        break;
    default: { // btUPCE
        const unsigned mask = UpcEParity[static_cast<std::size_t>(Number[7] - '0')];
        emit.guard(kNormalGuard);
        for (std::size_t k = 0; k < 6; ++k)
            emit.digit(Number[1 + k], (mask & (0x20u >> k)) ? setB : setA, false);
        emit.guard(kUpcEEndGuard);
        break;
    }
    }
    return emit.count();
}

std::string moduleString(TBarcodeType type, std::string_view Number) {
    TModuleSequence modules;
    const int count = encodeModules(type, Number, modules);
    std::string out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out += modules[static_cast<std::size_t>(i)].Dark ? '1' : '0';
    return out;
}

void DrawModule(TImage& Image, int ModuleWidth, int x, int bottom, TColor colour) {
    TCanvas& canvas = Image.canvas();
    canvas.PenColor = colour;
    canvas.rectangle(x, 0, x + ModuleWidth, bottom);
}

void drawSymbol(TBarcodeType type, const std::string& Number, TImage& Image, int ModuleWidth,
                int BarHeight, int x0, TDrawModule drawModule) {
    TCanvas& canvas = Image.canvas();
    canvas.BrushColor = clWhite;
    canvas.fillRect(canvas.clipRect());
    TModuleSequence modules;
    const int count = encodeModules(type, Number, modules);
    int x = x0;
    for (int i = 0; i < count; ++i) {
        const TModule& module = modules[static_cast<std::size_t>(i)];
        drawModule(Image, ModuleWidth, x, module.Long ? BarHeight + 10 : BarHeight,
                   module.Dark ? clBlack : clWhite);
        x += ModuleWidth;
    }
}

void writeDigits(const std::string& Number, TImage& Image, int BarHeight,
                 std::span<const TTextRun> runs) {
    TCanvas& canvas = Image.canvas();
    const std::string_view number = Number;
    for (const TTextRun& run : runs) {
        if (static_cast<std::size_t>(run.First) >= number.size())
            continue;
        canvas.textOut(run.X, BarHeight + run.Dy,
                       number.substr(static_cast<std::size_t>(run.First),
                                     static_cast<std::size_t>(run.Count)));
    }
}

} // namespace upcean
