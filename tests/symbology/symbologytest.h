// What the symbology tests share: one row per unit, and a fixture that fills
// the message table with known texts and restores it afterwards.
#pragma once

#include "symbology/canvas.h"
#include "symbology/types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace symbologytest {

using TCheckAndDraw = TCheckResult (*)(std::string&, TImage&, int, int, std::string&);
using TCheckDigit = int (*)(const std::string&);
using TDrawPart = void (*)(const std::string&, TImage&, int, int);

struct TUnit {
    TBarcodeType Type;
    const char* Name;
    TCheckAndDraw CheckAndDraw;
    TCheckDigit CheckDigit;
    TDrawPart DrawBars;
    TDrawPart DrawDigits;
    int Length;
    int BadCharsEntry;
    int PictureWidth; // panel width - 2
};
const std::vector<TUnit>& Units();
const TUnit& UnitOf(TBarcodeType type);

// Picture height: panel height 71 less its border.
inline constexpr int PictureHeight = 69;

// The message table holds "msg<index>" at every index during a test.
class KnownMessages : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    static std::string text(int index) { return "msg" + std::to_string(index); }

  private:
    TLangStrings saved_;
};

// A picture drawn by CheckAndDraw on a fresh image of the unit's size; the
// number must pass the check.
TBitmap Drawn(const TUnit& unit, std::string number, int moduleWidth = 1, int barHeight = 50);

// Colours a picture holds besides black and white.
int OtherColours(const TBitmap& picture);

} // namespace symbologytest
