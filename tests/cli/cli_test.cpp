// zintarra-check run as a separate process on the build's data folder, with a
// temporary product store, inputs and picture folders: fields and formats,
// exit statuses, file errors, pictures against the main window's drawing,
// and input that is huge, binary or long.
#include "data/checkrun.h"
#include "data/constants.h"
#include "data/langids.h"
#include "data/language.h"
#include "imaging/picture.h"
#include "imaging/printexport/printexport.h"
#include "symbology/addon.h"
#include "symbology/printlayout.h"
#include "symbology/upcean.h"
#include "tests/imaging/preflight/artwork.h"
#include "tests/imaging/scan/hostilefiles.h"
#include "tests/imaging/scan/testpictures.h"
#include "tools/parencode.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <pty.h>
#include <random>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kExe = ZIN_CHECK_EXE;
// util-linux's prlimit: runs a program under resource limits.
const std::string kPrlimit = "/usr/bin/prlimit";
const std::string kDataDir = ZIN_DATA_DIR;

// The module string of the worked example EAN-13 5449000000996.
constexpr std::string_view kWorkedExampleModules = "101"
                                                   "0100011"
                                                   "0011101"
                                                   "0010111"
                                                   "0001101"
                                                   "0001101"
                                                   "0100111"
                                                   "01010"
                                                   "1110010"
                                                   "1110010"
                                                   "1110010"
                                                   "1110100"
                                                   "1110100"
                                                   "1010000"
                                                   "101";

// A product store with names that need quoting in CSV and a TAB in one name.
constexpr std::string_view kProducts = "1\t5449000000996\tCola, \"Classic\" 1,5 l\r\n"
                                       "3\t12345670\tTab\there\r\n";

struct TRun {
    int Status = -1; // exit status, 128 + signal when killed
    std::string Out;
    std::string Err;
};

// Writes the child's standard input; the pipe is closed after it returns.
using TFeed = std::function<void(int fd)>;

void writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n <= 0)
            return; // the child stopped reading
        data.remove_prefix(static_cast<size_t>(n));
    }
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == separator)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// One CSV record by RFC 4180 (without its CR LF).
std::vector<std::string> parseCsv(const std::string& record) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (quoted) {
            if (c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

class CliTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // A child that stops reading must not end the test with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        ASSERT_TRUE(loadLanguage(kDataDir, "English", LangStrings));
        LoadPrefixTable(kDataDir, prefixTable_);
        loadPrefixTable8(kDataDir, prefixTable8_);
        loadIsbnRanges(kDataDir, isbnRanges_);
    }

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zintarra-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        products_ = dir_ / "products.dat";
        writeFile(products_, kProducts);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The arguments every run gets: the build's data, the temporary store.
    std::vector<std::string> withData(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--data", kDataDir, "--products", products_.string()});
        return args;
    }

    TRun run(const std::vector<std::string>& args, const TFeed& feed = {}, int stderrFd = -1,
             fs::path outPath = {}) const {
        const bool ownOutput = outPath.empty();
        if (ownOutput)
            outPath = dir_ / "stdout";
        const fs::path errPath = dir_ / "stderr";
        int input[2];
        EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (stderrFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

        // Under a data limit the checker runs through prlimit, which sets
        // the limit and then becomes the checker.
        std::vector<std::string> argv = {exe_};
        if (dataLimitMb_ > 0)
            argv = {kPrlimit, "--data=" + std::to_string(dataLimitMb_ << 20), "--", exe_};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv)
            pointers.push_back(arg.data());
        pointers.push_back(nullptr);

        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(input[0]);
        TRun result;
        if (spawned != 0) {
            ::close(input[1]);
            ADD_FAILURE() << "cannot start " << argv[0];
            return result;
        }
        if (feed)
            feed(input[1]);
        ::close(input[1]);

        int status = 0;
        ::waitpid(pid, &status, 0);
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (ownOutput)
            result.Out = readFile(outPath);
        if (stderrFd < 0)
            result.Err = readFile(errPath);
        return result;
    }

    // A run whose standard error is a terminal, and what the terminal showed.
    std::pair<TRun, std::string> runOnTerminal(const std::vector<std::string>& args) const {
        int master = -1, slave = -1;
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return {};
        }
        std::string terminal;
        std::thread reader([&] {
            char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0)
                    break; // EIO once the last writer is gone
                terminal.append(buffer, static_cast<size_t>(n));
            }
        });
        TRun shown = run(args, {}, slave);
        ::close(slave);
        reader.join();
        ::close(master);
        return {std::move(shown), std::move(terminal)};
    }

    static TFeed text(std::string data) {
        return [data = std::move(data)](int fd) { writeAll(fd, data); };
    }

    static TPrefixTable prefixTable_;
    static TPrefixTable prefixTable8_;
    static TIsbnRanges isbnRanges_;
    // The tables that zintarra-check reads beside barcodes.par.
    static TMeaningTables tables() { return {&prefixTable8_, &isbnRanges_}; }
    fs::path dir_;
    fs::path products_;
    // The heap and other private data the next runs may take, in MiB; 0 for
    // no limit. A run that would take more fails to allocate: the checker
    // stops with an error or is killed, so its result shows it. (The peak
    // memory a child reports is no measure: a child spawned by this large
    // process inherits this process's peak.)
    long dataLimitMb_ = 0;
    std::string exe_ = kExe; // the program run
};

TPrefixTable CliTest::prefixTable_;
TPrefixTable CliTest::prefixTable8_;
TIsbnRanges CliTest::isbnRanges_;

// Fields of a record without --modules.
constexpr size_t kFields = 16;

// One record of TSV output: the header first, then record n at index n.
std::vector<std::string> record(const TRun& run, size_t n) {
    const auto lines = splitLines(run.Out);
    if (n >= lines.size())
        return {};
    return split(lines[n], '\t');
}

TEST_F(CliTest, EachResultKindWithItsFields) {
    struct TCase {
        const char* Type;
        const char* Input;
        const char* Result;
        const char* Number;
        const char* TypeName;
        int Message; // LangStrings entry, -1 for none
    };
    const TCase cases[] = {
        {"auto", "5449000000996", "valid", "5449000000996", "EAN-13", -1},
        // A wrong check digit is replaced; the record carries the corrected number.
        {"auto", "5449000000997", "corrected", "5449000000996", "EAN-13",
         msg::kCheckDigitCorrected},
        {"auto", "036000291452", "valid", "036000291452", "UPC-A", -1},
        {"auto", "12345670", "valid", "12345670", "EAN-8", -1},
        {"auto", "01234565", "valid", "01234565", "UPC-E", -1},
        {"auto", "01234566", "corrected", "01234565", "UPC-E", msg::kCheckDigitCorrected},
        {"auto", "5449X00000996", "bad-chars", "5449X00000996", "EAN-13", msg::kBadCharsEaN13},
        {"auto", "12345", "no-type", "12345", "", msg::kNoTypeDetected},
        {"ean13", "036000291452", "bad-length", "036000291452", "EAN-13", msg::kWrongLength},
        // UPC-E accepts number system 0 only: a leading 1 is a bad character.
        {"upce", "12345670", "bad-chars", "12345670", "UPC-E", msg::kBadCharsUpce},
        {"upca", "036000291452", "valid", "036000291452", "UPC-A", -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Type) + " " + c.Input);
        const TRun r = run(withData({"--type", c.Type, c.Input}));
        EXPECT_EQ(r.Status, c.Message == -1 ? 0 : 1);
        EXPECT_EQ(r.Err, "");
        const auto fields = record(r, 1);
        ASSERT_EQ(fields.size(), kFields);
        EXPECT_EQ(fields[0], c.Input);
        EXPECT_EQ(fields[1], c.Result);
        EXPECT_EQ(fields[2], c.Number);
        EXPECT_EQ(fields[3], c.TypeName);
        EXPECT_EQ(fields[7], c.Message == -1 ? "" : LangStrings[static_cast<size_t>(c.Message)]);

        const int selected = std::string_view(c.Type) == "auto"    ? btAutodetect
                             : std::string_view(c.Type) == "ean13" ? btEAN13
                             : std::string_view(c.Type) == "upca"  ? btUPCA
                                                                   : btUPCE;
        const TCheckOutcome expected =
            runCheck(selected, c.Input, prefixTable_, nullptr, nullptr, tables());
        const TPrefix none;
        const TPrefixTable& table = expected.WorkingType == btEAN8 ? prefixTable8_ : prefixTable_;
        const TPrefix& prefix =
            expected.PrefixIndex >= 0 ? table[static_cast<size_t>(expected.PrefixIndex)] : none;
        EXPECT_EQ(fields[4], prefix.Name);
        EXPECT_EQ(fields[5], prefix.Info);
        EXPECT_EQ(fields[9], expected.Link);
    }
    // The build's prefix table knows the worked example's prefix.
    EXPECT_NE(record(run(withData({"5449000000996"})), 1)[4], "");
}

// GS1 lines (element strings and Digital Link URIs) and the gs1 and
// digital_link fields of every record; an EAN/UPC line's link carries its
// GTIN in 14 digits (UPC-E through its UPC-A form, 042100005264).
TEST_F(CliTest, Gs1LinesAndTheirFields) {
    struct TCase {
        const char* Input;
        const char* Result;
        const char* Number;
        const char* TypeName;
        const char* Message; // the start of it
        const char* Gs1;
        const char* Link;
    };
    const TCase cases[] = {
        {"(01)09506000134352(17)261231(10)ABC123", "valid", "09506000134352", "GS1", "",
         "(01)09506000134352(17)261231(10)ABC123",
         "https://id.gs1.org/01/09506000134352/10/ABC123?17=261231"},
        {"(01) 09506000134353 (17) 261231", "corrected", "09506000134352", "GS1",
         "AI (01): check digit 3 is wrong", "(01)09506000134352(17)261231",
         "https://id.gs1.org/01/09506000134352?17=261231"},
        {"https://example.com/p/01/9506000134352/10/A%2FB?3103=001250", "valid", "09506000134352",
         "GS1 Digital Link", "", "(01)09506000134352(10)A/B(3103)001250",
         "https://id.gs1.org/01/09506000134352/10/A%2FB?3103=001250"},
        {"HTTPS://id.gs1.org/01/09506000134352?17=261331", "bad-gs1", "09506000134352",
         "GS1 Digital Link", "AI (17): month 13 does not exist", "", ""},
        {"(10)ABC", "bad-gs1", "", "GS1", "AI (10) needs (01)", "", ""},
        {"(00)106141412345678908", "valid", "", "GS1", "", "(00)106141412345678908",
         "https://id.gs1.org/00/106141412345678908"},
        {"5449000000996", "valid", "5449000000996", "EAN-13", "", "",
         "https://id.gs1.org/01/05449000000996"},
        {"04252614", "valid", "04252614", "UPC-E", "", "", "https://id.gs1.org/01/00042100005264"},
        {"12345670", "valid", "12345670", "EAN-8", "", "", "https://id.gs1.org/01/00000012345670"},
        {"5449X00000996", "bad-chars", "5449X00000996", "EAN-13", "", "", ""},
    };
    std::string input;
    for (const TCase& c : cases)
        input += std::string(c.Input) + "\n";
    const TRun r = run(withData({}), text(input));
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(record(r, 0)[14], "gs1");
    EXPECT_EQ(record(r, 0)[15], "digital_link");
    for (size_t n = 0; n < std::size(cases); ++n) {
        const TCase& c = cases[n];
        SCOPED_TRACE(c.Input);
        const auto fields = record(r, n + 1);
        ASSERT_EQ(fields.size(), kFields);
        EXPECT_EQ(fields[0], c.Input);
        EXPECT_EQ(fields[1], c.Result);
        EXPECT_EQ(fields[2], c.Number);
        EXPECT_EQ(fields[3], c.TypeName);
        if (*c.Message)
            EXPECT_TRUE(fields[7].starts_with(c.Message)) << fields[7];
        EXPECT_EQ(fields[14], c.Gs1);
        EXPECT_EQ(fields[15], c.Link);
    }
    // The company prefix of the GTIN, as for its EAN-13 form.
    EXPECT_EQ(record(r, 1)[4], prefixTable_[950].Name);
}

TEST_F(CliTest, LookupAndPublicationFieldsFollowTheMessage) {
    struct TCase {
        const char* Input;
        const char* Lookup; // the lookup address, "" for none
        const char* Isbn;
        const char* Isbn10;
        const char* Issn;
        const char* Ismn;
    };
    const std::string gs1 = "https://www.gs1.org/services/verified-by-gs1/results?gtin=";
    // ISBN, ISSN and ISMN forms as python-stdnum gives them. Books are looked
    // up at Open Library by their ISBN-13, serials at the ISSN Portal by their
    // ISSN, printed music nowhere.
    const TCase cases[] = {
        {"9780306406157", "https://openlibrary.org/isbn/9780306406157", "978-0-306-40615-7",
         "0-306-40615-2", "", ""},
        {"9791012345005", "https://openlibrary.org/isbn/9791012345005", "979-10-12-34500-5", "", "",
         ""},
        {"9770317847001", "https://portal.issn.org/resource/ISSN/0317-8471", "", "", "0317-8471",
         ""},
        {"9790230671187", "", "", "", "", "M-2306-7118-7"},
        {"5449000000996", "05449000000996", "", "", "", ""},
        {"036000291452", "00036000291452", "", "", "", ""},
        {"01234565", "00012345000065", "", "", "", ""},
        {"40170725", "00000040170725", "", "", "", ""},
        {"2012345678903", "", "", "", "", ""}, // in-store number
        {"21234569", "", "", "", "", ""},      // in-store EAN-8
        {"9801234567892", "", "", "", "", ""}, // refund receipt
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Input);
        const auto fields = record(run(withData({c.Input})), 1);
        ASSERT_EQ(fields.size(), kFields);
        const std::string lookup = std::string_view(c.Lookup).starts_with("https:") ? c.Lookup
                                   : *c.Lookup                                      ? gs1 + c.Lookup
                                                                                    : "";
        EXPECT_EQ(fields[9], lookup);
        EXPECT_EQ(fields[10], c.Isbn);
        EXPECT_EQ(fields[11], c.Isbn10);
        EXPECT_EQ(fields[12], c.Issn);
        EXPECT_EQ(fields[13], c.Ismn);
    }
    // A failed check has no meaning fields.
    const auto failed = record(run(withData({"978030640615X"})), 1);
    ASSERT_EQ(failed.size(), kFields);
    for (size_t i = 8; i < kFields; ++i)
        EXPECT_EQ(failed[i], "") << i;
}

// A prefix GS1 has not assigned is named in the message, after the
// correction's message where there is one; the result stays what the check
// digit makes it.
TEST_F(CliTest, UnassignedPrefixNamedInTheMessage) {
    const std::string note = "prefix not assigned by GS1 (list of 2026-12-15)";
    const auto valid = record(run(withData({"1400000000007"})), 1);
    ASSERT_EQ(valid.size(), kFields);
    EXPECT_EQ(valid[1], "valid");
    EXPECT_EQ(valid[4], "");
    EXPECT_EQ(valid[7], note);
    const auto corrected = record(run(withData({"1991234567890"})), 1);
    ASSERT_EQ(corrected.size(), kFields);
    EXPECT_EQ(corrected[1], "corrected");
    EXPECT_EQ(corrected[7], "The check digit was wrong and has been corrected. " + note);
    const auto assigned = record(run(withData({"4006381333931"})), 1);
    ASSERT_EQ(assigned.size(), kFields);
    EXPECT_EQ(assigned[7], "");
}

TEST_F(CliTest, EmptyAndPaddedLinesKeepTheirPlace) {
    const std::string input = "  5449000000996 \r\n\n\r\n   \n036000291452";
    const TRun detected = run(withData({}), text(input));
    const auto lines = splitLines(detected.Out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(record(detected, 1)[0], "5449000000996");
    EXPECT_EQ(record(detected, 1)[1], "valid");
    for (size_t n = 2; n <= 4; ++n) {
        EXPECT_EQ(record(detected, n)[0], "");
        EXPECT_EQ(record(detected, n)[1], "no-type");
        EXPECT_EQ(record(detected, n)[7], LangStrings[msg::kNoTypeDetected]);
    }
    EXPECT_EQ(record(detected, 5)[1], "valid");
    EXPECT_EQ(detected.Status, 1);

    const TRun fixed = run(withData({"--type", "ean13"}), text(input));
    for (size_t n = 2; n <= 4; ++n) {
        EXPECT_EQ(record(fixed, n)[1], "bad-length");
        EXPECT_EQ(record(fixed, n)[3], "EAN-13");
        EXPECT_EQ(record(fixed, n)[7], LangStrings[msg::kWrongLength]);
    }
}

TEST_F(CliTest, CsvQuotesAsRfc4180AndTheStoreStaysUntouched) {
    const TRun r = run(withData({"--format", "csv", "5449000000996", "1,2\"3"}));
    EXPECT_EQ(r.Status, 1);
    const auto lines = splitLines(r.Out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "input,result,number,type,prefix_name,prefix_info,product,message,addon,"
                        "lookup,isbn,isbn10,issn,ismn,gs1,digital_link\r");
    // Every record ends in CR LF.
    for (const std::string& line : lines)
        EXPECT_TRUE(line.ends_with('\r'));
    EXPECT_NE(lines[1].find(",\"Cola, \"\"Classic\"\" 1,5 l\","), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("\"1,2\"\"3\",no-type,\"1,2\"\"3\",,")) << lines[2];

    const auto valid = parseCsv(lines[1].substr(0, lines[1].size() - 1));
    ASSERT_EQ(valid.size(), kFields);
    EXPECT_EQ(valid[0], "5449000000996");
    EXPECT_EQ(valid[1], "valid");
    EXPECT_EQ(valid[6], "Cola, \"Classic\" 1,5 l");
    EXPECT_EQ(valid[7], "");
    EXPECT_EQ(parseCsv(lines[2].substr(0, lines[2].size() - 1)).size(), kFields);

    EXPECT_EQ(readFile(products_), kProducts);
}

TEST_F(CliTest, JsonEscapesControlCharactersAndReadsOtherBytesAsWindows1252) {
    const TRun r =
        run(withData({"--format", "json", "--modules"}), text("5449000000996\n"
                                                              "a\"b\\c\x01\tq\xc3\xa9\xe2\x82\xac"
                                                              "123\n"
                                                              "\x84"
                                                              "54490\x93\xff\n"));
    const auto lines = splitLines(r.Out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "{\"input\":\"5449000000996\",\"result\":\"valid\",\"number\":"
              "\"5449000000996\",\"type\":\"EAN-13\",\"prefix_name\":\"" +
                  prefixTable_[54].Name + "\",\"prefix_info\":\"" + prefixTable_[54].Info +
                  "\",\"product\":\"Cola, \\\"Classic\\\" 1,5 l\",\"message\":\"\","
                  "\"addon\":\"\",\"lookup\":\"https://www.gs1.org/services/verified-by-gs1/"
                  "results?gtin=05449000000996\",\"isbn\":\"\",\"isbn10\":\"\",\"issn\":\"\","
                  "\"ismn\":\"\",\"gs1\":\"\",\"digital_link\":\"https://id.gs1.org/01/"
                  "05449000000996\",\"modules\":\"" +
                  std::string(kWorkedExampleModules) + "\"}");
    // UTF-8 stays as it is; the line has 13 characters (16 bytes), so it is
    // checked as an EAN-13 number.
    const std::string escaped = "a\\\"b\\\\c\\u0001\\tqé€123";
    EXPECT_EQ(lines[1], "{\"input\":\"" + escaped + "\",\"result\":\"bad-chars\",\"number\":\"" +
                            escaped +
                            "\",\"type\":\"EAN-13\",\"prefix_name\":\"\",\"prefix_info\":\"\","
                            "\"product\":\"\",\"message\":\"" +
                            LangStrings[msg::kBadCharsEaN13] +
                            "\",\"addon\":\"\",\"lookup\":\"\",\"isbn\":\"\","
                            "\"isbn10\":\"\",\"issn\":\"\",\"ismn\":\"\",\"gs1\":\"\","
                            "\"digital_link\":\"\",\"modules\":\"\"}");
    // A line that is not UTF-8 is read as Windows-1252: 8 characters.
    EXPECT_EQ(lines[2], "{\"input\":\"„54490“ÿ\",\"result\":\"bad-chars\",\"number\":\"„54490“ÿ\","
                        "\"type\":\"EAN-8\",\"prefix_name\":\"\",\"prefix_info\":\"\","
                        "\"product\":\"\",\"message\":\"" +
                            LangStrings[msg::kBadCharsEaN8] +
                            "\",\"addon\":\"\",\"lookup\":\"\",\"isbn\":\"\",\"isbn10\":\"\","
                            "\"issn\":\"\",\"ismn\":\"\",\"gs1\":\"\",\"digital_link\":\"\","
                            "\"modules\":\"\"}");
}

// A CR inside a value (a bare one, not before LF) must not end a CSV record.
// A lone CR ends a line as LF and CR LF do (old Mac text files), also in
// CSV: "12\r34" is two values.
TEST_F(CliTest, ALoneCrEndsALine) {
    const TRun r = run(withData({"--format", "csv"}), text("12\r34\r\n5449000000996\r96385074"));
    const auto lines = splitLines(r.Out);
    ASSERT_EQ(lines.size(), 5u) << r.Out;
    EXPECT_TRUE(lines[1].starts_with("12,no-type,12,")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("34,no-type,34,")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("5449000000996,valid,5449000000996,")) << lines[3];
    EXPECT_TRUE(lines[4].starts_with("96385074,valid,96385074,")) << lines[4];
}

// Excel's "Unicode text": UTF-16LE with its byte order mark, TABs between
// the columns, CR LF line ends and a header row. Each value is read from
// the chosen column; the texts of the other columns come out in UTF-8.
// UTF-16BE with its mark reads alike.
TEST_F(CliTest, UnicodeTextFromExcelIsDecoded) {
    const QString sheet = QStringLiteral(
        "Artikel\tEAN\r\nCaf\u00e9 cr\u00e8me \U0001F600\t5449000000996\r\nTee\t96385074\r\n");
    for (const bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "UTF-16LE" : "UTF-16BE");
        QStringEncoder encoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::WriteBom);
        const QByteArray bytes = encoder(sheet);
        const TRun r = run(withData({"--column", "2", "--header", "--keep-columns"}),
                           text(bytes.toStdString()));
        const auto lines = splitLines(r.Out);
        ASSERT_EQ(lines.size(), 3u) << r.Out;
        EXPECT_TRUE(lines[0].starts_with("Artikel\tEAN\tinput\tresult")) << lines[0];
        const auto cafe = split(lines[1], '\t');
        ASSERT_GE(cafe.size(), 4u);
        EXPECT_EQ(cafe[0], "Caf\xC3\xA9 cr\xC3\xA8me \xF0\x9F\x98\x80");
        EXPECT_EQ(cafe[2], "5449000000996");
        EXPECT_EQ(cafe[3], "valid");
        const auto tea = split(lines[2], '\t');
        ASSERT_GE(tea.size(), 4u);
        EXPECT_EQ(tea[2], "96385074");
        EXPECT_EQ(tea[3], "valid");
    }
}

// Data files written on Windows: the language file, the prefix table and the
// product store in Windows-1252 with CR LF lines. Every format carries the
// characters in UTF-8, as the window shows them.
TEST_F(CliTest, TextsFromWindowsFilesComeOutInUtf8) {
    const fs::path data = dir_ / "data";
    fs::create_directory(data);
    writeFile(data / "Deutsch.lng", "12=Fehler \x96 \r\n"
                                    "13=L\xE4nge falsch \x84pr\xFC"
                                    "fen\x93\r\n");
    writeFile(data / "barcodes.par",
              encodeContainer("54\tBelgique \x96 Luxembourg\tGS1 Belgi\xEB\r\n").value());
    writeFile(products_, "1\t5449000000996\tCaf\xE9 \x96 Kr\xE4mer\x92s \x80 5\r\n");
    const std::vector<std::string> args = {
        "--data",  data.string(), "--products", products_.string(), "--language",
        "Deutsch", "--type",      "ean13",      "5449000000996",    "12"};
    const std::string name = "Belgique – Luxembourg", info = "GS1 België",
                      product = "Café – Krämer’s € 5", message = "Länge falsch „prüfen“";

    const TRun tsv = run(args);
    EXPECT_EQ(tsv.Err, "");
    EXPECT_EQ(record(tsv, 1)[4], name);
    EXPECT_EQ(record(tsv, 1)[5], info);
    EXPECT_EQ(record(tsv, 1)[6], product);
    EXPECT_EQ(record(tsv, 2)[7], message);

    std::vector<std::string> csvArgs = args;
    csvArgs.insert(csvArgs.begin(), {"--format", "csv"});
    const auto csv = splitLines(run(csvArgs).Out);
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_EQ(parseCsv(csv[1].substr(0, csv[1].size() - 1))[6], product);
    EXPECT_EQ(parseCsv(csv[2].substr(0, csv[2].size() - 1))[7], message);

    std::vector<std::string> jsonArgs = args;
    jsonArgs.insert(jsonArgs.begin(), {"--format", "json"});
    const TRun json = run(jsonArgs);
    EXPECT_NE(json.Out.find("\"prefix_name\":\"" + name + "\",\"prefix_info\":\"" + info +
                            "\",\"product\":\"" + product + "\""),
              std::string::npos)
        << json.Out;
    EXPECT_NE(json.Out.find("\"message\":\"" + message + "\""), std::string::npos) << json.Out;
    EXPECT_EQ(readFile(products_), "1\t5449000000996\tCaf\xE9 \x96 Kr\xE4mer\x92s \x80 5\r\n");
}

// A prefix table whose information text holds a TAB, a line feed and a
// carriage return (its lines end at CR LF only): in TSV no field carries
// them raw, also when the record before matched a prefix with a plain text;
// each becomes a space and every record keeps the header's columns.
TEST_F(CliTest, TsvFieldsNeverCarryTheirSeparators) {
    const fs::path data = dir_ / "data";
    fs::create_directory(data);
    fs::copy_file(fs::path(kDataDir) / "English.lng", data / "English.lng");
    writeFile(data / "barcodes.par",
              encodeContainer("54\tBelgium\tGS1 Belgium\r\n"
                              "40\tGermany\tGS1 Germany\tCologne\nBonn\rBerlin\r\n")
                  .value());
    for (const std::vector<std::string>& numbers :
         {std::vector<std::string>{"5449000000996", "4006381333931"},
          std::vector<std::string>{"4006381333931", "5449000000996", "4006381333931"}}) {
        std::vector<std::string> args = {"--data", data.string(), "--products", products_.string()};
        args.insert(args.end(), numbers.begin(), numbers.end());
        const TRun r = run(args);
        EXPECT_EQ(r.Err, "");
        const auto lines = splitLines(r.Out);
        ASSERT_EQ(lines.size(), numbers.size() + 1) << r.Out;
        const size_t columns = split(lines[0], '\t').size();
        for (size_t n = 1; n < lines.size(); ++n) {
            SCOPED_TRACE(numbers[n - 1]);
            EXPECT_EQ(lines[n].find('\r'), std::string::npos);
            const auto fields = record(r, n);
            ASSERT_EQ(fields.size(), columns) << lines[n];
            EXPECT_EQ(fields[5], numbers[n - 1] == "5449000000996"
                                     ? "GS1 Belgium"
                                     : "GS1 Germany Cologne Bonn Berlin");
        }
    }
}

// Lines with fewer fields than --column names: each gets a record whose
// message says so, in the run's language; the lines around them are checked.
TEST_F(CliTest, ColumnBeyondTheLinesFieldsIsReportedPerLine) {
    TLangStrings german;
    ASSERT_TRUE(loadLanguage(kDataDir, "Deutsch", german));
    const std::string input = "a,b,5449000000996\nx,y,z\nshort\n1,2,3,4,5,6,7,8,4006381333931\n";
    for (const char* language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language);
        const TLangStrings& texts = std::string_view(language) == "English" ? LangStrings : german;
        const TRun r = run(withData({"--column", "9", "--language", language}), text(input));
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err, "");
        ASSERT_EQ(splitLines(r.Out).size(), 5u) << r.Out;
        EXPECT_EQ(record(r, 1)[7], formatPattern(texts[msg::kColumnMissing], "3"));
        EXPECT_EQ(record(r, 2)[7], formatPattern(texts[msg::kColumnMissing], "3"));
        EXPECT_EQ(record(r, 3)[7], formatPattern(texts[msg::kColumnMissing], "1"));
        EXPECT_EQ(record(r, 4)[0], "4006381333931");
        EXPECT_EQ(record(r, 4)[1], "valid");
        EXPECT_EQ(record(r, 4)[7], "");
    }
}

// An 11-byte prefix table that announces 4 GiB of one byte is refused at
// once, without taking the memory.
TEST_F(CliTest, AHostilePrefixTableIsRefusedAtOnce) {
    const fs::path data = dir_ / "data";
    fs::create_directory(data);
    fs::copy_file(fs::path(kDataDir) / "English.lng", data / "English.lng");
    writeFile(data / "barcodes.par",
              std::string("\xFF\xFF\xFF\xFF\x01\x00\x41\xFF\xFF\xFF\xFF", 11));
    dataLimitMb_ = 200;
    const TRun r =
        run({"--data", data.string(), "--products", products_.string(), "5449000000996"});
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("the prefix table cannot be read"), std::string::npos) << r.Err;
}

// The GS1-8 prefixes and the ISBN ranges may be missing (no EAN-8 prefix,
// no hyphens), but a damaged one is refused like a damaged barcodes.par.
TEST_F(CliTest, ADamagedOptionalTableIsRefusedAMissingOneIsNot) {
    const fs::path data = dir_ / "data";
    fs::create_directory(data);
    for (const char* name : {"English.lng", "barcodes.par"})
        fs::copy_file(fs::path(kDataDir) / name, data / name);
    const std::vector<std::string> args = {"--data", data.string(), "--products",
                                           products_.string(), "9780306406157"};
    const TRun without = run(args);
    EXPECT_EQ(without.Status, 0) << without.Err;
    EXPECT_EQ(record(without, 1)[10], ""); // isbn: no range table, no hyphens
    fs::copy_file(fs::path(kDataDir) / "isbnranges.par", data / "isbnranges.par");
    EXPECT_EQ(record(run(args), 1)[10], "978-0-306-40615-7");
    fs::remove(data / "isbnranges.par");

    for (const char* name : {"barcodes8.par", "isbnranges.par"}) {
        SCOPED_TRACE(name);
        writeFile(data / name, "damaged");
        const TRun r = run(args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find((data / name).string() + ": "), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find("cannot be read"), std::string::npos) << r.Err;
        fs::remove(data / name);
    }
}

// A FIFO or an endless device in the place of a data file stops the run at
// once with a message naming the file and the reason, whether it is given
// with --products or lies in the data folder: nothing waits for a writer
// and nothing is read until memory runs out.
TEST_F(CliTest, DataFilesThatAreNoRegularFilesAreRefusedAtOnce) {
    const fs::path data = dir_ / "data";
    struct TCase {
        const char* name; // in the data folder, or the store
        bool fifo;        // else a link to /dev/zero
    };
    const TCase cases[] = {{"products.dat", false},  {"products.dat", true},
                           {"barcodes.par", true},   {"barcodes8.par", true},
                           {"isbnranges.par", true}, {"English.lng", false},
                           {"English.lng", true}};
    dataLimitMb_ = 200;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.fifo ? " as a FIFO" : " as /dev/zero"));
        fs::remove_all(data);
        fs::create_directory(data);
        for (const char* name : {"English.lng", "barcodes.par", "barcodes8.par", "isbnranges.par"})
            fs::copy_file(fs::path(kDataDir) / name, data / name);
        const fs::path hostile = data / c.name;
        fs::remove(hostile);
        if (c.fifo)
            ASSERT_EQ(::mkfifo(hostile.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", hostile);
        const fs::path store = hostile.filename() == "products.dat" ? hostile : products_;
        const TRun r = run({"--data", data.string(), "--products", store.string(), "96385074"});
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_NE(r.Err.find(hostile.string() + ": "), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find("it is not a regular file"), std::string::npos) << r.Err;
    }
}

TEST_F(CliTest, TsvFieldsNeverBreakTheFormat) {
    const TRun r = run(withData({}), text("12345670\n1234\t567\n"));
    const auto named = record(r, 1);
    ASSERT_EQ(named.size(), kFields);
    EXPECT_EQ(named[6], "Tab here");
    const auto odd = record(r, 2);
    ASSERT_EQ(odd.size(), kFields);
    EXPECT_EQ(odd[0], "1234 567");
    EXPECT_EQ(odd[1], "bad-chars");
    EXPECT_EQ(odd[3], "EAN-8");
}

TEST_F(CliTest, ColumnOfCsvAndTsvWithHeader) {
    const std::string csv = "name,\"ean code\",price\n"
                            "\"Cola, 1,5 l\",5449000000996,1.99\n"
                            "Water, 036000291452 ,0.5\n"
                            "\"Say \"\"hi\"\"\",\"12345670\",1\n"
                            "lonely\n";
    const TRun r = run(withData({"--column", "2", "--header"}), text(csv));
    const auto lines = splitLines(r.Out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].starts_with("input\tresult\t"));
    EXPECT_EQ(record(r, 1)[0], "5449000000996");
    EXPECT_EQ(record(r, 1)[1], "valid");
    EXPECT_EQ(record(r, 2)[0], "036000291452");
    EXPECT_EQ(record(r, 2)[1], "valid");
    EXPECT_EQ(record(r, 3)[0], "12345670");
    EXPECT_EQ(record(r, 3)[1], "valid");
    // A row without the column checks an empty value.
    EXPECT_EQ(record(r, 4)[0], "");
    EXPECT_EQ(record(r, 4)[1], "no-type");

    const TRun tsv = run(withData({"--column", "2", "--header", "--format", "json"}),
                         text("name\tean\nCola, 1l\t5449000000997\r\n"));
    const auto jsonLines = splitLines(tsv.Out);
    ASSERT_EQ(jsonLines.size(), 1u);
    EXPECT_TRUE(jsonLines[0].starts_with(
        "{\"input\":\"5449000000997\",\"result\":\"corrected\",\"number\":\"5449000000996\""))
        << jsonLines[0];

    // German and French spreadsheets write semicolons between the fields
    // (a comma is their decimal mark), and quote as CSV does.
    const TRun semicolons = run(withData({"--column", "2", "--header"}),
                                text("Artikel;EAN;Preis\r\n\"Cola; 1,5 "
                                     "l\";5449000000996;1,99\r\nWasser;\"12345670\";0,5\r\n"));
    EXPECT_EQ(record(semicolons, 1)[0], "5449000000996");
    EXPECT_EQ(record(semicolons, 1)[1], "valid");
    EXPECT_EQ(record(semicolons, 2)[0], "12345670");
    // A first line with commas keeps the comma, whatever else it holds.
    const TRun mixed = run(withData({"--column", "2"}), text("a;b,5449000000996\n"));
    EXPECT_EQ(record(mixed, 1)[0], "5449000000996");

    // Without --header the first row is a number like any other.
    const TRun plain = run(withData({"--column", "1"}), text("5449000000996,x\n"));
    EXPECT_EQ(record(plain, 1)[1], "valid");

    // A spreadsheet's byte order mark is no part of the first value.
    const TRun marked = run(withData({"--column", "1"}), text("\xEF\xBB\xBF\"5449000000996\",x\n"));
    EXPECT_EQ(record(marked, 1)[0], "5449000000996");
    EXPECT_EQ(record(marked, 1)[1], "valid");
    const TRun bare = run(withData({}), text("\xEF\xBB\xBF 5449000000996\n12345670\n"));
    EXPECT_EQ(record(bare, 1)[0], "5449000000996");
    EXPECT_EQ(record(bare, 1)[1], "valid");
    EXPECT_EQ(record(bare, 2)[1], "valid");
}

TEST_F(CliTest, TypedNumbersAreAnsweredAtOnce) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // The child must not hold the terminal's other end, or it never sees
    // the end of its input.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    const fs::path outPath = dir_ / "typed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argv = withData({});
    argv.insert(argv.begin(), kExe);
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, kExe.c_str(), &actions, nullptr, pointers.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);

    writeAll(master, "5449000000997\n");
    // The answer arrives while the input is still open.
    std::string out;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
         splitLines(out).size() < 2 && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        out = readFile(outPath);
    }
    writeAll(master, "\x04"); // end of input at the terminal
    const auto lines = splitLines(out);
    EXPECT_EQ(lines.size(), 2u) << out;
    if (lines.size() == 2)
        EXPECT_TRUE(lines[1].starts_with("5449000000997\tcorrected\t5449000000996")) << lines[1];
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST_F(CliTest, ModulesOfEachSymbology) {
    const TRun r = run(
        withData({"--modules", "5449000000996", "036000291452", "12345670", "01234565", "12345"}));
    EXPECT_EQ(record(r, 0).back(), "modules");
    EXPECT_EQ(record(r, 1)[kFields], kWorkedExampleModules);
    EXPECT_EQ(record(r, 2)[kFields].size(), 95u);
    EXPECT_EQ(record(r, 3)[kFields].size(), 67u);
    EXPECT_EQ(record(r, 4)[kFields].size(), 51u);
    EXPECT_EQ(record(r, 4)[kFields], upcean::moduleString(btUPCE, "01234565"));
    EXPECT_EQ(record(r, 5)[kFields], "");
}

// A number with an add-on under --type auto: the number is checked, the
// add-on has its field, and the modules continue after a 9-module gap.
TEST_F(CliTest, AddOnFieldAndModules) {
    const TRun r = run(
        withData({"--modules", "9780306406157 51299", "5449000000997+12", "5449000000996 123"}));
    EXPECT_EQ(record(r, 0)[8], "addon");
    EXPECT_EQ(record(r, 0)[kFields], "modules");
    const auto book = record(r, 1);
    ASSERT_EQ(book.size(), kFields + 1);
    EXPECT_EQ(book[0], "9780306406157 51299");
    EXPECT_EQ(book[1], "valid");
    EXPECT_EQ(book[2], "9780306406157");
    EXPECT_EQ(book[3], "EAN-13");
    EXPECT_EQ(book[8], "51299");
    EXPECT_EQ(book[kFields], upcean::moduleString(btEAN13, "9780306406157") + std::string(9, '0') +
                                 addon::moduleString("51299"));
    const auto corrected = record(r, 2);
    EXPECT_EQ(corrected[1], "corrected");
    EXPECT_EQ(corrected[2], "5449000000996");
    EXPECT_EQ(corrected[8], "12");
    EXPECT_EQ(corrected[kFields].size(), 95u + 9u + 20u);
    // Neither 2 nor 5 digits: a wrong length for the number's symbology.
    const auto wrong = record(r, 3);
    EXPECT_EQ(wrong[1], "bad-length");
    EXPECT_EQ(wrong[3], "EAN-13");
    EXPECT_EQ(wrong[7], LangStrings[msg::kAddOnWrongLength]);
    EXPECT_EQ(wrong[kFields], "");
    EXPECT_EQ(r.Status, 1);

    // A fixed type tests the whole value, as the window's edit masks do.
    const TRun fixed = run(withData({"--type", "ean13", "9780306406157 51299"}));
    EXPECT_EQ(record(fixed, 1)[1], "bad-length");
    EXPECT_EQ(record(fixed, 1)[8], "");
}

TEST_F(CliTest, PicturesMatchTheMainWindowPixelForPixel) {
    const std::vector<std::string> numbers = {
        "5449000000996", "4006381333932", "036000291452",        "12345670",
        "01234565",      "12345",         "9780306406157 51299", "036000291452+12"};
    for (const char* format : {"bmp", "png"}) {
        SCOPED_TRACE(format);
        const fs::path folder = dir_ / format;
        std::vector<std::string> args = {"--picture", folder.string(), "--picture-format", format};
        args.insert(args.end(), numbers.begin(), numbers.end());
        const TRun r = run(withData(args));
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err, "");

        int pictures = 0;
        for (const std::string& number : numbers) {
            TImage image;
            const TCheckOutcome expected =
                runCheck(btAutodetect, number, prefixTable_, nullptr, &image);
            const std::string name =
                expected.Number + (expected.AddOn.empty() ? "" : "+" + expected.AddOn);
            const fs::path path = folder / (name + "." + format);
            if (!expected.Success) {
                EXPECT_FALSE(fs::exists(path));
                continue;
            }
            ++pictures;
            const QImage written(QString::fromStdString(path.string()));
            ASSERT_FALSE(written.isNull()) << path;
            EXPECT_EQ(written.depth(), 1) << "black and white pictures are written 1-bit";
            EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
                      pictureToImage(image.picture()))
                << path;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                  pictures);
    }
}

// Print-grade pictures are the export engine's files for the layout the
// options ask for: svg, pdf, eps and tiff always, png and bmp when a
// magnification is given.
TEST_F(CliTest, PrintGradePicturesAreTheExportsOfTheLayout) {
    struct TCase {
        std::vector<std::string> Args;
        TExportFormat Format;
        printlayout::TPrintOptions Options;
    };
    const TCase cases[] = {
        {{"--picture-format", "svg"}, TExportFormat::Svg, {}},
        {{"--picture-format", "pdf", "--magnification", "80"}, TExportFormat::Pdf, {80}},
        {{"--picture-format", "eps", "--bwr", "0.02", "--dpi", "600"},
         TExportFormat::Eps,
         {100, 0.02}},
        {{"--picture-format", "tiff"}, TExportFormat::Tiff, {100, 0, 300}},
        {{"--picture-format", "png", "--magnification", "150", "--dpi", "600"},
         TExportFormat::Png,
         {150, 0, 600}},
        {{"--magnification", "200", "--bwr", "0.05"}, TExportFormat::Bmp, {200, 0.05, 300}},
    };
    struct TNumber {
        TBarcodeType Type;
        std::string Number;
        std::string AddOn; // given after a "+", and in the file name
    };
    const std::vector<TNumber> numbers = {{btEAN13, "5449000000996", ""},
                                          {btUPCA, "036000291452", ""},
                                          {btEAN8, "12345670", ""},
                                          {btUPCE, "01234565", ""},
                                          {btEAN13, "9780306406157", "51299"},
                                          {btUPCA, "036000291452", "12"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args[1]);
        const fs::path folder = dir_ / (c.Args[1] + std::to_string(&c - cases));
        std::vector<std::string> args = c.Args;
        args.insert(args.end(), {"--picture", folder.string()});
        for (const TNumber& n : numbers)
            args.push_back(n.AddOn.empty() ? n.Number : n.Number + "+" + n.AddOn);
        args.push_back("12345");
        const TRun r = run(withData(args));
        EXPECT_EQ(r.Status, 1) << r.Err;
        // A raster whose whole-pixel modules differ from the magnification
        // says on standard error which X it prints at.
        const printlayout::TPrintLayout sample =
            printlayout::computePrintLayout({btEAN13, "5449000000996", "", ""}, c.Options);
        if (sample.XAdjusted) {
            char mm[32];
            std::snprintf(mm, sizeof mm, "%.3f mm", sample.X);
            EXPECT_NE(r.Err.find(formatPattern(LangStrings[msg::kExportXDimensionAdjusted], mm)),
                      std::string::npos)
                << r.Err;
        } else {
            EXPECT_EQ(r.Err, "");
        }
        for (const TNumber& n : numbers) {
            const printlayout::TPrintLayout layout = printlayout::computePrintLayout(
                {n.Type, n.Number, n.AddOn, addon::moduleString(n.AddOn)}, c.Options);
            const QByteArray expected = exportBytes(layout, c.Format);
            ASSERT_FALSE(expected.isEmpty());
            const std::string name = n.AddOn.empty() ? n.Number : n.Number + "+" + n.AddOn;
            const fs::path path = folder / (name + exportSuffix(c.Format).toStdString());
            EXPECT_TRUE(readFile(path) == expected.toStdString()) << name;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(numbers.size()));
    }
}

// What zxing-cpp's reader finds in a PDF page rasterised by pdftoppm: its
// symbology identifier and text, "]d2 0105449000000996".
std::string readTwoD(const fs::path& pdf) {
    const fs::path png = pdf.string() + ".png", out = pdf.string() + ".txt";
    const std::string command = "pdftoppm -r 600 -gray -png -singlefile '" + pdf.string() + "' '" +
                                pdf.string() + "' && ZXingReader '" + png.string() + "' > '" +
                                out.string() + "'";
    if (std::system(command.c_str()) != 0)
        return "unreadable";
    std::string identifier, text;
    for (const std::string& line : splitLines(readFile(out))) {
        if (line.starts_with("Identifier:"))
            identifier = line.substr(line.find(']'));
        if (line.starts_with("Text:"))
            text = line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
    }
    return identifier + " " + text;
}

// --2d writes, beside each picture, the 2D symbol of the number's GTIN-14
// (UPC-E expanded first), read back by zxing-cpp.
TEST_F(CliTest, TwoDPictureOfEachGtinBesideTheLinearOne) {
    struct TCase {
        const char* Symbol;
        const char* Number;
        const char* Expected; // identifier and text read
    };
    const TCase cases[] = {
        {"datamatrix", "5449000000996", "]d2 0105449000000996"},
        {"datamatrix", "036000291452", "]d2 0100036000291452"},
        {"datamatrix", "12345670", "]d2 0100000012345670"},
        {"datamatrix", "01234565", "]d2 0100012345000065"},
        {"qr", "5449000000996", "]Q1 https://id.gs1.org/01/05449000000996"},
        {"datamatrix-link", "01234565", "]d1 https://id.gs1.org/01/00012345000065"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Symbol) + " " + c.Number);
        const fs::path folder = dir_ / (std::string("twod") + std::to_string(&c - cases));
        const TRun r = run(withData({"--picture", folder.string(), "--picture-format", "pdf",
                                     "--2d", c.Symbol, "--x-dimension", "0.6", c.Number}));
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_TRUE(fs::exists(folder / (std::string(c.Number) + ".pdf")));
        EXPECT_EQ(readTwoD(folder / (std::string(c.Number) + "-" + c.Symbol + ".pdf")), c.Expected);
    }
}

// What zbarimg (zbar's own tool) reads in a picture file, as "TYPE:data"
// lines. zxing-cpp 1.4's ZXingReader stops on an assertion for these large
// pictures, so zbar is the oracle here.
std::string zbarText(const fs::path& picture) {
    const std::string command = "zbarimg -q '" + picture.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Raster pictures and reading files come from the module zintarra-imaging
// beside the program, loaded only when a run needs them: a copy of the
// program without it still checks numbers and writes vector files, and says
// why it cannot write a PNG or read a picture.
TEST_F(CliTest, TheImagingModuleIsLoadedOnlyWhenNeeded) {
    const fs::path alone = dir_ / "alone";
    fs::create_directories(alone);
    fs::copy_file(kExe, alone / "zintarra-check");
    exe_ = (alone / "zintarra-check").string();
    const std::string missing = "the picture and reading module cannot be loaded";

    const TRun svg = run(withData(
        {"--picture", (dir_ / "svg").string(), "--picture-format", "svg", "5449000000996"}));
    EXPECT_EQ(svg.Status, 0) << svg.Err;
    EXPECT_TRUE(fs::is_regular_file(dir_ / "svg" / "5449000000996.svg"));

    const TRun png = run(withData(
        {"--picture", (dir_ / "png").string(), "--picture-format", "png", "5449000000996"}));
    EXPECT_EQ(png.Status, 2);
    EXPECT_NE(png.Err.find(missing), std::string::npos) << png.Err;
    EXPECT_NE(png.Err.find("zintarra-imaging"), std::string::npos) << png.Err;
    EXPECT_FALSE(fs::exists(dir_ / "png" / "5449000000996.png"));

    // A PNG written by the program beside its module: read by it, not by
    // the lone copy.
    exe_ = kExe;
    const fs::path picture = dir_ / "read" / "5449000000996.png";
    ASSERT_EQ(run(withData({"--picture", (dir_ / "read").string(), "--picture-format", "png",
                            "--magnification", "100", "5449000000996"}))
                  .Status,
              0);
    exe_ = (alone / "zintarra-check").string();
    const TRun scan = run(withData({"--scan", picture.string()}));
    EXPECT_EQ(scan.Status, 1);
    EXPECT_NE(scan.Out.find("unreadable"), std::string::npos) << scan.Out;
    EXPECT_NE(scan.Out.find(missing), std::string::npos) << scan.Out;

    exe_ = kExe;
    const TRun read = run(withData({"--scan", picture.string()}));
    EXPECT_EQ(read.Status, 0) << read.Out;
    EXPECT_NE(read.Out.find("\t5449000000996\tvalid\t"), std::string::npos) << read.Out;
}

// --reader-memory caps each reader's address space at that many MiB: a
// copy of the program beside its module and a stand-in reader that answers
// with the limit it was started under, as the number it read.
TEST_F(CliTest, ReadersRunUnderTheMemoryLimitAsked) {
    const fs::path beside = dir_ / "beside";
    fs::create_directories(beside);
    fs::copy_file(kExe, beside / "zintarra-check");
    const fs::path module = ZIN_IMAGING_MODULE;
    fs::create_symlink(module, beside / module.filename());
    fs::create_symlink(ZIN_FAKE_READER, beside / "zintarra-reader");
    exe_ = (beside / "zintarra-check").string();
    const fs::path limit = dir_ / "limit";
    writeFile(limit, "the stand-in reader answers from the name");
    for (const auto& [asked, expected] : std::vector<std::pair<std::string, std::string>>{
             {"300", "300"}, {"256", "256"}, {"", "2048"}}) {
        SCOPED_TRACE(asked);
        std::vector<std::string> args = {"--scan", limit.string()};
        if (!asked.empty())
            args.insert(args.begin(), {"--reader-memory", asked});
        const TRun r = run(withData(args));
        ASSERT_EQ(splitLines(r.Out).size(), 2u) << r.Out << r.Err;
        EXPECT_EQ(record(r, 1)[1], expected) << r.Out;
    }
    exe_ = kExe;
}

// The program reads its own SVG and EPS pictures back at every
// magnification: the number and its type, the add-on too (drawn at their
// printed size in millimetres or points, not at the SVG's default of 90
// pixels an inch).
TEST_F(CliTest, OwnVectorPicturesReadBackAtEachMagnification) {
    struct TCase {
        const char* Input;
        const char* Number;
        const char* Type;
        const char* AddOn;
    };
    const TCase cases[] = {{"5449000000996 12", "5449000000996", "EAN-13", "12"},
                           {"04252614", "04252614", "UPC-E", ""}};
    for (const char* format : {"svg", "eps"}) {
        for (const TCase& c : cases) {
            for (const char* magnification : {"80", "100", "150", "200"}) {
                SCOPED_TRACE(std::string(format) + " " + c.Input + " at " + magnification + " %");
                const fs::path folder = dir_ / format / magnification;
                const TRun written =
                    run(withData({"--picture", folder.string(), "--picture-format", format,
                                  "--magnification", magnification, c.Input}));
                ASSERT_EQ(written.Status, 0) << written.Err;
                ASSERT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                          1);
                const fs::path picture = fs::directory_iterator(folder)->path();
                const TRun read = run(withData({"--scan", picture.string()}));
                EXPECT_EQ(read.Status, 0) << read.Out;
                EXPECT_EQ(read.Err, "");
                const std::vector<std::string> lines = splitLines(read.Out);
                ASSERT_EQ(lines.size(), 2u) << read.Out;
                const std::vector<std::string> fields = split(lines[1], '\t');
                ASSERT_GT(fields.size(), 9u) << read.Out;
                EXPECT_EQ(fields[3], c.Number);
                EXPECT_EQ(fields[4], c.Type);
                EXPECT_EQ(fields[9], c.AddOn);
                fs::remove_all(folder);
            }
        }
    }
}

// 1-bit raster pictures keep GS1's range of X: the narrowest bar of the
// written PNG, measured in pixels, is the whole-pixel width nearest to the
// request within 0.264 to 0.660 mm (80 % is 0.254 mm and 200 % at 300 dpi
// 0.677 mm when simply rounded), and zbar reads the picture.
TEST_F(CliTest, RasterPicturesKeepTheXDimensionInGs1sRange) {
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "zbarimg (zbar-tools) is missing";
    struct TCase {
        const char* Magnification;
        int Dpi;
        int Pixels; // the narrowest bar: one module
    };
    const TCase cases[] = {{"80", 300, 4}, {"80", 600, 7}, {"80", 1200, 13}, {"200", 300, 7}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Magnification) + " % at " + std::to_string(c.Dpi));
        const fs::path folder =
            dir_ / ("x" + std::string(c.Magnification) + "_" + std::to_string(c.Dpi));
        const TRun r = run(
            withData({"--picture", folder.string(), "--picture-format", "png", "--magnification",
                      c.Magnification, "--dpi", std::to_string(c.Dpi), "5449000000996"}));
        EXPECT_EQ(r.Status, 0) << r.Err;
        const double mm = c.Pixels * 25.4 / c.Dpi;
        EXPECT_GE(mm, 0.264);
        EXPECT_LE(mm, 0.660);
        char text[32];
        std::snprintf(text, sizeof text, "%.3f mm", mm);
        EXPECT_NE(r.Err.find(text), std::string::npos) << r.Err;
        const fs::path png = folder / "5449000000996.png";
        const QImage image =
            QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(image.isNull());
        const uchar* row = image.constScanLine(image.height() / 3);
        int narrowest = image.width(), run = 0;
        for (int x = 0; x <= image.width(); ++x) {
            if (x < image.width() && row[x] < 128) {
                ++run;
            } else if (run > 0) {
                narrowest = std::min(narrowest, run);
                run = 0;
            }
        }
        EXPECT_EQ(narrowest, c.Pixels);
        EXPECT_EQ(zbarText(png), "EAN-13:5449000000996\n");
    }
}

TEST_F(CliTest, ExitStatusesAndUsageErrors) {
    struct TCase {
        std::vector<std::string> Args;
        int Status;
    };
    const TCase cases[] = {
        {{"5449000000996", "036000291452"}, 0},
        {{"5449000000996", "5449000000997"}, 1},
        {{"5449000000996", "544900000099"}, 1},
        {{"--type", "code128", "1"}, 2},
        {{"--format", "xml", "1"}, 2},
        {{"--column", "0"}, 2},
        {{"--column"}, 2},
        {{"--bogus"}, 2},
        {{"--modules=yes"}, 2},
        {{"--input", "numbers.txt", "5449000000996"}, 2},
        {{"--column", "2", "5449000000996"}, 2},
        {{"--picture-format", "gif", "1"}, 2},
        {{"--2d", "qr", "5449000000996"}, 2},
        {{"--picture", ".", "--2d", "aztec", "5449000000996"}, 2},
        {{"--picture", ".", "--2d", "qr", "--x-dimension", "0.395", "1"}, 2},
        {{"--picture", ".", "--2d", "qr", "--x-dimension", "0.991", "1"}, 2},
        {{"--magnification", "79.9", "1"}, 2},
        {{"--magnification", "201", "1"}, 2},
        {{"--magnification", "1e2", "1"}, 2},
        {{"--dpi", "71", "1"}, 2},
        {{"--dpi", "300.5", "1"}, 2},
        {{"--bwr", "-0.01", "1"}, 2},
        {{"--bwr", "0.2", "1"}, 2},
        {{"--magnification", "80", "--dpi", "4800", "--bwr", "0.1", "5449000000996"}, 0},
        {{"--fields", "number,colour", "1"}, 2},
        {{"--fields", "", "1"}, 2},
        {{"--keep-columns", "1"}, 2},
        {{"--fields", "type,number", "5449000000996"}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args.front());
        const TRun r = run(withData(c.Args));
        EXPECT_EQ(r.Status, c.Status);
        if (c.Status == 2) {
            EXPECT_EQ(r.Out, "");
            EXPECT_TRUE(r.Err.starts_with("zintarra-check: ")) << r.Err;
            EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
        } else {
            EXPECT_EQ(r.Err, "");
        }
    }

    const TRun fields = run(withData({"--fields", "type,number", "5449000000996"}));
    EXPECT_EQ(fields.Out, "type\tnumber\nEAN-13\t5449000000996\n");
    const TRun unknown = run(withData({"--fields", "number,colour", "1"}));
    EXPECT_NE(unknown.Err.find("no field is named 'colour'"), std::string::npos) << unknown.Err;

    const TRun help = run({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_TRUE(help.Out.starts_with("Usage: zintarra-check")) << help.Out;
    for (const char* option :
         {"--fields LIST", "--keep-columns", "GS1 data", "digital_link", "bad-gs1"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    const TRun version = run({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, std::string("zintarra-check ") + zin::kVersion + "\n");
}

TEST_F(CliTest, FileErrorsNameTheFileAndTheReason) {
    const std::string missing = (dir_ / "missing.txt").string();
    const TRun input = run(withData({"--input", missing}));
    EXPECT_EQ(input.Status, 2);
    EXPECT_EQ(input.Err, "zintarra-check: " + missing + ": No such file or directory\n");
    EXPECT_EQ(input.Out, "");

    const TRun folder = run(withData({"--input", dir_.string()}));
    EXPECT_EQ(folder.Status, 2);
    EXPECT_NE(folder.Err.find(dir_.string() + ": Is a directory"), std::string::npos) << folder.Err;

    fs::create_directory(dir_ / "empty");
    const TRun data = run(
        {"--data", (dir_ / "empty").string(), "--products", products_.string(), "5449000000996"});
    EXPECT_EQ(data.Status, 2);
    EXPECT_NE(data.Err.find((dir_ / "empty" / "barcodes.par").string()), std::string::npos)
        << data.Err;

    const TRun products = run({"--data", kDataDir, "--products", missing, "5449000000996"});
    EXPECT_EQ(products.Status, 2);
    EXPECT_EQ(products.Err, "zintarra-check: " + missing + ": No such file or directory\n");

    const fs::path numbers = dir_ / "numbers.txt";
    std::string many;
    for (int i = 0; i < 100000; ++i)
        many += "5449000000996\n";
    writeFile(numbers, many);
    const TRun noSpace = run(withData({"--input", numbers.string()}), {}, -1, "/dev/full");
    EXPECT_EQ(noSpace.Status, 2);
    EXPECT_EQ(noSpace.Err, "zintarra-check: standard output: No space left on device\n");

    // A file where the picture folder should be.
    writeFile(dir_ / "occupied", "x");
    const TRun pictures =
        run(withData({"--picture", (dir_ / "occupied").string(), "5449000000996"}));
    EXPECT_EQ(pictures.Status, 2);
    EXPECT_NE(pictures.Err.find((dir_ / "occupied").string()), std::string::npos) << pictures.Err;
}

TEST_F(CliTest, HundredMegabyteLineIsOneRecordWithBoundedMemory) {
    const TFeed feed = [](int fd) {
        writeAll(fd, "5449000000996\n");
        const std::string chunk(1 << 20, '7');
        for (int i = 0; i < 100; ++i)
            writeAll(fd, chunk);
        writeAll(fd, "\n036000291452\n");
    };
    dataLimitMb_ = 64;
    const TRun r = run(withData({}), feed);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "");
    ASSERT_EQ(splitLines(r.Out).size(), 4u);
    EXPECT_EQ(record(r, 1)[1], "valid");
    EXPECT_EQ(record(r, 2)[0], std::string(32, '7') + "...");
    EXPECT_EQ(record(r, 2)[1], "no-type");
    EXPECT_EQ(record(r, 3)[1], "valid");

    const TRun fixed = run(withData({"--type", "ean8"}), feed);
    EXPECT_EQ(record(fixed, 2)[1], "bad-length");
    EXPECT_EQ(record(fixed, 2)[3], "EAN-8");
}

TEST_F(CliTest, BinaryGarbageGivesOneCleanRecordPerLine) {
    std::mt19937 random(1907);
    std::string garbage(1 << 20, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random() & 0xFF);
    // Lines end at LF, CR LF and a lone CR.
    long inputLines = 0;
    for (size_t i = 0; i < garbage.size(); ++i)
        if (garbage[i] == '\n' ? i == 0 || garbage[i - 1] != '\r' : garbage[i] == '\r')
            ++inputLines;
    if (garbage.back() != '\n' && garbage.back() != '\r')
        ++inputLines;

    const TRun tsv = run(withData({}), text(garbage));
    EXPECT_EQ(tsv.Status, 1);
    const auto lines = splitLines(tsv.Out);
    ASSERT_EQ(static_cast<long>(lines.size()), inputLines + 1);
    for (size_t n = 1; n < lines.size(); ++n) {
        const auto fields = split(lines[n], '\t');
        ASSERT_EQ(fields.size(), kFields) << n;
        // Lines that begin with "(" are GS1 data.
        EXPECT_TRUE(fields[1] == "no-type" || fields[1] == "bad-chars" ||
                    fields[1] == "bad-length" || (fields[1] == "bad-gs1" && fields[0][0] == '('))
            << fields[1];
    }

    const TRun json = run(withData({"--format", "json"}), text(garbage));
    const auto objects = splitLines(json.Out);
    ASSERT_EQ(static_cast<long>(objects.size()), inputLines);
    for (const std::string& object : objects) {
        ASSERT_TRUE(object.starts_with("{\"input\":\"") && object.ends_with("}")) << object;
        EXPECT_TRUE(std::none_of(object.begin(), object.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
        // Well-formed UTF-8 survives a round trip through Qt unchanged.
        EXPECT_EQ(QString::fromUtf8(object).toStdString(), object);
    }
}

TEST_F(CliTest, OutputLinesMatchInputLinesOneToOne) {
    std::mt19937 random(2007);
    const std::array<std::string, 8> samples = {
        "5449000000996",  " 036000291452", "12345670", "01234566", "", "12 34", "x",
        "4006381333931  "};
    std::string input;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        std::string line = samples[random() % samples.size()];
        if (random() % 3 == 0)
            line += std::to_string(random() % 100);
        input += line + (random() % 4 == 0 ? "\r\n" : "\n");
        const size_t first = line.find_first_not_of(' ');
        const size_t last = line.find_last_not_of(' ');
        expected.push_back(first == std::string::npos ? "" : line.substr(first, last - first + 1));
    }
    const fs::path file = dir_ / "numbers.txt";
    writeFile(file, input);
    const TRun r = run(withData({"--input", file.string()}));
    const auto lines = splitLines(r.Out);
    ASSERT_EQ(lines.size(), expected.size() + 1);
    for (size_t n = 0; n < expected.size(); ++n)
        ASSERT_EQ(split(lines[n + 1], '\t')[0], expected[n]) << "line " << n + 1;
}

// A corpus of lines of random length (a few over the 1 MiB limit), of
// digits mostly, with GS1 data, add-ons, spaces, TABs, semicolons, quotes,
// bytes from 0x80 and control bytes, and LF, CR LF or lone CR line ends.
std::string randomCorpus(std::size_t lines, std::uint32_t seed) {
    std::mt19937 random(seed);
    constexpr std::string_view kBytes = "0123456789012345678901234567890123456789 +;,\t\"(x";
    const std::array<std::string_view, 6> starts = {"",
                                                    "(01)",
                                                    "https://id.gs1.org/01/",
                                                    "9780306406157 ",
                                                    "\xEF\xBB\xBF",
                                                    "\"5449000000996\""};
    std::string corpus;
    for (std::size_t n = 0; n < lines; ++n) {
        if (random() % 50 == 0)
            corpus += starts[random() % starts.size()];
        const std::size_t length =
            random() % 2000 == 0 ? 1000 + random() % 5000 : random() % (random() % 4 ? 16 : 60);
        for (std::size_t i = 0; i < length; ++i) {
            const auto roll = random() % 100;
            corpus += roll < 2   ? static_cast<char>(0x80 + random() % 0x80)
                      : roll < 3 ? static_cast<char>(random() % 0x20)
                                 : kBytes[random() % kBytes.size()];
        }
        const auto end = random() % 10;
        corpus += end == 0 ? "\r\n" : end == 1 ? "\r" : "\n";
    }
    // Two lines longer than the longest line read: cut, and the rest skipped.
    corpus.insert(corpus.size() / 3, std::string((1 << 20) + 17, '7') + "\n");
    corpus.insert(corpus.size() / 2, "(01)" + std::string((1 << 20) + 3, '1') + "\n");
    return corpus;
}

// The lines are checked on every core in blocks: the output is the bytes
// one thread writes, in every format and with the input's own columns, and
// a run of a million lines stays within a fraction of its output's size.
TEST_F(CliTest, ThreadsWriteTheSameBytesAsOneThread) {
    const fs::path big = dir_ / "big.txt";
    writeFile(big, randomCorpus(1'000'000, 350));
    const TRun one = run(withData({"--threads", "1", "--input", big.string()}));
    ASSERT_EQ(one.Status, 1) << one.Err;
    // The whole output would not fit in the memory given: blocks are
    // written as they are done.
    dataLimitMb_ = 64;
    ASSERT_GT(one.Out.size(), static_cast<std::size_t>(dataLimitMb_) << 20);
    for (const char* threads : {"", "3"}) {
        std::vector<std::string> args = {"--input", big.string()};
        if (*threads)
            args.insert(args.begin(), {"--threads", threads});
        const TRun many = run(withData(args), {}, -1, dir_ / "many");
        EXPECT_EQ(many.Status, 1) << many.Err;
        EXPECT_EQ(many.Err, "");
        EXPECT_TRUE(readFile(dir_ / "many") == one.Out) << "--threads " << threads;
    }
    dataLimitMb_ = 0;

    const fs::path small = dir_ / "small.txt";
    writeFile(small, randomCorpus(60'000, 1907));
    const std::vector<std::vector<std::string>> variants = {
        {"--format", "csv", "--modules"},
        {"--format", "json", "--fields", "number,result,modules,input"},
        {"--column", "2", "--keep-columns"},
        {"--column", "2", "--keep-columns", "--header", "--format", "json"},
        {"--column", "3", "--header", "--format", "csv", "--type", "ean13"},
    };
    for (const std::vector<std::string>& variant : variants) {
        std::vector<std::string> args = variant;
        args.insert(args.end(), {"--input", small.string()});
        std::vector<std::string> single = args;
        single.insert(single.begin(), {"--threads", "1"});
        const TRun expected = run(withData(single));
        ASSERT_EQ(expected.Status, 1) << expected.Err;
        const TRun threaded = run(withData(args));
        EXPECT_EQ(threaded.Status, 1);
        EXPECT_TRUE(threaded.Out == expected.Out) << variant.at(1) << " " << variant.back();
    }

    // All valid: exit status 0 on every thread as on one.
    std::string valid;
    for (int i = 0; i < 30000; ++i)
        valid += "5449000000996\n036000291452\n";
    writeFile(small, valid);
    EXPECT_EQ(run(withData({"--threads", "4", "--input", small.string()})).Status, 0);
    EXPECT_EQ(run(withData({"--threads", "0", "5449000000996"})).Status, 2);
    EXPECT_NE(run({"--help"}).Out.find("--threads N"), std::string::npos);
}

TEST_F(CliTest, ProgressOnlyOnATerminal) {
    std::string input;
    while (input.size() < 9u << 20)
        input += "5449000000996\n036000291452\n12345670\n";
    const fs::path file = dir_ / "long.txt";
    writeFile(file, input);

    const TRun quiet = run(withData({"--input", file.string()}));
    EXPECT_EQ(quiet.Status, 0);
    EXPECT_EQ(quiet.Err, "");

    const auto [shown, terminal] = runOnTerminal(withData({"--input", file.string()}));
    EXPECT_EQ(shown.Status, 0);
    EXPECT_EQ(shown.Out, quiet.Out);
    EXPECT_NE(terminal.find("lines/s"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find('%'), std::string::npos) << terminal;
    // The line is wiped at the end, leaving the terminal clean.
    EXPECT_TRUE(terminal.ends_with("\r\x1b[K")) << terminal;
}

TEST_F(CliTest, LanguageOfTheMessages) {
    TLangStrings german;
    ASSERT_TRUE(loadLanguage(kDataDir, "Deutsch", german));
    const TRun r = run(withData({"--language", "Deutsch", "12345"}));
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(record(r, 1)[7], german[msg::kNoTypeDetected]);

    const TRun unknown = run(withData({"--language", "Klingon", "12345"}));
    EXPECT_EQ(unknown.Status, 1);
    EXPECT_NE(unknown.Err.find("Klingon.lng"), std::string::npos) << unknown.Err;
    EXPECT_EQ(record(unknown, 1)[7], LangStrings[msg::kNoTypeDetected]);
}

// Prefix names follow --language: countries as iso-codes translates them,
// the program's own kinds from the language file; English leaves the prefix
// table's texts as they stand.
TEST_F(CliTest, PrefixNamesFollowTheLanguage) {
    struct TCase {
        const char* Language;
        const char* Number;
        const char* Name;
        const char* Info;
    };
    const TCase cases[] = {
        {"Deutsch", "4006381333931", "Deutschland", "GS1 Germany"},
        {"Français", "4006381333931", "Allemagne", "GS1 Germany"},
        {"English", "4006381333931", "Germany", "GS1 Germany"},
        {"Deutsch", "9780306406157", "Bookland (Bücher)", "Bücher (ISBN)"},
        {"Français", "2012345678903", "Diffusion restreinte",
         "Numéro de magasin ou à mesure variable, réservé à une région, souvent avec un poids ou "
         "un prix dans le numéro"},
        {"English", "9790230671187", "Printed music", "Printed music (ISMN)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Language) + " " + c.Number);
        for (const char* format : {"tsv", "json"}) {
            const TRun r = run(withData({"--language", c.Language, "--format", format, "--fields",
                                         "prefix_name,prefix_info", c.Number}));
            EXPECT_EQ(r.Status, 0);
            const std::string expected = std::string_view(format) == "tsv"
                                             ? std::string(c.Name) + "\t" + c.Info + "\n"
                                             : std::string("{\"prefix_name\":\"") + c.Name +
                                                   "\",\"prefix_info\":\"" + c.Info + "\"}\n";
            EXPECT_TRUE(r.Out.ends_with(expected)) << r.Out;
        }
    }
}

// A one-bit grey PNG of white pixels, written row by row through zlib so the
// test itself stays small.
void writeWhitePng(const fs::path& path, unsigned width, unsigned height) {
    std::ofstream out(path, std::ios::binary);
    const auto be = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    const auto chunk = [&](const char* type, const std::string& data) {
        const std::string body = type + data;
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        out << be(static_cast<uint32_t>(data.size())) << body << be(static_cast<uint32_t>(crc));
    };
    out << "\x89PNG\r\n\x1a\n";
    chunk("IHDR", be(width) + be(height) + std::string{1, 0, 0, 0, 0});
    std::string row(1 + (width + 7) / 8, '\xff');
    row[0] = 0; // no filter
    std::string compressed;
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<unsigned char> buffer(1 << 16);
    for (unsigned y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef*>(row.data());
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", compressed);
    chunk("IEND", "");
}

// --scan: pictures and PDFs made by zint, ImageMagick and Ghostscript.
class CliScanTest : public CliTest {
  protected:
    void SetUp() override {
        if (!testpictures::toolsPresent())
            GTEST_SKIP() << "zint, ImageMagick's convert or Ghostscript is missing";
        CliTest::SetUp();
    }
    testpictures::TFolder pictures_;
};

TEST_F(CliScanTest, OneRecordPerSymbolAndPerFileWithout) {
    using testpictures::quoted;
    const auto ean13 = pictures_.symbol("ean13.png", "EANX", "5449000000996");
    const auto upca = pictures_.symbol("upca.png", "UPCA", "03600029145");
    const auto both = pictures_.convert("both.jpg", quoted(ean13) + " " + quoted(upca), "+append");
    const auto blank = pictures_.convert("blank.png", "-size 200x100", "xc:white");
    const fs::path text = pictures_.path("text.png"), empty = pictures_.path("empty.png");
    writeFile(text, "no picture\n");
    writeFile(empty, "");

    const TRun r =
        run(withData({"--scan", both.string(), blank.string(), text.string(), empty.string()}));
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "");
    const auto lines = splitLines(r.Out);
    ASSERT_EQ(lines.size(), 6u) << r.Out;
    EXPECT_EQ(lines[0],
              "file\tinput\tresult\tnumber\ttype\tprefix_name\tprefix_info\tproduct\t"
              "message\taddon\tlookup\tisbn\tisbn10\tissn\tismn\tgs1\tdigital_link\tpage\t"
              "position");
    // The usual fields, as for a typed number: the product store is asked too.
    const auto first = record(r, 1), second = record(r, 2);
    EXPECT_EQ(first,
              (std::vector<std::string>{
                  both.string(), "5449000000996", "valid", "5449000000996", "EAN-13",
                  prefixTable_[54].Name, prefixTable_[54].Info, "Cola, \"Classic\" 1,5 l", "", "",
                  "https://www.gs1.org/services/verified-by-gs1/results?gtin=05449000000996", "",
                  "", "", "", "", "https://id.gs1.org/01/05449000000996", "", first[18]}));
    EXPECT_EQ(second[1], "036000291452");
    EXPECT_EQ(second[4], "UPC-A");
    // Centres: the EAN-13 symbol on the left half, the UPC-A one on the right.
    const QImage picture(QString::fromStdString(both.string()));
    const auto x = [](const std::string& position) { return std::stoi(position); };
    EXPECT_LT(x(first[18]), picture.width() / 2) << first[18];
    EXPECT_GT(x(second[18]), picture.width() / 2) << second[18];

    const auto third = record(r, 3), fourth = record(r, 4), fifth = record(r, 5);
    EXPECT_EQ(third, (std::vector<std::string>{
                         blank.string(), "", "not-found", "", "", "", "", "",
                         formatPattern(LangStrings[msg::kScanNotFound], blank.string()), "", "", "",
                         "", "", "", "", "", "", ""}));
    // The message names the file and then gives the reason.
    EXPECT_EQ(fourth[2], "unreadable");
    EXPECT_EQ(fourth[8], formatPattern(LangStrings[msg::kScanCannotRead], text.string()) +
                             LangStrings[msg::kScanNotAPicture]);
    EXPECT_EQ(fifth[2], "unreadable");
    EXPECT_EQ(fifth[8], formatPattern(LangStrings[msg::kScanCannotRead], empty.string()) +
                            LangStrings[msg::kScanEmptyFile]);

    const TRun valid = run(withData({"--scan", ean13.string()}));
    EXPECT_EQ(valid.Status, 0);
}

TEST_F(CliScanTest, AddOnIsCheckedWithItsSymbolWhateverTheType) {
    const auto book = pictures_.symbol("addon5.png", "EANX", "978030640615+51299");
    for (const char* type : {"auto", "ean13"}) {
        const TRun r = run(withData({"--type", type, "--scan", book.string()}));
        EXPECT_EQ(r.Status, 0) << type << r.Out;
        const auto fields = record(r, 1);
        ASSERT_EQ(fields.size(), 19u) << r.Out;
        EXPECT_EQ(fields[1], "9780306406157+51299") << type;
        EXPECT_EQ(fields[2], "valid");
        EXPECT_EQ(fields[3], "9780306406157");
        EXPECT_EQ(fields[9], "51299");
        EXPECT_EQ(fields[11], "978-0-306-40615-7");
    }
}

// The upper rows of the bars show another number that passes its check
// digit: one record for the one symbol, its message naming the other
// number read there.
TEST_F(CliScanTest, OnePlaceReadAsTwoNumbersIsOneRecordMarkedUncertain) {
    using testpictures::quoted;
    const std::string right = "4006381333931", wrong = "4117492444048";
    const auto whole = pictures_.symbol("right.png", "EANX", right);
    const auto upper = pictures_.symbol("wrong.png", "EANX", wrong);
    const auto damaged = pictures_.convert(
        "damaged.png", quoted(whole) + " \\( " + quoted(upper) + " -crop 100%x40%+0+0 +repage \\)",
        "-composite");
    const TRun r = run(withData({"--scan", "--fields", "input,message", damaged.string()}));
    const auto lines = splitLines(r.Out);
    ASSERT_EQ(lines.size(), 2u) << r.Out;
    const auto fields = record(r, 1);
    ASSERT_EQ(fields.size(), 2u) << r.Out;
    ASSERT_TRUE(fields[0] == right || fields[0] == wrong) << r.Out;
    EXPECT_EQ(fields[1],
              formatPattern(LangStrings[msg::kScanUncertain], fields[0] == right ? wrong : right));
}

// QR Code and Data Matrix symbols: type QR Code or Data Matrix, the
// symbol's text as input, GS1 data checked as a GS1 line is (GTIN, gs1,
// digital_link; a wrong check digit corrected), other text a no-type record.
TEST_F(CliScanTest, TwoDSymbolsGiveRecordsWithTheirGs1Fields) {
    const std::string link = "https://id.gs1.org/01/09506000134352/10/ABC123?17=261231";
    struct TCase {
        fs::path File;
        std::vector<std::string> Expected; // type, input, result, number, gs1, digital_link
    };
    const TCase cases[] = {
        {pictures_.symbol("dm.png", "DATAMATRIX", "[01]09506000134352[10]LOT7[21]S1", 4,
                          "--gs1 --quietzones"),
         {"Data Matrix",
          "010950600013435210LOT7\x1D"
          "21S1",
          "valid", "09506000134352", "(01)09506000134352(10)LOT7(21)S1",
          "https://id.gs1.org/01/09506000134352/10/LOT7/21/S1"}},
        {pictures_.symbol("qr.png", "QRCODE", link, 4),
         {"QR Code", link, "valid", "09506000134352", "(01)09506000134352(10)ABC123(17)261231",
          link}},
        {pictures_.symbol("bad.png", "DATAMATRIX", "[01]09506000134351", 4,
                          "--gs1 --gs1nocheck --quietzones"),
         {"Data Matrix", "0109506000134351", "corrected", "09506000134352", "(01)09506000134352",
          "https://id.gs1.org/01/09506000134352"}},
        {pictures_.symbol("text.png", "QRCODE", "Hello till", 4),
         {"QR Code", "Hello till", "no-type", "", "", ""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File.string());
        const TRun r = run(withData(
            {"--scan", "--fields", "type,input,result,number,gs1,digital_link", c.File.string()}));
        EXPECT_EQ(r.Err, "");
        EXPECT_EQ(record(r, 1), c.Expected) << r.Out;
    }
}

// A GS1 line with --2d gives its 2D picture alone, named by its GTIN and a
// hash of its data; a failed GS1 line none.
TEST_F(CliTest, TwoDPictureOfAGs1LineAlone) {
    const fs::path folder = dir_ / "gs1twod";
    const TRun r = run(withData({"--picture", folder.string(), "--picture-format", "pdf", "--2d",
                                 "datamatrix", "(01)09506000134352(17)261231(10)ABC123",
                                 "(01)09506000134352", "(01)09506000134352(17)261331"}));
    EXPECT_EQ(r.Status, 1) << r.Err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "09506000134352-datamatrix.pdf");
    EXPECT_TRUE(names[1].starts_with("09506000134352_") && names[1].ends_with("-datamatrix.pdf"))
        << names[1];
    EXPECT_EQ(readTwoD(folder / names[0]), "]d2 0109506000134352");
    // The three lines of text under this one put the page's middle off the
    // symbol, where zxing-cpp's reader does not look; zintarra-check's own
    // reading finds it.
    const TRun scan =
        run(withData({"--scan", "--fields", "type,input,gs1", (folder / names[1]).string()}));
    EXPECT_EQ(record(scan, 1),
              (std::vector<std::string>{"Data Matrix", "01095060001343521726123110ABC123",
                                        "(01)09506000134352(17)261231(10)ABC123"}));
}

TEST_F(CliScanTest, PdfPagesAsJsonAndModulesStayLast) {
    const auto pdf = pictures_.pdf("pages.pdf", {"9780306406157", "5449000000996"});
    const TRun json = run(withData({"--scan", "--format", "json", "--modules", pdf.string()}));
    EXPECT_EQ(json.Status, 0) << json.Err;
    const auto objects = splitLines(json.Out);
    ASSERT_EQ(objects.size(), 2u) << json.Out;
    EXPECT_TRUE(
        objects[0].starts_with("{\"file\":\"" + pdf.string() + "\",\"input\":\"9780306406157\""))
        << objects[0];
    EXPECT_NE(objects[0].find("\"message\":\"\",\"addon\":\"\",\"lookup\":\"https://"
                              "openlibrary.org/isbn/9780306406157\",\"isbn\":\"978-"
                              "0-306-40615-7\",\"isbn10\":\"0-306-40615-2\",\"issn\":\"\",\"ismn\":"
                              "\"\",\"gs1\":\"\",\"digital_link\":\"https://id.gs1.org/01/"
                              "09780306406157\",\"page\":1,\"position\":{\"x\":"),
              std::string::npos)
        << objects[0];
    // page is a number, position an object of two numbers, as a JSON reader
    // (Qt's) takes them; the CSV of the same run keeps the text "x,y".
    const QJsonObject second =
        QJsonDocument::fromJson(QByteArray::fromStdString(objects[1])).object();
    EXPECT_TRUE(second.value("page").isDouble()) << objects[1];
    EXPECT_EQ(second.value("page").toInt(), 2);
    const QJsonObject position = second.value("position").toObject();
    ASSERT_TRUE(position.value("x").isDouble() && position.value("y").isDouble()) << objects[1];
    const TRun csv = run(withData({"--scan", "--format", "csv", pdf.string()}));
    const auto csvRecord =
        parseCsv(splitLines(csv.Out)[2].substr(0, splitLines(csv.Out)[2].size() - 1));
    EXPECT_EQ(csvRecord[csvRecord.size() - 2], "2");
    EXPECT_EQ(csvRecord.back(), std::to_string(position.value("x").toInt()) + "," +
                                    std::to_string(position.value("y").toInt()));
    // A picture has no page: null; a file without a symbol no position either.
    const auto blank = pictures_.convert("blank.png", "-size 200x100", "xc:white");
    const auto ean13 = pictures_.symbol("ean13.png", "EANX", "5449000000996");
    const TRun pictures =
        run(withData({"--scan", "--format", "json", ean13.string(), blank.string()}));
    const auto pictureObjects = splitLines(pictures.Out);
    ASSERT_EQ(pictureObjects.size(), 2u) << pictures.Out;
    const QJsonObject found =
        QJsonDocument::fromJson(QByteArray::fromStdString(pictureObjects[0])).object();
    EXPECT_TRUE(found.value("page").isNull()) << pictureObjects[0];
    EXPECT_TRUE(found.value("position").isObject()) << pictureObjects[0];
    const QJsonObject none =
        QJsonDocument::fromJson(QByteArray::fromStdString(pictureObjects[1])).object();
    EXPECT_EQ(none.value("result").toString(), "not-found");
    EXPECT_TRUE(none.value("page").isNull() && none.value("position").isNull())
        << pictureObjects[1];
    EXPECT_TRUE(
        objects[1].ends_with(",\"modules\":\"" + std::string(kWorkedExampleModules) + "\"}"))
        << objects[1];
}

TEST_F(CliScanTest, ExpectedNumbersFromAList) {
    const auto ean13 = pictures_.symbol("ean13.png", "EANX", "5449000000996");
    const auto upca = pictures_.symbol("upca.png", "UPCA", "03600029145");
    const auto blank = pictures_.convert("blank.png", "-size 200x100", "xc:white");
    const fs::path list = dir_ / "artwork.csv";
    writeFile(list, "file,expected\r\n" + ean13.string() + ",5449000000996\r\n" +
                        // The same GTIN in its EAN-13 form.
                        upca.string() + ",0036000291452\r\n" + ean13.string() +
                        ",5449000000997\r\n" + blank.string() + ",5449000000996\r\n");
    const TRun r = run(withData(
        {"--scan", "--format", "csv", "--header", "--input", list.string(), "--expect", "2"}));
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "");
    const auto lines = splitLines(r.Out);
    ASSERT_EQ(lines.size(), 5u) << r.Out;
    EXPECT_EQ(lines[0], "file,input,result,number,type,prefix_name,prefix_info,product,message,"
                        "addon,lookup,isbn,isbn10,issn,ismn,gs1,digital_link,page,position,"
                        "expected\r");
    const char* expected[] = {"match", "match", "mismatch", "mismatch"};
    for (size_t n = 1; n < lines.size(); ++n) {
        std::string line = lines[n];
        line.pop_back(); // CR
        const auto fields = parseCsv(line);
        ASSERT_EQ(fields.size(), 20u) << line;
        EXPECT_EQ(fields[19], expected[n - 1]) << line;
    }

    writeFile(list, ean13.string() + "\t5449000000996\n" + upca.string() + "\t036000291452\n");
    const TRun matching = run(withData({"--scan", "--input", list.string(), "--expect", "2"}));
    EXPECT_EQ(matching.Status, 0) << matching.Out;

    // The run's only fault: a valid number that is not the one expected.
    writeFile(list, ean13.string() + "\t5449000000996\n" + upca.string() + "\t5449000000996\n");
    const TRun mismatch = run(withData({"--scan", "--input", list.string(), "--expect", "2"}));
    EXPECT_EQ(mismatch.Status, 1) << mismatch.Out;
    EXPECT_NE(mismatch.Out.find("\tvalid\t036000291452\t"), std::string::npos) << mismatch.Out;
    EXPECT_TRUE(mismatch.Out.ends_with("\tmismatch\n")) << mismatch.Out;

    // --keep-columns with --expect alone: the list's own columns first.
    const fs::path kept = dir_ / "kept.csv";
    writeFile(kept, "file,expected\r\n" + ean13.string() + ",5449000000996\r\n");
    const TRun keeping =
        run(withData({"--scan", "--keep-columns", "--header", "--format", "csv", "--fields",
                      "result,expected", "--input", kept.string(), "--expect", "2"}));
    EXPECT_EQ(keeping.Status, 0) << keeping.Err;
    EXPECT_EQ(keeping.Out, "file,expected,result,expected\r\n" + ean13.string() +
                               ",5449000000996,valid,match\r\n");

    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--expect", "2", "--input", list.string()},
             {"--scan", "--expect", "2", ean13.string()},
             {"--scan", "--input", list.string(), "--expect", "1"},
             {"--scan", "--input", list.string(), "--column", "2", "--expect", "2"}}) {
        const TRun usage = run(withData(args));
        EXPECT_EQ(usage.Status, 2) << args[0] << args[1];
        EXPECT_EQ(usage.Out, "");
    }
}

TEST_F(CliScanTest, ProgressCountsFilesOnATerminal) {
    // Blank A4 pages, read at 300 dpi with every extra pass: several seconds
    // of work for twelve files (a few at a time, one per core), so the line
    // is drawn after its first second.
    const fs::path pdf = pictures_.blankPdf("blank.pdf", 2);
    const fs::path list = dir_ / "files.txt";
    const std::vector<std::string> files(12, pdf.string());
    std::string names;
    for (const std::string& name : files)
        names += name + "\n";
    writeFile(list, names);
    std::vector<std::string> arguments = {"--scan"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    for (const auto& args :
         {arguments, std::vector<std::string>{"--scan", "--input", list.string()}}) {
        const auto [shown, terminal] = runOnTerminal(withData(args));
        EXPECT_EQ(shown.Status, 1);
        EXPECT_EQ(splitLines(shown.Out).size(), files.size() + 1);
        EXPECT_NE(terminal.find(" files  "), std::string::npos) << args[1] << terminal;
        EXPECT_NE(terminal.find(" files/s"), std::string::npos) << terminal;
        // Between files the line tells how far the file being read has come.
        EXPECT_NE(terminal.find("  current file "), std::string::npos) << terminal;
        EXPECT_TRUE(terminal.ends_with("\r\x1b[K")) << terminal;
    }
}

// Files are read a few at a time; the records still come in the order of
// the files, whichever is read first.
TEST_F(CliScanTest, RecordsKeepTheOrderOfTheFiles) {
    const fs::path slow = pictures_.blankPdf("slow.pdf", 2); // read last
    const auto ean13 = pictures_.symbol("ean13.png", "EANX", "5449000000996");
    const auto upca = pictures_.symbol("upca.png", "UPCA", "03600029145");
    const fs::path empty = pictures_.path("empty.png");
    writeFile(empty, "");
    const std::vector<fs::path> files = {slow, ean13, empty, slow, upca, ean13, slow, empty, upca};
    std::vector<std::string> args = {"--scan"};
    for (const fs::path& file : files)
        args.push_back(file.string());
    const TRun r = run(withData(args));
    EXPECT_EQ(r.Status, 1);
    ASSERT_EQ(splitLines(r.Out).size(), files.size() + 1) << r.Out;
    for (size_t n = 0; n < files.size(); ++n)
        EXPECT_EQ(record(r, n + 1)[0], files[n].string()) << "record " << n + 1;
    EXPECT_EQ(record(r, 2)[1], "5449000000996");
    EXPECT_EQ(record(r, 5)[1], "036000291452");
}

// Damaged files, as a broken download or a disk error leaves them: cut short
// or with bytes changed. Each gives its records, and the run goes on.
TEST_F(CliScanTest, DamagedFilesGiveRecordsAndTheRunGoesOn) {
    const auto png = pictures_.symbol("ean13.png", "EANX", "5449000000996");
    const auto jpeg = pictures_.convert("ean13.jpg", testpictures::quoted(png), "-quality 90");
    const auto tiff = pictures_.convert("ean13.tif", testpictures::quoted(png), "-compress lzw");
    const auto pdf = pictures_.pdf("pages.pdf", {"9780306406157", "5449000000996"});
    std::vector<std::string> args = {"--scan", "--format", "json"};
    std::mt19937 random(7);
    for (const fs::path& original : {png, jpeg, tiff, pdf}) {
        const std::string bytes = readFile(original);
        for (const double kept : {0.1, 0.5, 0.9, 0.99}) {
            const fs::path cut = pictures_.path("cut" + std::to_string(args.size()) + "-" +
                                                original.filename().string());
            writeFile(cut, bytes.substr(0, static_cast<size_t>(bytes.size() * kept)));
            args.push_back(cut.string());
        }
        for (int copy = 0; copy < 4; ++copy) {
            std::string changed = bytes;
            for (int n = 0; n < 8; ++n)
                changed[random() % changed.size()] = static_cast<char>(random());
            const fs::path file = pictures_.path("changed" + std::to_string(args.size()) + "-" +
                                                 original.filename().string());
            writeFile(file, changed);
            args.push_back(file.string());
        }
    }
    args.push_back(png.string());
    const TRun r = run(withData(args));
    EXPECT_EQ(r.Status, 1) << r.Err;
    // The image libraries may say what they found wrong; the run has no
    // error of its own.
    EXPECT_EQ(r.Err.find("zintarra-check:"), std::string::npos) << r.Err;
    std::set<std::string> files;
    for (const std::string& line : splitLines(r.Out)) {
        const auto file = line.find("\"file\":\""), end = line.find('"', file + 8);
        ASSERT_NE(file, std::string::npos) << line;
        files.insert(line.substr(file + 8, end - file - 8));
        EXPECT_EQ(line.find("\"result\":\"\""), std::string::npos) << line;
    }
    EXPECT_EQ(files.size(), args.size() - 3); // every file has its record
    // The last, undamaged file is still read.
    EXPECT_NE(r.Out.rfind("\"input\":\"5449000000996\""), std::string::npos);
}

// A list made on Windows: Windows-1252 names, CR LF lines; the files were
// copied here, where their names are UTF-8.
TEST_F(CliScanTest, ListFromWindowsNamesItsFilesInWindows1252) {
    const auto label = pictures_.symbol("label.png", "EANX", "5449000000996");
    const fs::path accented = pictures_.path("\xC3\x89tiquette.png"); // "Étiquette" in UTF-8
    fs::copy_file(label, accented);
    const fs::path list = dir_ / "artwork.csv";
    writeFile(list, "file;expected\r\n" + pictures_.path("\xC9tiquette.png").string() +
                        ";5449000000996\r\n");
    const TRun r = run(withData({"--scan", "--header", "--input", list.string(), "--expect", "2"}));
    EXPECT_EQ(r.Status, 0) << r.Out;
    const auto fields = record(r, 1);
    ASSERT_EQ(fields.size(), 20u) << r.Out;
    EXPECT_EQ(fields[0], accented.string()); // written in UTF-8
    EXPECT_EQ(fields[2], "valid");
    EXPECT_EQ(fields[19], "match");
}

// A folder stands for its pictures and PDF files and those of its
// sub-folders, in name order; other files are left out, and a symbolic link
// back up the tree is not walked again. Each message starts with a capital
// letter and names its file.
TEST_F(CliScanTest, FoldersAreWalkedInNameOrder) {
    const fs::path root = pictures_.path("tree");
    fs::create_directories(root / "b" / "inner");
    fs::create_directories(root / "c");
    const auto ean13 = pictures_.symbol("ean13.png", "EANX", "5449000000996");
    const auto upca = pictures_.symbol("upca.png", "UPCA", "03600029145");
    const auto pdf = pictures_.pdf("pages.pdf", {"9780306406157"});
    const auto eps = pictures_.symbol("ean8.eps", "EANX", "9638507");
    fs::copy_file(ean13, root / "b" / "inner" / "Z.PNG");
    fs::copy_file(upca, root / "a.png");
    fs::copy_file(pdf, root / "b" / "label.pdf");
    fs::copy_file(eps, root / "b" / "mark.eps");
    writeFile(root / "b" / "broken.jpg", "");
    writeFile(root / "notes.txt", "not a picture\n");
    fs::create_directory_symlink("..", root / "c" / "up"); // a loop back to tree
    fs::create_directory_symlink(root / "b", root / "d");  // b once more, by a link

    const TRun r = run(withData({"--scan", root.string()}));
    EXPECT_EQ(r.Err, "");
    const auto lines = splitLines(r.Out);
    std::vector<std::string> files, results;
    for (size_t n = 1; n < lines.size(); ++n) {
        files.push_back(record(r, n)[0]);
        results.push_back(record(r, n)[2]);
    }
    const std::string t = root.string() + "/";
    EXPECT_EQ(files, (std::vector<std::string>{t + "a.png", t + "b/broken.jpg", t + "b/inner/Z.PNG",
                                               t + "b/label.pdf", t + "b/mark.eps"}));
    EXPECT_EQ(results,
              (std::vector<std::string>{"valid", "unreadable", "valid", "valid", "valid"}));
    const std::string message = record(r, 2)[8];
    EXPECT_TRUE(message.starts_with("The file " + t + "b/broken.jpg")) << message;

    // Lines of a list may name folders too.
    const TRun listed = run(withData({"--scan"}), text((root / "b" / "inner").string() + "\n"));
    ASSERT_EQ(splitLines(listed.Out).size(), 2u) << listed.Out;
    EXPECT_EQ(record(listed, 1)[0], (root / "b" / "inner" / "Z.PNG").string());
}

TEST_F(CliScanTest, HugePictureReadWithBoundedMemory) {
    // 20,000 x 20,000 white pixels: a few kilobytes of PNG, 1.6 GB had the
    // checker decoded it in colour. It is read row by row and shrunk as it
    // is read, within the memory limit, and holds no symbol.
    const fs::path huge = pictures_.path("huge.png");
    writeWhitePng(huge, 20000, 20000);
    const auto ean13 = pictures_.symbol("ean13.png", "EANX", "5449000000996");
    dataLimitMb_ = 256;
    const TRun r = run(withData({"--scan", huge.string(), ean13.string()}));
    EXPECT_EQ(r.Status, 1);
    ASSERT_EQ(splitLines(r.Out).size(), 3u) << r.Out;
    EXPECT_EQ(record(r, 1)[2], "not-found");
    EXPECT_EQ(record(r, 1)[8], formatPattern(LangStrings[msg::kScanNotFound], huge.string()));
    EXPECT_EQ(record(r, 2)[2], "valid");

    const QImageReader header(QString::fromStdString(huge.string()));
    EXPECT_EQ(header.size(), QSize(20000, 20000)); // the file is what it claims
}

} // namespace

// --preflight: artwork drawn by the test (tests/imaging/preflight/artwork.h)
// as exact vector PDFs and as a scan without its resolution.
TEST_F(CliScanTest, PreflightFieldsStandBeforeModules) {
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_cli_batch";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv); // QPdfWriter needs it
    }
    const fs::path clean = dir_ / "clean.pdf", cut = dir_ / "cut.pdf";
    ASSERT_TRUE(artwork::writePdf({}, QString::fromStdString(clean.string())));
    artwork::TArtwork truncated;
    truncated.HeightFactor = 0.6;
    ASSERT_TRUE(artwork::writePdf(truncated, QString::fromStdString(cut.string())));
    const fs::path list = dir_ / "artwork.tsv";
    writeFile(list, clean.string() + "\t4006381333931\n" + cut.string() + "\t4006381333931\n" +
                        clean.string() + "\t4006381333948\n");
    const TRun r = run(withData(
        {"--scan", "--preflight", "--modules", "--input", list.string(), "--expect", "2"}));
    EXPECT_EQ(r.Status, 1) << r.Err;
    const auto lines = splitLines(r.Out);
    ASSERT_EQ(lines.size(), 4u) << r.Out;
    EXPECT_EQ(lines[0],
              "file\tinput\tresult\tnumber\ttype\tprefix_name\tprefix_info\tproduct\t"
              "message\taddon\tlookup\tisbn\tisbn10\tissn\tismn\tgs1\tdigital_link\tpage\t"
              "position\t"
              "expected\tmagnification\tx_mm\tbar_height_mm\ttruncation\tquiet_left\t"
              "quiet_right\tbar_gain_mm\tsymbol_contrast\tmin_edge_contrast\t"
              "modulation\tdefects\tdecodability\tfindings\tverdict\tmodules");
    struct TRow {
        const char* Expected;
        const char* BarHeight;
        const char* Findings;
        const char* Verdict;
    };
    const TRow rows[] = {{"match", "22.85", "", "pass"},
                         {"match", "13.71", "truncated", "fail"},
                         {"mismatch", "22.85", "number-mismatch", "fail"}};
    for (size_t n = 1; n < lines.size(); ++n) {
        const auto fields = split(lines[n], '\t');
        ASSERT_EQ(fields.size(), 35u) << lines[n];
        const TRow& row = rows[n - 1];
        EXPECT_EQ(fields[19], row.Expected);
        EXPECT_EQ(fields[20], "100.0") << lines[n];
        EXPECT_EQ(fields[21], "0.330");
        EXPECT_NEAR(std::stod(fields[22]), std::stod(row.BarHeight), 0.02) << lines[n];
        EXPECT_EQ(fields[32], row.Findings) << lines[n];
        EXPECT_EQ(fields[33], row.Verdict);
        EXPECT_EQ(fields[34].size(), 95u); // modules last
    }

    // A scan that does not give its resolution: measured only with --dpi.
    const fs::path scan = dir_ / "scan.png";
    ASSERT_EQ(std::system(("pdftoppm -r 600 -png -singlefile '" + clean.string() + "' '" +
                           (dir_ / "raw").string() + "' && convert '" +
                           (dir_ / "raw.png").string() + "' -strip '" + scan.string() + "'")
                              .c_str()),
              0);
    std::vector<std::string> args = {"--scan", "--preflight", "--fields",
                                     "magnification,findings,verdict", scan.string()};
    const TRun unknown = run(withData(args));
    EXPECT_EQ(unknown.Status, 1);
    EXPECT_EQ(splitLines(unknown.Out).at(1), "\tno-resolution\t");
    args.insert(args.begin(), {"--dpi", "600"});
    const TRun given = run(withData(args));
    EXPECT_EQ(given.Status, 0) << given.Out;
    EXPECT_EQ(splitLines(given.Out).at(1), "100.0\t\tpass");

    const TRun usage = run(withData({"--preflight", clean.string()}));
    EXPECT_EQ(usage.Status, 2);
    EXPECT_EQ(usage.Out, "");
}

namespace {

// The reasons of records as the checker writes them.
std::string reason(int entry, const std::string& arg = {}) {
    const std::string& text = LangStrings[static_cast<size_t>(entry)];
    return arg.empty() ? text : formatPattern(text, arg);
}

} // namespace

// Every hostile file together, then good ones: the run ends by itself, each
// file has its record with the reason, and every good symbol is read. Time
// and peak memory (of the checker and its readers) are reported.
TEST_F(CliScanTest, HostileFilesThenGoodOnesEachGetTheirRecords) {
    const std::string folder = pictures_.path("").string();
    struct TFile {
        fs::path File;
        std::vector<std::string> Messages; // one per record; any of several for "|"
    };
    const auto ean13 = pictures_.symbol("ean13.png", "EANX", "5449000000996");
    const fs::path linking = hostile::svgPicture(pictures_.path("linking.svg"), ean13.string());
    const std::vector<TFile> hostileFiles = {
        {hostile::fifo(pictures_.path("fifo")), {reason(msg::kScanNotAFile)}},
        // A picture drawn from elsewhere on the disk is left out, and said to be.
        {linking,
         {formatPattern(LangStrings[msg::kScanNotFound], linking.string()) + " " +
          reason(msg::kScanLinksLeftOut, "1")}},
        {"/dev/zero", {reason(msg::kScanNotAFile)}},
        {hostile::svgLinking(pictures_.path("fifo.svg"), "fifo"),
         {reason(msg::kScanLinksNotAFile, "fifo")}},
        {hostile::gzipBomb(pictures_.path("bomb.svgz"), 100),
         {reason(msg::kScanInflatesTooMuch, "64")}},
        {hostile::gzipBomb(pictures_.path("bomb.png"), 100),
         {reason(msg::kScanInflatesTooMuch, "64")}},
        {hostile::progressiveJpeg(pictures_.path("progressive.jpg"), 30000, 30000),
         {reason(msg::kScanTooLarge, "30000 x 30000")}},
        {hostile::selfContainingPageTree(pictures_.path("tree.pdf")),
         {reason(msg::kReaderTimedOut, "10")}},
        {hostile::formDrawingItselfTwice(pictures_.path("form.pdf")),
         {reason(msg::kReaderTimedOut, "10") + "|" + reason(msg::kReaderOutOfMemory, "2048") + "|" +
          reason(msg::kReaderFault)}},
        {hostile::postScript(pictures_.path("write.ps"),
                             "(" + pictures_.path("written").string() + ") (w) file closefile"),
         {reason(msg::kScanPostScriptError, "invalidfileaccess")}},
        {hostile::postScript(pictures_.path("noise.ps"), "(%stderr) (w) file (noise) writestring"),
         {formatPattern(LangStrings[msg::kScanNotFound], pictures_.path("noise.ps").string())}},
        {hostile::manyPages(pictures_.path("many.pdf"), 10000),
         {formatPattern(LangStrings[msg::kScanNotFound], pictures_.path("many.pdf").string()),
          reason(msg::kScanPagesNotRead, "9800")}},
    };
    const auto upca = pictures_.symbol("upca.png", "UPCA", "03600029145");
    const auto pdf = pictures_.pdf("pages.pdf", {"9780306406157", "5449000000996"});
    std::vector<std::string> args = {"--reader-timeout", "10", "--scan"};
    for (const TFile& file : hostileFiles)
        args.push_back(file.File.string());
    for (const fs::path& good : {ean13, upca, pdf})
        args.push_back(good.string());

    const auto start = std::chrono::steady_clock::now();
    const TRun r = run(withData(args));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("hostile run: %.1f s, peak memory of the checker or a reader %ld MiB\n", seconds,
                usage.ru_maxrss >> 10);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "");
    const auto header = split(splitLines(r.Out).at(0), '\t');
    const auto column = [&header](const char* name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const size_t message = column("message"), page = column("page");
    ASSERT_LT(page, header.size());
    size_t line = 1;
    for (const TFile& file : hostileFiles)
        for (const std::string& expected : file.Messages) {
            const auto fields = record(r, line++);
            ASSERT_EQ(fields.size(), header.size()) << r.Out;
            EXPECT_EQ(fields[0], file.File.string());
            EXPECT_EQ(fields[2], expected.starts_with("No barcode") ? "not-found" : "unreadable");
            // Reasons follow "The file NAME cannot be read: ".
            std::string said = fields[message];
            const std::string prefix =
                formatPattern(LangStrings[msg::kScanCannotRead], file.File.string());
            if (said.starts_with(prefix))
                said.erase(0, prefix.size());
            EXPECT_NE(("|" + expected + "|").find("|" + said + "|"), std::string::npos)
                << file.File << ": " << fields[message];
        }
    // The page limit's record stands on the first page not read.
    EXPECT_EQ(record(r, line - 1)[page], "201");
    const std::vector<std::pair<fs::path, std::string>> goodRecords = {{ean13, "5449000000996"},
                                                                       {upca, "036000291452"},
                                                                       {pdf, "9780306406157"},
                                                                       {pdf, "5449000000996"}};
    for (const auto& [file, number] : goodRecords) {
        const auto fields = record(r, line++);
        EXPECT_EQ(fields.at(0), file.string());
        EXPECT_EQ(fields.at(1), number);
        EXPECT_EQ(fields.at(2), "valid");
    }
    EXPECT_EQ(splitLines(r.Out).size(), line);
    // A reader is held to its address space: no process of the run came
    // near the memory the unbounded decoders took (gigabytes).
    EXPECT_LT(usage.ru_maxrss >> 10, 2048);
}

// A file whose name is no valid UTF-8 (Latin-1, from an old archive) is
// read under its own name, found by the folder walk or named itself, and
// the name is shown in UTF-8 as Windows-1252 reads it.
TEST_F(CliScanTest, NamesThatAreNoUtf8AreReadAsTheyAre) {
    const fs::path folder = pictures_.path("archive");
    fs::create_directory(folder);
    const fs::path latin1 = folder / "K\xe4se.png";
    fs::copy_file(pictures_.symbol("label.png", "EANX", "5449000000996"), latin1);
    for (const std::string& named : {folder.string(), latin1.string()}) {
        SCOPED_TRACE(named);
        const TRun r = run(withData({"--scan", named}));
        EXPECT_EQ(r.Status, 0) << r.Out;
        const auto fields = record(r, 1);
        EXPECT_EQ(fields.at(0), (folder / "K\xc3\xa4se.png").string());
        EXPECT_EQ(fields.at(2), "valid") << r.Out;
        EXPECT_EQ(fields.at(1), "5449000000996");
    }
}

// A damaged TIFF makes libtiff warn again and again (here once for each of
// 4000 unknown tags): the standard error gets the first few warnings and a
// line counting the rest, not one line each.
TEST_F(CliScanTest, LibtiffWarningsAreFewAndCounted) {
    const fs::path tiff = hostile::tiffWithUnknownTags(pictures_.path("tags.tif"), 4000);
    const TRun r = run(withData({"--scan", tiff.string()}));
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(record(r, 1).at(2), "not-found");
    const std::vector<std::string> lines = splitLines(r.Err);
    ASSERT_EQ(lines.size(), 6u) << r.Err.substr(0, 2000);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_NE(lines[i].find("Unknown field with tag"), std::string::npos) << lines[i];
    EXPECT_EQ(lines.back(), "libtiff: 3995 more messages about " + tiff.string() + " left out");
}

TEST_F(CliTest, ReaderLimitsAreOptions) {
    const std::string help = run({"--help"}).Out;
    for (const char* option : {"--reader-memory MIB", "--reader-timeout S", "--max-pages N"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    struct TCase {
        std::vector<std::string> Args;
        std::string Error;
    };
    const TCase cases[] = {
        {{"--reader-memory", "255"}, "--reader-memory must be a whole number from 256, not '255'"},
        {{"--reader-timeout", "0"}, "--reader-timeout must be a whole number from 1, not '0'"},
        {{"--max-pages", "x"}, "--max-pages must be a whole number from 1, not 'x'"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = c.Args;
        args.push_back("5449000000996");
        const TRun r = run(withData(args));
        EXPECT_EQ(r.Status, 2) << c.Error;
        EXPECT_NE(r.Err.find(c.Error), std::string::npos) << r.Err;
    }
}

// --preflight on add-ons and turned artwork: an add-on in its place is read
// and passes; one too far, or with a mark after it on a symbol turned by 30
// degrees, is left out by the reader (addon empty) and named by the print
// check, which measures the symbol all the same.
TEST_F(CliScanTest, PreflightJudgesAddOnsAndTurnedSymbols) {
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_cli_batch";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv); // QPdfWriter needs it
    }
    struct TCase {
        const char* Name;
        double Angle, Gap, Mark;
        const char* Record; // addon, magnification, findings, verdict
    };
    const TCase cases[] = {
        {"placed", 0, 9, -1, "51299\t100.0\t\tpass"},
        {"far", 0, 15, -1, "\t100.0\tadd-on-gap\tfail"},
        {"turnedMarked", 30, 9, 2, "\t100.0\tadd-on-quiet-zone\tfail"},
    };
    for (const TCase& c : cases) {
        artwork::TArtwork art;
        art.AddOn = "51299";
        art.Angle = c.Angle, art.AddOnGap = c.Gap, art.AddOnMark = c.Mark;
        const fs::path pdf = dir_ / (std::string(c.Name) + ".pdf");
        ASSERT_TRUE(artwork::writePdf(art, QString::fromStdString(pdf.string())));
        const TRun r = run(withData({"--scan", "--preflight", "--fields",
                                     "addon,magnification,findings,verdict", pdf.string()}));
        EXPECT_EQ(splitLines(r.Out).at(1), c.Record) << c.Name << ": " << r.Out << r.Err;
    }
}
