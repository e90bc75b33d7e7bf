// The container decoder against hand-made files, malformed files and the
// packer's output.
#include "data/compress.h"
#include "tests/data/datatest.h"
#include "tools/parencode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace {

using datatest::readFile;
using datatest::TempDir;
using datatest::writeFile;

std::string bytes(std::initializer_list<unsigned> values) {
    std::string out;
    for (const unsigned v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// ContentLength 3, N 2, node 256 = (65, 66), stream 0100 0000: A B A and
// five filler bits.
const std::string kAba = bytes({0x03, 0, 0, 0, 0x02, 0, 0x41, 0, 0x42, 0, 0x40});
const std::string kEmpty = bytes({0, 0, 0, 0, 0, 0});
const std::string kFiveZ = bytes({0x05, 0, 0, 0, 0x01, 0, 0x7A, 0x05, 0, 0, 0});
// ContentLength 4, N 4; node 256 = (257, 'a') names a node numbered above
// itself, 257 = ('b', 'c'), root 258 = (256, 'd'). Codes a 01, b 000, c 001,
// d 1: the stream 0100 0001 1000 0000 is a b c d.
const std::string kChildAboveParent = bytes({0x04, 0, 0,    0, 0x04, 0,    0x01, 0x01, 0x61, 0,
                                             0x62, 0, 0x63, 0, 0x00, 0x01, 0x64, 0,    0x41, 0x80});

std::string decodeFile(const TempDir& dir, std::string_view container,
                       const std::string& outputPath = {}) {
    const std::string input = dir.file("in.par");
    writeFile(input, container);
    std::string text = "previous";
    DecompressFile(input, outputPath, text);
    return text;
}

std::string pack(std::string_view content) {
    const auto packed = encodeContainer(content);
    EXPECT_TRUE(packed.has_value());
    return packed.value_or(std::string());
}

TEST(Compress, LiteralExamplesDecode) {
    TempDir dir;
    struct Case {
        const char* label;
        std::string container;
        std::string content;
    };
    const Case cases[] = {
        {"two symbols, last code inside a byte", kAba, "ABA"},
        {"empty content", kEmpty, ""},
        {"one symbol repeated", kFiveZ, "zzzzz"},
        {"a child numbered above its parent", kChildAboveParent, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(decodeFile(dir, c.container), c.content);
        EXPECT_EQ(decompressBytes(c.container), c.content);
        const std::string output = dir.file("out.txt");
        EXPECT_EQ(decodeFile(dir, c.container, output), c.content);
        EXPECT_EQ(readFile(output), c.content);
    }
}

TEST(Compress, OutputFileReplacesAnExistingFile) {
    TempDir dir;
    const std::string output = dir.file("out.txt");
    writeFile(output, "a much longer earlier content");
    EXPECT_EQ(decodeFile(dir, kFiveZ, output), "zzzzz");
    EXPECT_EQ(readFile(output), "zzzzz");
}

TEST(Compress, StopsAfterContentLengthAndIgnoresTheBitsBehind) {
    // A whole further stream byte of 1 bits would decode to eight more B.
    EXPECT_EQ(decompressBytes(kAba + bytes({0xFF})), "ABA");
    // ContentLength 2 ends inside the first stream byte.
    std::string two = kAba;
    two[0] = 0x02;
    EXPECT_EQ(decompressBytes(two), "AB");
}

TEST(Compress, ContentAroundTheBlockSize) {
    TempDir dir;
    std::mt19937 random(7);
    for (const std::size_t size : {std::size_t{32767}, std::size_t{32768}, std::size_t{32769},
                                   std::size_t{3 * 32768 + 100}}) {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        // Skewed text so that codes have many lengths and cross byte borders.
        for (char& c : content)
            c = static_cast<char>('a' + std::min<unsigned>(random() % 64, random() % 26));
        const std::string output = dir.file("out.txt");
        EXPECT_EQ(decodeFile(dir, pack(content), output), content);
        EXPECT_EQ(readFile(output), content);
    }
}

TEST(Compress, MissingInputAndUnwritableOutputYieldError) {
    TempDir dir;
    std::string text = "previous";
    DecompressFile(dir.file("missing.par"), {}, text);
    EXPECT_EQ(text, "Error");

    const std::string output = dir.file("no-such-folder/out.txt");
    EXPECT_EQ(decodeFile(dir, kAba, output), "Error");
    EXPECT_FALSE(std::filesystem::exists(output));
}

// The one-symbol form announces its length in 11 bytes; a content beyond
// what the program accepts is refused at once, before any of it is made.
TEST(Compress, ContentAboveTheBoundIsRefusedAtOnce) {
    TempDir dir;
    const auto repeat = [](std::uint32_t count) {
        const auto b = [count](int shift) { return (count >> shift) & 0xFFu; };
        return bytes({b(0), b(8), b(16), b(24), 0x01, 0, 0x7A, b(0), b(8), b(16), b(24)});
    };
    const std::string output = dir.file("out.txt");
    const std::string atBound = decodeFile(dir, repeat(kMaxContentLength));
    EXPECT_EQ(atBound.size(), kMaxContentLength);
    EXPECT_EQ(atBound.find_first_not_of('z'), std::string::npos);
    ASSERT_EQ(decodeFile(dir, repeat(kMaxContentLength + 1), output), "Error");
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(decompressBytes(repeat(kMaxContentLength + 1)), "Error");
    // 4 GiB of one byte: the hostile file of the report.
    EXPECT_EQ(decodeFile(dir, repeat(0xFFFFFFFFu)), "Error");
    EXPECT_EQ(decompressBytes(repeat(0xFFFFFFFFu)), "Error");
}

TEST(Compress, MalformedFilesYieldErrorAndLeaveNoOutputFile) {
    TempDir dir;
    struct Case {
        const char* label;
        std::string container;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"file ends inside the header", bytes({0x03, 0, 0, 0, 0x02})},
        {"N above 256", bytes({0x03, 0, 0, 0, 0x01, 0x01})},
        {"N 0 with a content length", bytes({0x03, 0, 0, 0, 0, 0})},
        {"bytes behind a header of N 0", kEmpty + bytes({0x00})},
        {"file ends inside Symbol and RepeatCount", bytes({0x05, 0, 0, 0, 0x01, 0, 0x7A, 0x05})},
        {"bytes behind a header of N 1", kFiveZ + bytes({0x7A})},
        {"RepeatCount differs from ContentLength",
         bytes({0x05, 0, 0, 0, 0x01, 0, 0x7A, 0x06, 0, 0, 0})},
        {"file ends inside the node table", bytes({0x03, 0, 0, 0, 0x02, 0, 0x41, 0, 0x42})},
        {"child is the node itself", bytes({0x03, 0, 0, 0, 0x02, 0, 0x00, 0x01, 0x42, 0, 0x40})},
        {"child above the root", bytes({0x03, 0, 0, 0, 0x02, 0, 0x01, 0x01, 0x42, 0, 0x40})},
        {"child number far out of range",
         bytes({0x03, 0, 0, 0, 0x02, 0, 0xFF, 0xFF, 0x42, 0, 0x40})},
        // Node 256 names node 257 and node 257 names node 256: a cycle.
        {"child not below its parent",
         bytes({0x03, 0, 0, 0, 0x03, 0, 0x01, 0x01, 0x41, 0, 0x00, 0x01, 0x42, 0, 0x40})},
        // Below the root 258, node 256 names 257 and 257 names 256.
        {"cycle below the root", bytes({0x03, 0, 0, 0, 0x04, 0, 0x01, 0x01, 0x61, 0, 0x00, 0x01,
                                        0x62, 0, 0x00, 0x01, 0x63, 0, 0x40})},
        // Root 258 names node 256 twice over: 256 directly and through 257.
        {"node reached twice", bytes({0x03, 0, 0, 0, 0x04, 0, 0x61, 0, 0x62, 0, 0x00, 0x01, 0x63, 0,
                                      0x00, 0x01, 0x01, 0x01, 0x40})},
        {"N 2 with content length 0", bytes({0, 0, 0, 0, 0x02, 0, 0x41, 0, 0x42, 0, 0x40})},
        {"no bit stream at all", bytes({0x03, 0, 0, 0, 0x02, 0, 0x41, 0, 0x42, 0})},
        // One stream byte codes eight symbols; nine are announced.
        {"stream ends before ContentLength",
         bytes({0x09, 0, 0, 0, 0x02, 0, 0x41, 0, 0x42, 0, 0x40})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(decompressBytes(c.container), "Error");
        const std::string output = dir.file("out.txt");
        EXPECT_EQ(decodeFile(dir, c.container, output), "Error");
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST(Compress, PackerRoundTripsAnySymbolCount) {
    std::mt19937 random(42);
    for (const unsigned symbols : {0u, 1u, 2u, 3u, 17u, 256u}) {
        SCOPED_TRACE(symbols);
        std::string content(symbols == 0 ? 0 : 5000, '\0');
        for (std::size_t i = 0; i < content.size(); ++i)
            // Every value occurs at least once, the rest at random.
            content[i] = static_cast<char>(i < symbols ? i : random() % symbols);
        const std::string packed = pack(content);
        EXPECT_EQ(static_cast<unsigned char>(packed[4]) | static_cast<unsigned char>(packed[5])
                                                              << 8,
                  symbols);
        EXPECT_EQ(decompressBytes(packed), content);
    }
}

TEST(Compress, PackerRoundTripsADeepTree) {
    // Fibonacci counts give the deepest Huffman tree: 28 symbols, codes of up
    // to 27 bits.
    std::string content;
    std::size_t a = 1, b = 1;
    for (unsigned symbol = 0; symbol < 28; ++symbol) {
        content.append(a, static_cast<char>(symbol));
        const std::size_t next = a + b;
        a = b;
        b = next;
    }
    std::shuffle(content.begin(), content.end(), std::mt19937(1));
    EXPECT_EQ(decompressBytes(pack(content)), content);
}

} // namespace
