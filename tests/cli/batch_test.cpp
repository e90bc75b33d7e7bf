// The batch checker's library in-process: a value in, a record out; record
// writing with chosen fields and the input's own columns; the options that
// choose them; a whole run into a file. The program itself is run by
// cli_test.cpp.
#include "cli/batch.h"
#include "cli/checker.h"
#include "cli/lines.h"
#include "cli/options.h"
#include "cli/output.h"

#include "data/language.h"
#include "data/prefixes.h"
#include "data/products.h"
#include "data/publications.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kDataDir = ZIN_DATA_DIR;

// What was written to an in-memory file.
std::string contents(int fd) {
    std::string text;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

class BatchLibraryTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(loadLanguage(kDataDir, "English", LangStrings));
        LoadPrefixTable(kDataDir, prefixTable_);
        loadPrefixTable8(kDataDir, prefixTable8_);
        loadIsbnRanges(kDataDir, isbnRanges_);
    }
    void SetUp() override {
        fd_ = ::memfd_create("records", 0);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override { ::close(fd_); }

    // Empties the in-memory file for the next writing.
    void clear() const {
        ASSERT_EQ(::ftruncate(fd_, 0), 0);
        ::lseek(fd_, 0, SEEK_SET);
    }

    TMeaningTables tables() const { return {&prefixTable8_, &isbnRanges_}; }

    // A whole run of a command line over input (written to a file) into fd_.
    std::pair<TBatchResult, std::string> runOn(std::vector<const char*> args,
                                               const std::string& input) {
        const fs::path path =
            fs::temp_directory_path() / ("zintarra-batch-" + std::to_string(::getpid()) + ".csv");
        std::ofstream(path, std::ios::binary) << input;
        const std::string pathText = path.string();
        args.insert(args.begin(), "zintarra-check");
        args.push_back("--input");
        args.push_back(pathText.c_str());
        const TParsedCommandLine parsed =
            parseCommandLine(static_cast<int>(args.size()), args.data());
        EXPECT_EQ(parsed.Command, TCommand::Run) << parsed.Error;
        const TBatchResult result =
            runBatch(parsed.Options, prefixTable_, tables(), products_, fd_, -1);
        fs::remove(path);
        return {result, contents(fd_)};
    }

    static TPrefixTable prefixTable_;
    static TPrefixTable prefixTable8_;
    static TIsbnRanges isbnRanges_;
    TProductStore products_;
    int fd_ = -1;
};

TPrefixTable BatchLibraryTest::prefixTable_;
TPrefixTable BatchLibraryTest::prefixTable8_;
TIsbnRanges BatchLibraryTest::isbnRanges_;

// Numbers whose answers are published: GS1's worked examples, the ISBN of
// the ISBN standard's own example, an ISSN and an ISMN from their agencies'
// examples.
TEST_F(BatchLibraryTest, CheckerTurnsAValueIntoItsRecord) {
    struct TCase {
        std::string_view Input, Result, Number, Type, AddOn, Isbn, Isbn10, Issn, Ismn;
        bool Valid;
    };
    const TCase cases[] = {
        {"5449000000996", "valid", "5449000000996", "EAN-13", "", "", "", "", "", true},
        {"5449000000997", "corrected", "5449000000996", "EAN-13", "", "", "", "", "", false},
        {"036000291452", "valid", "036000291452", "UPC-A", "", "", "", "", "", true},
        {"12345670", "valid", "12345670", "EAN-8", "", "", "", "", "", true},
        {"9780306406157 51299", "valid", "9780306406157", "EAN-13", "51299", "978-0-306-40615-7",
         "0-306-40615-2", "", "", true},
        {"9770317847001", "valid", "9770317847001", "EAN-13", "", "", "", "0317-8471", "", true},
        {"9790230671187", "valid", "9790230671187", "EAN-13", "", "", "", "", "M-2306-7118-7",
         true},
        {"54490000X0996", "bad-chars", "54490000X0996", "EAN-13", "", "", "", "", "", false},
        {"", "no-type", "", "", "", "", "", "", "", false},
    };
    for (const TCase& c : cases) {
        TBatchChecker checker(0, true, prefixTable_, tables(), products_);
        const TRecord& record = checker.check(c.Input);
        EXPECT_EQ(record[fInput], c.Input);
        EXPECT_EQ(record[fResult], c.Result) << c.Input;
        EXPECT_EQ(record[fNumber], c.Number) << c.Input;
        EXPECT_EQ(record[fType], c.Type) << c.Input;
        EXPECT_EQ(record[fAddOn], c.AddOn) << c.Input;
        EXPECT_EQ(record[fIsbn], c.Isbn) << c.Input;
        EXPECT_EQ(record[fIsbn10], c.Isbn10) << c.Input;
        EXPECT_EQ(record[fIssn], c.Issn) << c.Input;
        EXPECT_EQ(record[fIsmn], c.Ismn) << c.Input;
        EXPECT_EQ(record[fModules].empty(), !checker.facts().Success) << c.Input;
        EXPECT_EQ(checker.allValid(), c.Valid) << c.Input;
        EXPECT_TRUE(record[fFile].empty() && record[fExpected].empty()) << c.Input;
    }
    TBatchChecker checker(0, false, prefixTable_, tables(), products_);
    const TRecord& record = checker.check("5449000000996");
    EXPECT_EQ(record[fPrefixName], "Belgium and Luxembourg");
    EXPECT_EQ(record[fLookup],
              "https://www.gs1.org/services/verified-by-gs1/results?gtin=05449000000996");
    EXPECT_EQ(record[fModules], "") << "modules only when asked";
}

TEST_F(BatchLibraryTest, CheckerShowsACutValueShortened) {
    TBatchChecker checker(btEAN13, false, prefixTable_, tables(), products_);
    const std::string line(5000, '7');
    const TRecord& record = checker.check(line, true);
    EXPECT_EQ(record[fInput], std::string(32, '7') + "...");
    EXPECT_EQ(record[fResult], "bad-length");
    EXPECT_FALSE(checker.allValid());
}

// A GS1 line leaves no linear symbol to draw and hands its GS1 data on
// (for its 2D picture); an EAN/UPC line after it hands none. A cut GS1 line
// fails. The record stays plain ASCII in the fields it marks so.
TEST_F(BatchLibraryTest, CheckerHandsOnTheGs1DataOfAGs1Line) {
    TBatchChecker checker(0, true, prefixTable_, tables(), products_);
    const TRecord& gs1 = checker.check("(01)09506000134353(10)AB");
    EXPECT_EQ(gs1[fResult], "corrected");
    EXPECT_EQ(gs1[fModules], "");
    EXPECT_FALSE(checker.facts().Success);
    ASSERT_NE(checker.gs1Data(), nullptr);
    EXPECT_EQ(gs1::bracketed(*checker.gs1Data()), "(01)09506000134352(10)AB");
    EXPECT_TRUE((checker.plainFields() & (1u << fGs1 | 1u << fDigitalLink)) != 0);

    checker.check("5449000000996");
    EXPECT_EQ(checker.gs1Data(), nullptr);

    const TRecord& cut = checker.check("(01)09506000134352(10)" + std::string(3000, 'A'), true);
    EXPECT_EQ(cut[fResult], "bad-gs1");
    EXPECT_EQ(cut[fInput], "(01)09506000134352(10)AAAAAAAAAA...");
    EXPECT_FALSE(checker.allValid());
}

TEST(ExpectedNumber, SameDigitsOrSameGtin) {
    struct TCase {
        std::string_view Expected, Read;
        bool Match;
    };
    const TCase cases[] = {
        {"5449000000996", "5449000000996", true},
        {"0036000291452", "036000291452", true},
        {"00036000291452", "036000291452", true},
        {"5449000000997", "5449000000996", false},
        {"036000291452", "0036000291453", false},
        {"", "5449000000996", false},
        {"12345670", "012345670", false},
        {"9780306406157+51299", "9780306406157", false},
        {"1234567", "1234567", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(expectedMatches(c.Expected, c.Read), c.Match) << c.Expected << " " << c.Read;
}

TEST(SplitFields, EveryFieldAsFieldOfTakesIt) {
    struct TCase {
        std::string_view Line;
        char Separator;
        std::vector<std::string> Fields;
    };
    const std::vector<TCase> cases = {
        {"a,b,c", ',', {"a", "b", "c"}},
        {" A-1 , \"Cola, \"\"Classic\"\"\" ,5449000000996",
         ',',
         {"A-1", "Cola, \"Classic\"", "5449000000996"}},
        {"x\t\"y\"\t", '\t', {"x", "\"y\"", ""}},
        {"a;b", ';', {"a", "b"}},
        {"", ',', {""}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string_view> fields;
        std::deque<std::string> scratch;
        splitFields(c.Line, c.Separator, fields, scratch);
        ASSERT_EQ(fields.size(), c.Fields.size()) << c.Line;
        std::string unused;
        for (size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i], c.Fields[i]) << c.Line;
            EXPECT_EQ(fields[i], fieldOf(c.Line, static_cast<int>(i + 1), c.Separator, unused));
        }
    }
}

TEST_F(BatchLibraryTest, WriterWritesTheChosenFieldsAfterTheInputColumns) {
    TRecord record{};
    record[fInput] = "5449000000996";
    record[fResult] = "valid";
    record[fProduct] = "Cola, \"Classic\"\t1,5 l";
    const std::vector<std::string_view> leading = {"A-1", "caf\xE9"};
    struct TCase {
        TOutputFormat Format;
        std::vector<TField> Fields;
        bool Leading;
        std::string Written;
    };
    const std::vector<TCase> cases = {
        {TOutputFormat::Tsv, {fResult, fInput}, false, "valid\t5449000000996\n"},
        {TOutputFormat::Tsv, {fProduct}, false, "Cola, \"Classic\" 1,5 l\n"},
        {TOutputFormat::Tsv, {fResult, fResult}, true, "A-1\tcaf\xC3\xA9\tvalid\tvalid\n"},
        {TOutputFormat::Csv,
         {fResult, fProduct},
         true,
         "A-1,caf\xC3\xA9,valid,\"Cola, \"\"Classic\"\"\t1,5 l\"\r\n"},
        {TOutputFormat::Json,
         {fInput},
         true,
         "{\"column1\":\"A-1\",\"column2\":\"caf\xC3\xA9\",\"input\":\"5449000000996\"}\n"},
    };
    for (const TCase& c : cases) {
        clear();
        {
            TOutput out(fd_);
            TRecordWriter writer(out, c.Format, c.Fields);
            writer.write(record, c.Leading ? std::span(leading) : std::span<std::string_view>());
        }
        EXPECT_EQ(contents(fd_), c.Written);
    }
}

TEST(FieldsOption, NamesChooseAndOrderTheFields) {
    const char* argv[] = {"zintarra-check", "--fields", "number,result,modules,number", "1"};
    const TParsedCommandLine parsed = parseCommandLine(4, argv);
    ASSERT_EQ(parsed.Command, TCommand::Run) << parsed.Error;
    EXPECT_EQ(parsed.Options.Fields, (std::vector<TField>{fNumber, fResult, fModules, fNumber}));

    for (const char* list : {"number,colour", "", "number,", "Number"}) {
        const char* bad[] = {"zintarra-check", "--fields", list, "1"};
        const TParsedCommandLine error = parseCommandLine(4, bad);
        EXPECT_EQ(error.Command, TCommand::UsageError) << list;
        EXPECT_NE(error.Error.find("the fields are file, input, result"), std::string::npos)
            << error.Error;
    }
    const char* noColumn[] = {"zintarra-check", "--keep-columns", "--input", "list.csv"};
    EXPECT_EQ(parseCommandLine(4, noColumn).Command, TCommand::UsageError);
    // The list of files and the numbers they must show has columns too.
    const char* expectOnly[] = {"zintarra-check", "--scan", "--keep-columns", "--input", "list.csv",
                                "--expect",       "2"};
    const TParsedCommandLine expecting = parseCommandLine(7, expectOnly);
    EXPECT_EQ(expecting.Command, TCommand::Run) << expecting.Error;
    EXPECT_TRUE(expecting.Options.KeepColumns);
}

TEST_F(BatchLibraryTest, RunKeepsTheInputColumnsAndItsHeader) {
    const auto [result, out] =
        runOn({"--column", "2", "--keep-columns", "--header", "--fields", "result,number"},
              "article;ean;name\r\nA-1;5449000000997;Cola\r\n"
              "B-2; 036000291452 ;\"Ice; tea\"\r\n");
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_EQ(out, "article\tean\tname\tresult\tnumber\n"
                   "A-1\t5449000000997\tCola\tcorrected\t5449000000996\n"
                   "B-2\t036000291452\tIce; tea\tvalid\t036000291452\n");

    clear();
    const auto [valid, csv] = runOn(
        {"--column", "1", "--format", "csv", "--keep-columns", "--fields", "type"}, "12345670,x\n");
    EXPECT_EQ(valid.ExitStatus, 0);
    // Without a header line of its own the input's columns are numbered.
    EXPECT_EQ(csv, "column1,column2,type\r\n12345670,x,EAN-8\r\n");
}

} // namespace

namespace {

// Every line a reader hands out for input, and whether each was cut.
struct TLines {
    std::vector<std::string> lines;
    std::vector<bool> cuts;
    std::uint64_t consumed = 0;
};

TLines readLines(const std::string& input, std::size_t maxLine = 1 << 20) {
    const int fd = ::memfd_create("lines", 0);
    EXPECT_EQ(::write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::lseek(fd, 0, SEEK_SET);
    TLineReader reader(fd, maxLine);
    TLines out;
    std::string_view line;
    bool cut = false;
    TLineReader::TRead read;
    while ((read = reader.next(line, cut)) == TLineReader::TRead::Line) {
        out.lines.emplace_back(line);
        out.cuts.push_back(cut);
    }
    EXPECT_EQ(read, TLineReader::TRead::End);
    out.consumed = reader.bytesConsumed();
    ::close(fd);
    return out;
}

std::string utf16(const std::u16string& text, bool littleEndian) {
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// Lines end at LF, CR LF and a lone CR; in UTF-16 input (with its byte
// order mark) at those units, never at a byte of another unit, and each line
// comes out in UTF-8. The whole input is consumed.
TEST(LineReader, EveryLineEndInBytesAndInUtf16) {
    using L = std::vector<std::string>;
    struct TCase {
        const char* label;
        std::string input;
        L expected;
    };
    const TCase cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"CR CR", "a\r\rb", {"a", "", "b"}},
        {"LF CR", "a\n\rb", {"a", "", "b"}},
        {"CR LF twice", "a\r\n\r\nb", {"a", "", "b"}},
        {"long lines",
         std::string(20, 'x') + "\r" + std::string(30, 'y'),
         {std::string(20, 'x'), std::string(30, 'y')}},
        {"no line end", "a", {"a"}},
        {"empty", "", {}},
        {"UTF-8 mark stays for the caller",
         "\xEF\xBB\xBF"
         "a\n",
         {"\xEF\xBB\xBF"
          "a"}},
        {"UTF-16LE", utf16(u"a\tb\r\nc\rd\ne", true), {"a\tb", "c", "d", "e"}},
        {"UTF-16BE", utf16(u"a\tb\r\nc\rd\ne", false), {"a\tb", "c", "d", "e"}},
        // U+010A holds the byte 0x0A and U+0D0D the byte 0x0D.
        {"UTF-16LE bytes of LF and CR in other units",
         utf16(u"\u010A\u0D0D\n", true),
         {"\xC4\x8A\xE0\xB4\x8D"}},
        {"UTF-16BE bytes of LF and CR in other units",
         utf16(u"\u0A01\u0D0D\r", false),
         {"\xE0\xA8\x81\xE0\xB4\x8D"}},
        {"UTF-16 surrogate pair and accents",
         utf16(u"\u00e9\u20ac\U0001F600", true),
         {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}},
        {"UTF-16 half a unit at the end", utf16(u"ab", true) + "c", {"ab\xEF\xBF\xBD"}},
        {"UTF-16 mark alone", utf16(u"", true), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        const TLines read = readLines(c.input);
        EXPECT_EQ(read.lines, c.expected);
        EXPECT_EQ(read.consumed, c.input.size());
    }
}

// A line longer than the limit is cut to the limit's bytes of input (in
// UTF-16: half as many characters), marked, and the rest of it, up to its
// line end of any kind, is skipped.
TEST(LineReader, LongLinesAreCutInBytesAndInUtf16) {
    const TLines bytes = readLines(std::string(100, 'x') + "\r\nnext\rlast", 16);
    EXPECT_EQ(bytes.lines, (std::vector<std::string>{std::string(16, 'x'), "next", "last"}));
    EXPECT_EQ(bytes.cuts, (std::vector<bool>{true, false, false}));
    const TLines wide = readLines(utf16(std::u16string(100, u'\u00e9') + u"\rnext", true), 16);
    std::string eight;
    for (int i = 0; i < 8; ++i)
        eight += "\xC3\xA9";
    EXPECT_EQ(wide.lines, (std::vector<std::string>{eight, "next"}));
    EXPECT_EQ(wide.cuts, (std::vector<bool>{true, false}));
}

// The input arrives in pieces (a pipe), each line taken as soon as its
// piece is there: a line ended by CR is handed out before the next byte
// arrives, an LF arriving later still belongs to that CR, and a UTF-16 unit
// split between two reads is put together.
TEST(LineReader, LineEndsAndUnitsSplitBetweenReads) {
    struct TCase {
        const char* label;
        std::vector<std::string> pieces;
        std::vector<int> take; // lines taken after each piece; the last: all that are left
        std::vector<std::string> expected;
    };
    const std::string wide = utf16(u"1\r2\r\n3", true);
    const TCase cases[] = {
        {"CR | LF", {"12\r", "\n34\n"}, {1, 0}, {"12", "34"}},
        // The mark and "1" CR and half of "2" | the rest of "2" and CR | LF "3".
        {"UTF-16",
         {wide.substr(0, 7), wide.substr(7, 3), wide.substr(10)},
         {1, 1, 0},
         {"1", "2", "3"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        TLineReader reader(pipe[0], 1 << 10);
        std::vector<std::string> lines;
        std::string_view line;
        bool cut = false;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            ASSERT_EQ(::write(pipe[1], c.pieces[i].data(), c.pieces[i].size()),
                      static_cast<ssize_t>(c.pieces[i].size()));
            const bool last = i + 1 == c.pieces.size();
            if (last)
                ::close(pipe[1]);
            for (int n = 0;
                 (last || n < c.take[i]) && reader.next(line, cut) == TLineReader::TRead::Line; ++n)
                lines.emplace_back(line);
        }
        ::close(pipe[0]);
        EXPECT_EQ(lines, c.expected);
    }
}

} // namespace
