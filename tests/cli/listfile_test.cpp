// The window's list files: reading CSV, TSV, text and .xlsx lists into
// checked rows (header, column, separator, quoting, line breaks, encodings,
// empty lines, spreadsheet numbers), and saving them. The saved CSV is
// compared field by field with zintarra-check --keep-columns on the same
// file; .xlsx files are written and read back by openpyxl.
#include "cli/checker.h"
#include "cli/listdata.h"
#include "cli/listread.h"
#include "cli/listsave.h"

#include "data/language.h"
#include "data/prefixes.h"
#include "data/products.h"
#include "data/publications.h"
#include "tests/waits.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The build sets this directory. The tables loaded in SetUpTestSuite come from it, and
// zintarra-check is started with the same macro as --data, so the two sides compared in
// SavedCsvIsWhatTheBatchCheckerWrites work from the same data.
const std::string kDataDir = ZIN_DATA_DIR;
// Handed to saveList as the note for numbers that a spreadsheet stored as numbers.
// SavedXlsxKeepsTextAndMarksResults expects this text literally in its cells, so both must change
// together.
constexpr std::string_view kNote = "stored as a number";

using TRows = std::vector<std::vector<std::string>>;

// RFC 4180 CSV, parsed here without the program's own reader: records of
// fields, quoted fields with separators, doubled quotes and line breaks.
TRows parseCsv(std::string_view text, char separator) {
    // Starting with one record of one empty field keeps rows.back().back() valid from the first
    // byte. A separator then adds a field and a line break adds a record: "a;b\n" becomes {a, b}
    // and a record with one empty field, which the end of the function drops.
    TRows rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Taken anew for each byte, because adding a field or a record can move the strings and
        // would leave an older reference dangling.
        std::string& field = rows.back().back();
        if (quoted) {
            // Two quotes inside a quoted field stand for one. The first is seen here and ++i steps
            // over it to append the second, so "a ""b""" in the file gives a "b". A quote at the
            // very end of the text has no partner and closes the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            // A quote opens quoting wherever it stands in a field and is not itself kept. A saved
            // name that contains quotes therefore compares equal only if it was written quoted,
            // with its inner quotes doubled.
            quoted = true;
        } else if (c == separator) {
            // The new field starts empty, so two separators in a row give an empty field, and a
            // separator before a line break gives an empty last field.
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        } else if (c == '\n') {
            // The CR of a CR LF pair was dropped by the empty branch above, so both kinds of line
            // break end a record the same way. Inside quotes neither branch is reached and CR and
            // LF are kept as they stand. The 1 is the number of empty fields in the new record.
            rows.emplace_back(1);
        } else {
            // Other bytes are copied unchanged, including a CR with no LF after it and the bytes
            // of a UTF-8 character.
            field += c;
        }
    }
    // Removes the record opened by the final line break. Text without a final line break keeps its
    // last record, empty text gives no records, and an empty line in the middle stays as a record
    // with one empty field.
    if (rows.back().size() == 1 && rows.back().front().empty())
        rows.pop_back();
    return rows;
}

// Reads in binary mode so that the byte order mark and CR LF arrive as they are on disk. A file
// that cannot be opened gives an empty string.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A sink that keeps every chunk in a list.
class TCollect final : public TListReadSink {
  public:
    TListData Data;
    TListShape Shape;
    bool Shaped = false;
    // Copies the shape into Data as well, because the rows arriving through chunk() carry no
    // header, column or separator for the tests to compare. Shaped lets read() tell a shape that
    // was delivered from one still at its defaults.
    void shape(const TListShape& shape) override {
        Shape = shape;
        Shaped = true;
        Data.Header = shape.Header;
        Data.Column = shape.Column;
        Data.Separator = shape.Separator;
        Data.Spreadsheet = shape.Spreadsheet;
    }
    // Ownership of the chunk passes on to Data, which gathers all chunks into one list with
    // continuous row numbers.
    void chunk(std::unique_ptr<TListChunk> chunk) override { Data.append(std::move(chunk)); }
    // Answering false lets a read run to its end, so the row counts in the tests are those of the
    // whole file.
    bool cancelled() override { return false; }
    void progress(std::uint64_t, std::uint64_t) override {}
};

// The prefix tables and ISBN ranges are static and shared by the whole suite, while the directory
// and the product store belong to one test. Tests write an input with write() or python(), load it
// with read(), and compare the collected list or the file saved from it.
class ListFileTest : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite, so tests must treat the tables as read-only.
    // A failed ASSERT leaves the function at once and the later tables stay unloaded.
    static void SetUpTestSuite() {
        ASSERT_TRUE(loadLanguage(kDataDir, "English", LangStrings));
        ASSERT_TRUE(LoadPrefixTable(kDataDir, prefixTable_));
        loadPrefixTable8(kDataDir, prefixTable8_);
        loadIsbnRanges(kDataDir, isbnRanges_);
    }
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's files.
        // Tests within one process reuse the name, which works because TearDown removes the
        // directory with all its contents.
        dir_ = fs::temp_directory_path() / ("zintarra-list-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Each call builds a new checker over the same tables. It is given the addresses of static
    // members, which outlive every test, and the product store of the current test.
    TBatchChecker checker() const {
        return TBatchChecker(0, false, prefixTable_, {&prefixTable8_, &isbnRanges_}, products_);
    }

    // The stream is a temporary, so the file is flushed and closed at the end of that statement,
    // before the path is returned for reading. Binary mode keeps CR LF and single bytes such as
    // \xFC unchanged. An existing file of the same name is replaced.
    fs::path write(const std::string& name, std::string_view bytes) const {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Reads the list at path; the status must be a success.
    std::unique_ptr<TCollect> read(const fs::path& path, std::optional<bool> header = {},
                                   int column = 0) {
        // With no header given and column 0, the reader makes both choices itself: the cases below
        // pass neither and still expect column 1 or 2. Columns count from 1, which leaves 0 free
        // to mean that none was chosen.
        auto sink = std::make_unique<TCollect>();
        TBatchChecker batch = checker();
        const TStatus status = readList({path.string(), header, column}, batch, *sink);
        // EXPECT is used because ASSERT needs a function that returns void. After a failure the
        // sink is still returned with whatever it received, so callers assert the number of rows
        // before they index them.
        EXPECT_TRUE(status.ok()) << status.message();
        EXPECT_TRUE(sink->Shaped);
        return sink;
    }

    // Runs a python3 program (openpyxl); its standard output.
    static std::string python(const std::string& program, const QStringList& args) {
        // The program is passed with -c, so the arguments after it start at sys.argv[1]. A Python
        // error shows up as a non-zero exit code, and its traceback is printed with the failure.
        QProcess process;
        process.start(QStringLiteral(ZIN_SYSTEM_PYTHON3),
                      QStringList{QStringLiteral("-c"), QString::fromStdString(program)} + args);
        EXPECT_TRUE(process.waitForFinished(kWaitMs));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput().toStdString();
    }

    fs::path dir_;
    // Defined inline in the class and filled by SetUpTestSuite, so the files are parsed once and
    // not for each test.
    static inline TPrefixTable prefixTable_, prefixTable8_;
    static inline TIsbnRanges isbnRanges_;
    TProductStore products_;
};

// Copies the views that fields() hands out into strings, so the result can be kept and compared
// with the expected strings.
std::vector<std::string> rowFields(const TListData& data, std::size_t row) {
    std::vector<std::string_view> fields;
    data.fields(row, fields);
    return {fields.begin(), fields.end()};
}

// One input text with everything expected from reading it. HeaderFields is empty when Header is
// false, Column counts from 1, and Lines holds the line of the file on which each row starts, also
// counted from 1. Rows, Lines and Results run in parallel, one entry for each data row.
struct TListCase {
    const char* Name;
    std::string Text;
    bool Header;
    std::vector<std::string> HeaderFields;
    int Column;
    char Separator;
    TRows Rows;
    std::vector<std::uint32_t> Lines;
    std::vector<TListResult> Results;
};

TEST_F(ListFileTest, TextListsAreReadIntoCheckedRows) {
    using enum TListResult;
    // Corrected means that only the check digit was wrong. For 400638133393 the digits weighted 1
    // and 3 in turn add up to 89, so the check digit is 1 and 4006381333932 is corrected, while a
    // number with an X in it fails. The UPC-A number 012345678905 and the EAN-8 number 96385074
    // are valid as they stand.
    const std::vector<TListCase> cases = {
        {"comma",
         "gtin,name\n4006381333931,Pen\n4006381333932,Pencil\n",
         true,
         {"gtin", "name"},
         1,
         ',',
         {{"4006381333931", "Pen"}, {"4006381333932", "Pencil"}},
         {2, 3},
         {Valid, Corrected}},
        {"semicolon, number in the second column",
         "Artikel;EAN;Preis\nStift;4006381333931;1,50\nHeft;40063813339X1;0,99\n",
         true,
         {"Artikel", "EAN", "Preis"},
         2,
         ';',
         {{"Stift", "4006381333931", "1,50"}, {"Heft", "40063813339X1", "0,99"}},
         {2, 3},
         {Valid, Failed}},
        {"TAB, no header",
         "a\t96385074\nb\t012345678905\n",
         false,
         {},
         2,
         '\t',
         {{"a", "96385074"}, {"b", "012345678905"}},
         {1, 2},
         {Valid, Valid}},
        {"Windows-1252 with CR LF",
         "Name;EAN\r\nM\xFCller;4006381333931\r\nCaf\xE9;96385075\r\n",
         true,
         {"Name", "EAN"},
         2,
         ';',
         {{"M\xFCller", "4006381333931"}, {"Caf\xE9", "96385075"}},
         {2, 3},
         {Valid, Corrected}},
        {"quoted names with separators, quotes and line breaks",
         "name,gtin\n\"Pen, blue \"\"fine\"\"\",4006381333931\n\"Two\nlines; here\",96385074\n"
         "plain,012345678905\n",
         true,
         {"name", "gtin"},
         2,
         ',',
         {{"Pen, blue \"fine\"", "4006381333931"},
          {"Two\nlines; here", "96385074"},
          {"plain", "012345678905"}},
         {2, 3, 5},
         {Valid, Valid, Valid}},
        {"empty lines and a byte order mark",
         "\xEF\xBB\xBF"
         "4006381333931\n\n   \n96385074\n\n",
         false,
         {},
         1,
         ',',
         {{"4006381333931"}, {"96385074"}},
         {1, 4},
         {Valid, Valid}},
    };
    for (const TListCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case overwrites the same file, so nothing of the previous case may be needed after
        // this point.
        const auto list = read(write("list.csv", c.Text));
        const TListData& data = list->Data;
        EXPECT_EQ(list->Shape.Header.empty(), !c.Header);
        EXPECT_EQ(data.Header, c.HeaderFields);
        EXPECT_EQ(data.Column, c.Column);
        // The comma in "1,50" must not win over the semicolons around it. A list with one column
        // has no separator to find, and a comma is expected there.
        EXPECT_EQ(data.Separator, c.Separator);
        ASSERT_EQ(data.rows(), c.Rows.size());
        for (std::size_t row = 0; row < data.rows(); ++row) {
            // Fields hold the bytes of the file without conversion: the ü of the Windows-1252 case
            // is still the single byte \xFC. Quotes are already removed and doubled quotes reduced
            // to one.
            EXPECT_EQ(rowFields(data, row), c.Rows[row]) << "row " << row;
            EXPECT_EQ(data.line(row), c.Lines[row]) << "row " << row;
            EXPECT_EQ(data.result(row), c.Results[row]) << "row " << row;
        }
    }
}

TEST_F(ListFileTest, HeaderAndColumnCanBeChosen) {
    const fs::path path = write("list.csv", "id,gtin\n7,4006381333931\n8,96385074\n");
    // The header taken as a row, and the first column checked.
    const auto list = read(path, false, 1);
    // Without a header the line "id,gtin" becomes row 0, so there are three rows. In column 1 they
    // hold "id", "7" and "8", and none of these is a number that can pass.
    ASSERT_EQ(list->Data.rows(), 3u);
    EXPECT_TRUE(list->Data.Header.empty());
    EXPECT_EQ(list->Data.Column, 1);
    for (std::size_t row = 0; row < 3; ++row)
        EXPECT_EQ(list->Data.result(row), TListResult::Failed);
    // Checking the second column again gives the record of its numbers.
    TBatchChecker batch = checker();
    // Setting the column by itself checks nothing; recheckList goes through the rows again and
    // reports the outcome in results, in row order. Row 0 still fails, since its second field is
    // the word "gtin".
    list->Data.Column = 2;
    std::vector<TListResult> results;
    recheckList(list->Data, batch, *list, results);
    EXPECT_EQ(results, (std::vector<TListResult>{TListResult::Failed, TListResult::Valid,
                                                 TListResult::Valid}));
}

TEST_F(ListFileTest, MissingFileNamesTheFile) {
    TCollect sink;
    TBatchChecker batch = checker();
    const std::string path = (dir_ / "none.csv").string();
    const TStatus status = readList({path, {}, 0}, batch, sink);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find(path), std::string::npos);
    // The same must hold for a workbook. The last call has an existing file with plain text in it:
    // under the .xlsx name it must be refused and not read as a text list.
    const TStatus sheet = readList({(dir_ / "none.xlsx").string(), {}, 0}, batch, sink);
    EXPECT_FALSE(sheet.ok());
    EXPECT_FALSE(readList({write("not.xlsx", "plain text").string(), {}, 0}, batch, sink).ok());
}

// openpyxl writes the workbook: one GTIN as a number, one as text, a UPC-A
// number stored as a number that lost its leading zero.
TEST_F(ListFileTest, SpreadsheetNumbersAreFlaggedNeverPadded) {
    const fs::path path = dir_ / "list.xlsx";
    python("import sys, openpyxl\n"
           "wb = openpyxl.Workbook(); ws = wb.active\n"
           "ws.append(['Name', 'GTIN'])\n"
           "ws.append(['Pen', 4006381333931])\n"
           "ws.append(['Caf\\u00e9', '0012345678905'])\n"
           "ws.append(['Lost zero', 12345678905])\n"
           "ws2 = wb.create_sheet('second'); ws2.append(['not read', 96385074])\n"
           "wb.save(sys.argv[1])\n",
           {QString::fromStdString(path.string())});
    const auto list = read(path);
    const TListData& data = list->Data;
    EXPECT_TRUE(data.Spreadsheet);
    EXPECT_EQ(data.Header, (std::vector<std::string>{"Name", "GTIN"}));
    EXPECT_EQ(data.Column, 2);
    ASSERT_EQ(data.rows(), 3u);
    // Text from a workbook arrives as UTF-8, so é is the two bytes C3 A9. The last number has 11
    // digits; with its zero back it would be the valid 012345678905, but it must stay as stored
    // and fail.
    const TRows rows = {
        {"Pen", "4006381333931"}, {"Caf\xC3\xA9", "0012345678905"}, {"Lost zero", "12345678905"}};
    // The flag depends on how the cell was stored, not on the result: the first and last rows are
    // flagged although one is valid and the other fails.
    const std::vector<bool> stored = {true, false, true};
    const std::vector<TListResult> results = {TListResult::Valid, TListResult::Valid,
                                              TListResult::Failed};
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(rowFields(data, row), rows[row]);
        // Sheet rows count from 1 and the header takes the first, so data row 0 is sheet row 2.
        EXPECT_EQ(data.line(row), row + 2);
        EXPECT_EQ(data.numberStored(row), stored[row]) << row;
        EXPECT_EQ(data.result(row), results[row]) << row;
    }
}

// A workbook as Excel writes it, zipped here by Python's zipfile: number
// cells without a type (t= only on text), text in the shared strings, the
// GTINs in column AB (past Z), a row left out.
TEST_F(ListFileTest, WorkbookAsExcelWritesItIsRead) {
    const fs::path path = dir_ / "excel.xlsx";
    // The raw string passes quotes and backslashes to Python unchanged. Text cells hold an index
    // into the strings list: text('AB3', 4) refers to '0012345678905'. One number cell has a style
    // and the other has none, and both must be recognised as numbers.
    python(R"PY(import sys, zipfile
main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
rel = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
pkg = 'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"'
doc = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
strings = ['Name', 'GTIN', 'Pen', 'Cup', '0012345678905', 'Lost zero']
def text(ref, index): return '<c r="%s" t="s"><v>%d</v></c>' % (ref, index)
rows = [(1, text('A1', 0) + text('AB1', 1)),
        (2, text('A2', 2) + '<c r="AB2" s="1"><v>4006381333931</v></c>'),
        (3, text('A3', 3) + text('AB3', 4)),
        (5, text('A5', 5) + '<c r="AB5"><v>12345678905</v></c>')]
sheet = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet %s %s>'
         '<dimension ref="A1:AB5"/><sheetData>%s</sheetData></worksheet>' % (main, rel,
         ''.join('<row r="%d" spans="1:28">%s</row>' % row for row in rows)))
parts = {
 '[Content_Types].xml': '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
   '<Default Extension="xml" ContentType="application/xml"/>'
   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
   '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
   '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
   '</Types>',
 '_rels/.rels': '<Relationships %s><Relationship Id="rId1" Type="%sofficeDocument" '
   'Target="xl/workbook.xml"/></Relationships>' % (pkg, doc),
 'xl/workbook.xml': '<workbook %s %s><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/>'
   '</sheets></workbook>' % (main, rel),
 'xl/_rels/workbook.xml.rels': '<Relationships %s><Relationship Id="rId1" Type="%sworksheet" '
   'Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="%ssharedStrings" '
   'Target="sharedStrings.xml"/><Relationship Id="rId3" Type="%sstyles" '
   'Target="styles.xml"/></Relationships>' % (pkg, doc, doc, doc),
 'xl/styles.xml': '<styleSheet %s><fonts count="1"><font><sz val="11"/><name val="Calibri"/>'
   '</font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill>'
   '<patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/>'
   '<right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf '
   'numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="2"><xf '
   'numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="1" fontId="0" '
   'fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs></styleSheet>' % main,
 'xl/worksheets/sheet1.xml': sheet,
 'xl/sharedStrings.xml': '<sst %s count="6" uniqueCount="6">%s</sst>' % (main,
   ''.join('<si><t>%s</t></si>' % s for s in strings)),
}
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as book:
    for name, xml in parts.items():
        book.writestr(name, xml)
)PY",
           {QString::fromStdString(path.string())});
    const auto list = read(path);
    const TListData& data = list->Data;
    EXPECT_TRUE(data.Spreadsheet);
    // AB is column 1 * 26 + 2 = 28. The sheet has cells only in A and AB, so the 26 columns
    // between them must be filled in as empty fields for the positions to be right.
    ASSERT_EQ(data.Header.size(), 28u);
    EXPECT_EQ(data.Header.front(), "Name");
    EXPECT_EQ(data.Header.back(), "GTIN");
    EXPECT_EQ(data.Column, 28);
    ASSERT_EQ(data.rows(), 3u);
    const TRows ends = {
        {"Pen", "4006381333931"}, {"Cup", "0012345678905"}, {"Lost zero", "12345678905"}};
    // Sheet row 4 does not exist. It gives no data row, but the row after it keeps its own number
    // 5 and is not counted as 4.
    const std::vector<std::uint32_t> lines = {2, 3, 5};
    const std::vector<bool> stored = {true, false, true};
    const std::vector<TListResult> results = {TListResult::Valid, TListResult::Valid,
                                              TListResult::Failed};
    for (std::size_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const std::vector<std::string> fields = rowFields(data, row);
        // Must hold before front() and back() are used, and shows that the gap between A and AB is
        // filled in the data rows as well as in the header.
        ASSERT_EQ(fields.size(), 28u);
        EXPECT_EQ((std::vector<std::string>{fields.front(), fields.back()}), ends[row]);
        EXPECT_EQ(data.line(row), lines[row]);
        EXPECT_EQ(data.numberStored(row), stored[row]);
        EXPECT_EQ(data.result(row), results[row]);
    }
}

// A row with fewer fields than the header keeps the result's fields under
// their names: its missing fields are saved empty, in CSV and in a
// workbook (read back by openpyxl).
TEST_F(ListFileTest, ShortRowIsSavedUnderItsNames) {
    auto list =
        read(write("short.csv", "gtin;name;qty\r\n4006381333931;Pen;3\r\n96385074;Cup\r\n"));
    ASSERT_EQ(list->Data.rows(), 2u);
    TBatchChecker batch = checker();
    const fs::path csv = dir_ / "saved.csv";
    ASSERT_TRUE(saveList(csv.string(), TListFileType::Csv, list->Data, batch, kNote).ok());
    // Skips the three bytes of the byte order mark, which would otherwise become part of the first
    // column's name. The view points into a temporary string that lives until the end of this
    // statement, and parseCsv copies what it returns.
    const TRows rows = parseCsv(std::string_view(fileText(csv)).substr(3), ';');
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string>& header = rows[0];
    // Looks a field up by its column name. An unknown name gives an index equal to header.size(),
    // past the end of a full row, and so returns "(none)"; this keeps a missing column apart from
    // a field that is present but empty.
    const auto field = [&header](const std::vector<std::string>& row, const std::string& name) {
        const auto at = std::find(header.begin(), header.end(), name) - header.begin();
        return static_cast<std::size_t>(at) < row.size() ? row[static_cast<std::size_t>(at)]
                                                         : std::string("(none)");
    };
    // The input row has two of three fields. Without padding, the first added field would land at
    // index 2, under "qty", and all later ones would be shifted by one.
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), header.size());
    EXPECT_EQ(field(rows[2], "name"), "Cup");
    EXPECT_EQ(field(rows[2], "qty"), "");
    EXPECT_EQ(field(rows[2], "result"), "valid");
    EXPECT_EQ(field(rows[2], "number"), "96385074");
    EXPECT_EQ(field(rows[2], "type"), "EAN-8");

    const fs::path xlsx = dir_ / "saved.xlsx";
    ASSERT_TRUE(saveList(xlsx.string(), TListFileType::Xlsx, list->Data, batch, kNote).ok());
    // Pairs the header with the second data row by name, as the lookup above does for CSV.
    // openpyxl returns None for an empty cell, which is why "qty" prints as None here and is "" in
    // the CSV.
    const std::string cells = python(
        "import sys, openpyxl\n"
        "rows = list(openpyxl.load_workbook(sys.argv[1]).active.values)\n"
        "named = dict(zip(rows[0], rows[2]))\n"
        "print(named['name'], named['qty'], named['result'], named['number'], named['type'])\n",
        {QString::fromStdString(xlsx.string())});
    EXPECT_EQ(cells, "Cup None valid 96385074 EAN-8\n");
}

// The saved CSV holds, field by field, what zintarra-check --keep-columns
// writes for the same file: the input's columns, then the record's fields
// under the same names, in the input's separator, UTF-8 with a byte order
// mark.
TEST_F(ListFileTest, SavedCsvIsWhatTheBatchCheckerWrites) {
    // The rows cover what could differ between the two writers: a quoted separator with doubled
    // quotes, bare quotes inside an unquoted name, a CR LF inside quotes, an X within the number,
    // an empty number, and a number followed by a space and two more digits. The ü is the
    // Windows-1252 byte FC.
    const fs::path input = write(
        "supplier.csv", "Artikel;EAN;Menge\r\n\"Stift; blau \"\"fein\"\"\";4006381333931;3\r\n"
                        "M\xFCller \"Zwei\";4006381333932;1\r\n"
                        "\"M\xFC"
                        "ller\r\nZwei\";40063813339X1;2\r\nHeft;96385074;5\r\n"
                        "Leer;;0\r\nBuch;9783161484100 12;1\r\n");
    auto list = read(input);
    // The name with a line break takes two lines of the file but is one row, and the row with an
    // empty number is kept.
    ASSERT_EQ(list->Data.rows(), 6u);
    const fs::path saved = dir_ / "saved.csv";
    TBatchChecker batch = checker();
    const TStatus status = saveList(saved.string(), TListFileType::Csv, list->Data, batch, kNote);
    ASSERT_TRUE(status.ok()) << status.message();

    QProcess check;
    // The column and header are stated here, while read() above had to find them. The comparison
    // therefore holds only if the reader also chose column 2 and a header.
    check.start(QStringLiteral(ZIN_CHECK_EXE),
                {QStringLiteral("--data"), QStringLiteral(ZIN_DATA_DIR), QStringLiteral("--input"),
                 QString::fromStdString(input.string()), QStringLiteral("--column"),
                 QStringLiteral("2"), QStringLiteral("--header"), QStringLiteral("--keep-columns"),
                 QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_TRUE(check.waitForFinished(kWaitMs));
    const std::string expected = check.readAllStandardOutput().toStdString();
    const std::string text = fileText(saved);
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF"));
    // The saved file uses the input's semicolon and zintarra-check writes commas, so each is
    // parsed with its own separator. Comparing fields and not bytes leaves separators and quoting
    // out of the result.
    const TRows ours = parseCsv(std::string_view(text).substr(3), ';');
    const TRows theirs = parseCsv(expected, ',');
    // The header and six rows. Fixing the number keeps two empty outputs from passing as equal,
    // and equal sizes are needed before theirs is indexed.
    ASSERT_EQ(ours.size(), 7u);
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t row = 0; row < ours.size(); ++row)
        EXPECT_EQ(ours[row], theirs[row]) << "record " << row;
    // In contrast to the fields in memory, saved text is UTF-8: the single byte FC has become C3
    // BC. The bare quotes of the input are part of the name.
    EXPECT_EQ(ours[2][0], "M\xC3\xBCller \"Zwei\"");
    // The line break inside the quoted name, CR LF in the file, is kept as LF.
    EXPECT_EQ(ours[3][0], "M\xC3\xBCller\nZwei");
}

TEST_F(ListFileTest, EditedNumberIsCheckedAgainAndSaved) {
    auto list = read(write("list.csv", "name,gtin\nPen,4006381333932\nCup,96385074\n"));
    TListData& data = list->Data;
    ASSERT_EQ(data.result(0), TListResult::Corrected);
    TBatchChecker batch = checker();
    // The edit replaces the text of the number, and check() then returns the record for the new
    // text. The result is read after the check, so it must have moved from Corrected to Valid.
    data.edit(0, "4006381333931");
    EXPECT_EQ(data.check(0, batch)[fResult], "valid");
    EXPECT_EQ(data.result(0), TListResult::Valid);
    // Seven digits fit no number type, so the row that was valid now fails.
    data.edit(1, "9638507");
    EXPECT_EQ(data.check(1, batch)[fResult], "no-type");
    EXPECT_EQ(data.result(1), TListResult::Failed);

    const fs::path saved = dir_ / "saved.jsonl";
    // The type comes from the file name's ending, here .jsonl.
    ASSERT_EQ(listFileTypeOf(saved.string()), TListFileType::JsonLines);
    ASSERT_TRUE(saveList(saved.string(), TListFileType::JsonLines, data, batch, kNote).ok());
    // Each line one JSON object, read by Python's json module.
    const std::string lines = python("import sys, json\n"
                                     "for line in open(sys.argv[1], encoding='utf-8'):\n"
                                     "    r = json.loads(line)\n"
                                     "    print(r['name'], r['gtin'], r['input'], r['result'])\n",
                                     {QString::fromStdString(saved.string())});
    // The edited number appears both in the file's own column "gtin" and in the record's "input",
    // so the edit is saved in the row itself and not just in its result.
    EXPECT_EQ(lines, "Pen 4006381333931 4006381333931 valid\nCup 9638507 9638507 no-type\n");
}

// The saved workbook, read back by openpyxl: every cell text (zeros kept),
// the note beside spreadsheet numbers, failed and corrected rows filled;
// an empty field is an empty cell (openpyxl calls it numeric, "n").
TEST_F(ListFileTest, SavedXlsxKeepsTextAndMarksResults) {
    const fs::path input = dir_ / "in.xlsx";
    // One row for each outcome: a valid number stored as text, a number cell with a wrong check
    // digit, and text that is no number.
    python("import sys, openpyxl\n"
           "wb = openpyxl.Workbook(); ws = wb.active\n"
           "ws.append(['Name', 'GTIN'])\n"
           "ws.append(['Pen', '0012345678905'])\n"
           "ws.append(['Cup', 4006381333932])\n"
           "ws.append(['Bad', '12X'])\n"
           "wb.save(sys.argv[1])\n",
           {QString::fromStdString(input.string())});
    auto list = read(input);
    const fs::path saved = dir_ / "out.xlsx";
    TBatchChecker batch = checker();
    const TStatus status = saveList(saved.string(), TListFileType::Xlsx, list->Data, batch, kNote);
    ASSERT_TRUE(status.ok()) << status.message();
    // Prints value, cell type and fill for each cell. max_col=7 makes every row yield seven cells,
    // even where the last are empty, and row[:1] + row[2:7] leaves out the second column, the
    // original GTIN.
    const std::string cells =
        python("import sys, openpyxl\n"
               "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
               "for row in ws.iter_rows(max_col=7):\n"
               "    print('|'.join('%s:%s:%s' % (c.value if c.value is not None else '',\n"
               "          c.data_type, c.fill.fgColor.rgb if c.fill.fill_type else '-')\n"
               "          for c in row[:1] + row[2:7]))\n",
               {QString::fromStdString(saved.string())});
    // Type s on the numbers shows they are text, which is what keeps the zeros of 0012345678905.
    // The fill covers the whole row, empty cells included: FFFCE8B2 for corrected and FFF4C7C3 for
    // failed. A failed number is repeated unchanged under "number" and its type stays empty.
    EXPECT_EQ(cells, "Name:s:-|note:s:-|input:s:-|result:s:-|number:s:-|type:s:-\n"
                     "Pen:s:-|:n:-|0012345678905:s:-|valid:s:-|0012345678905:s:-|EAN-13:s:-\n"
                     "Cup:s:FFFCE8B2|stored as a number:s:FFFCE8B2|4006381333932:s:FFFCE8B2|"
                     "corrected:s:FFFCE8B2|4006381333931:s:FFFCE8B2|EAN-13:s:FFFCE8B2\n"
                     "Bad:s:FFF4C7C3|:n:FFF4C7C3|12X:s:FFF4C7C3|no-type:s:FFF4C7C3|"
                     "12X:s:FFF4C7C3|:n:FFF4C7C3\n");
}

} // namespace
