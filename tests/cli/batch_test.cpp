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
