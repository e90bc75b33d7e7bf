#include "imaging/printexport/group4.h"

#include <bit>
#include <cstring>
#include <vector>

namespace printexport {

namespace {

struct TCode {
    std::uint16_t Bits;
    std::uint8_t Length;
};

// The run-length codes of ITU-T T.4: terminating codes for 0 to 63, make-up
// codes for 64 to 1728 in steps of 64, and the make-up codes for 1792 to
// 2560 that both colours share.
constexpr TCode kWhiteRuns[64] = {
    {0x35, 8}, {0x07, 6}, {0x07, 4}, {0x08, 4}, {0x0B, 4}, {0x0C, 4}, {0x0E, 4}, {0x0F, 4},
    {0x13, 5}, {0x14, 5}, {0x07, 5}, {0x08, 5}, {0x08, 6}, {0x03, 6}, {0x34, 6}, {0x35, 6},
    {0x2A, 6}, {0x2B, 6}, {0x27, 7}, {0x0C, 7}, {0x08, 7}, {0x17, 7}, {0x03, 7}, {0x04, 7},
    {0x28, 7}, {0x2B, 7}, {0x13, 7}, {0x24, 7}, {0x18, 7}, {0x02, 8}, {0x03, 8}, {0x1A, 8},
    {0x1B, 8}, {0x12, 8}, {0x13, 8}, {0x14, 8}, {0x15, 8}, {0x16, 8}, {0x17, 8}, {0x28, 8},
    {0x29, 8}, {0x2A, 8}, {0x2B, 8}, {0x2C, 8}, {0x2D, 8}, {0x04, 8}, {0x05, 8}, {0x0A, 8},
    {0x0B, 8}, {0x52, 8}, {0x53, 8}, {0x54, 8}, {0x55, 8}, {0x24, 8}, {0x25, 8}, {0x58, 8},
    {0x59, 8}, {0x5A, 8}, {0x5B, 8}, {0x4A, 8}, {0x4B, 8}, {0x32, 8}, {0x33, 8}, {0x34, 8}};
constexpr TCode kWhiteMakeUp[27] = {
    {0x1B, 5}, {0x12, 5}, {0x17, 6}, {0x37, 7}, {0x36, 8}, {0x37, 8}, {0x64, 8},
    {0x65, 8}, {0x68, 8}, {0x67, 8}, {0xCC, 9}, {0xCD, 9}, {0xD2, 9}, {0xD3, 9},
    {0xD4, 9}, {0xD5, 9}, {0xD6, 9}, {0xD7, 9}, {0xD8, 9}, {0xD9, 9}, {0xDA, 9},
    {0xDB, 9}, {0x98, 9}, {0x99, 9}, {0x9A, 9}, {0x18, 6}, {0x9B, 9}};
constexpr TCode kBlackRuns[64] = {
    {0x37, 10}, {0x02, 3},  {0x03, 2},  {0x02, 2},  {0x03, 3},  {0x03, 4},  {0x02, 4},  {0x03, 5},
    {0x05, 6},  {0x04, 6},  {0x04, 7},  {0x05, 7},  {0x07, 7},  {0x04, 8},  {0x07, 8},  {0x18, 9},
    {0x17, 10}, {0x18, 10}, {0x08, 10}, {0x67, 11}, {0x68, 11}, {0x6C, 11}, {0x37, 11}, {0x28, 11},
    {0x17, 11}, {0x18, 11}, {0xCA, 12}, {0xCB, 12}, {0xCC, 12}, {0xCD, 12}, {0x68, 12}, {0x69, 12},
    {0x6A, 12}, {0x6B, 12}, {0xD2, 12}, {0xD3, 12}, {0xD4, 12}, {0xD5, 12}, {0xD6, 12}, {0xD7, 12},
    {0x6C, 12}, {0x6D, 12}, {0xDA, 12}, {0xDB, 12}, {0x54, 12}, {0x55, 12}, {0x56, 12}, {0x57, 12},
    {0x64, 12}, {0x65, 12}, {0x52, 12}, {0x53, 12}, {0x24, 12}, {0x37, 12}, {0x38, 12}, {0x27, 12},
    {0x28, 12}, {0x58, 12}, {0x59, 12}, {0x2B, 12}, {0x2C, 12}, {0x5A, 12}, {0x66, 12}, {0x67, 12}};
constexpr TCode kBlackMakeUp[27] = {
    {0x0F, 10}, {0xC8, 12}, {0xC9, 12}, {0x5B, 12}, {0x33, 12}, {0x34, 12}, {0x35, 12},
    {0x6C, 13}, {0x6D, 13}, {0x4A, 13}, {0x4B, 13}, {0x4C, 13}, {0x4D, 13}, {0x72, 13},
    {0x73, 13}, {0x74, 13}, {0x75, 13}, {0x76, 13}, {0x77, 13}, {0x52, 13}, {0x53, 13},
    {0x54, 13}, {0x55, 13}, {0x5A, 13}, {0x5B, 13}, {0x64, 13}, {0x65, 13}};
constexpr TCode kLongMakeUp[13] = {{0x08, 11}, {0x0C, 11}, {0x0D, 11}, {0x12, 12}, {0x13, 12},
                                   {0x14, 12}, {0x15, 12}, {0x16, 12}, {0x17, 12}, {0x1C, 12},
                                   {0x1D, 12}, {0x1E, 12}, {0x1F, 12}};
// Vertical codes by b1 - a1 + 3: VR3 to VL3.
constexpr TCode kVertical[7] = {{0x03, 7}, {0x03, 6}, {0x03, 3}, {0x01, 1},
                                {0x02, 3}, {0x02, 6}, {0x02, 7}};
constexpr TCode kPass = {0x01, 4};
constexpr TCode kHorizontal = {0x01, 3};
constexpr TCode kEndOfLine = {0x001, 12};

class TBitWriter {
  public:
    explicit TBitWriter(std::string& out) : out_(out) {}
    void put(TCode code) {
        pending_ = (pending_ << code.Length) | code.Bits;
        count_ += code.Length;
        while (count_ >= 8) {
            count_ -= 8;
            out_ += static_cast<char>((pending_ >> count_) & 0xFF);
        }
    }
    // A run of one colour: make-up codes while it is 64 or longer, then a
    // terminating code.
    void putRun(int length, bool black) {
        while (length >= 2624) {
            put(kLongMakeUp[12]);
            length -= 2560;
        }
        if (length >= 64) {
            const int units = length >> 6;
            put(units <= 27 ? (black ? kBlackMakeUp : kWhiteMakeUp)[units - 1]
                            : kLongMakeUp[units - 28]);
            length -= units << 6;
        }
        put((black ? kBlackRuns : kWhiteRuns)[length]);
    }
    // The last byte filled up with zero bits.
    void flush() {
        if (count_ > 0)
            out_ += static_cast<char>((pending_ << (8 - count_)) & 0xFF);
        count_ = 0;
    }

  private:
    std::string& out_;
    std::uint64_t pending_ = 0;
    int count_ = 0;
};

// The changing elements of a row: the pixels whose colour differs from the
// one before them (an imaginary white pixel before the first), followed by
// the width three times so the coder can look past the last change.
void changesOf(const std::uint8_t* row, int width, std::vector<int>& changes) {
    changes.clear();
    unsigned previous = 0;
    for (int byte = 0; byte * 8 < width; ++byte) {
        const unsigned bits = row[byte];
        auto differ = static_cast<std::uint8_t>(bits ^ ((bits >> 1) | (previous << 7)));
        previous = bits & 1;
        while (differ != 0) {
            const int bit = std::countl_zero(differ);
            const int x = byte * 8 + bit;
            if (x >= width)
                break;
            changes.push_back(x);
            differ = static_cast<std::uint8_t>(differ & ~(0x80u >> bit));
        }
    }
    changes.insert(changes.end(), 3, width);
}

// One row in two-dimensional coding against the row above (its reference
// line), both given by their changes: a0 starts before the row, white.
void codeRow(const std::vector<int>& a, const std::vector<int>& b, int width, TBitWriter& bits) {
    int a0 = -1;
    bool black = false; // the colour of the pixel at a0
    std::size_t ia = 0, ib = 0;
    while (a0 < width) {
        while (a[ia] <= a0)
            ++ia;
        while (b[ib] <= a0)
            ++ib;
        // b1: the first change after a0 to the colour opposite a0's. Even
        // changes turn black, odd ones white.
        const std::size_t i1 = ((ib & 1) == 0) == black ? ib + 1 : ib;
        const int a1 = a[ia], b1 = b[i1], b2 = b[i1 + 1];
        if (b2 < a1) {
            bits.put(kPass);
            a0 = b2;
        } else if (b1 - a1 >= -3 && b1 - a1 <= 3) {
            bits.put(kVertical[b1 - a1 + 3]);
            a0 = a1;
            black = !black;
        } else {
            const int a2 = a[ia + 1];
            bits.put(kHorizontal);
            bits.putRun(a1 - (a0 < 0 ? 0 : a0), black);
            bits.putRun(a2 - a1, !black);
            a0 = a2;
        }
    }
}

} // namespace

void appendGroup4(const std::uint8_t* rows, int width, int height, std::size_t stride,
                  std::string& out) {
    TBitWriter bits(out);
    // The line above the first row is white.
    std::vector<int> reference(3, width), current;
    const std::uint8_t* previous = nullptr;
    const auto rowBytes = static_cast<std::size_t>((width + 7) / 8);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(y) * stride;
        // A row like the one above has its changes; bar rows mostly are.
        if (previous && std::memcmp(row, previous, rowBytes) == 0)
            current = reference;
        else
            changesOf(row, width, current);
        codeRow(current, reference, width, bits);
        std::swap(current, reference);
        previous = row;
    }
    bits.put(kEndOfLine);
    bits.put(kEndOfLine);
    bits.flush();
}

} // namespace printexport
