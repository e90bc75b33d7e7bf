// Hostile files read by the real reader process (zintarra-reader) through
// the reader pool: each is refused or contained with its reason, in bounded
// time, and the next, good picture is read by the same pool.
#include "imaging/scan/reader.h"
#include "imaging/scan/readerpool.h"
#include "tests/imaging/scan/hostilefiles.h"
#include "tests/imaging/scan/testpictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <fstream>
#include <set>

namespace {

using namespace scan;
namespace fs = std::filesystem;

const QString kReader = QStringLiteral(ZIN_RUNTIME_DIR "/zintarra-reader");

QString q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// The temporary folders of readers in temp.
int readersFolders(const fs::path& temp) {
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp))
        count += entry.path().filename().string().starts_with(kReaderFolderPrefix);
    return count;
}

// The files in folder and below; a reader may be changing them meanwhile.
int filesIn(const fs::path& folder) {
    int count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        count += entry->is_regular_file(error);
    return count;
}

// Sets TMPDIR to a folder of the test's own while it lives.
class TTempFolder {
  public:
    explicit TTempFolder(const fs::path& folder) : saved_(qgetenv("TMPDIR")) {
        fs::create_directories(folder);
        qputenv("TMPDIR", QByteArray::fromStdString(folder.string()));
    }
    ~TTempFolder() {
        if (saved_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

  private:
    QByteArray saved_;
};

class HostileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testpictures::toolsPresent())
            GTEST_SKIP() << "zint, ImageMagick's convert or Ghostscript is missing";
        good_ = folder_.symbol("good.png", "EANX", "5449000000996");
    }
    // The report of file, then that the pool still reads the good picture.
    TScanReport readThenGood(TReaderPool& pool, const fs::path& file) {
        const TScanReport report = pool.readFile(q(file));
        const TScanReport good = pool.readFile(q(good_));
        EXPECT_EQ(good.Status, TScanStatus::Found) << file;
        EXPECT_EQ(good.Symbols.size(), 1u) << file;
        return report;
    }
    testpictures::TFolder folder_;
    fs::path good_;
};

TEST_F(HostileTest, RefusedBeforeDecodingWithTheirReason) {
    const fs::path fifo = hostile::fifo(folder_.path("fifo"));
    struct TCase {
        fs::path File;
        TUnreadable Reason;
        std::string Detail;
    };
    const TCase cases[] = {
        // Opening a FIFO without a writer would wait for ever; a device never ends.
        {fifo, TUnreadable::NotAFile, ""},
        {"/dev/zero", TUnreadable::NotAFile, ""},
        {folder_.path(""), TUnreadable::NotAFile, ""},
        // An SVG drawing from them, by a relative name or an address.
        {hostile::svgLinking(folder_.path("fifo.svg"), "fifo"), TUnreadable::LinksNotAFile, "fifo"},
        {hostile::svgLinking(folder_.path("zero.svg"), "file:///dev/zero"),
         TUnreadable::LinksNotAFile, "file:///dev/zero"},
        // 1.3 MB of gzip data inflating to 300 MiB, as svgz and named .png.
        {hostile::gzipBomb(folder_.path("bomb.svgz"), 300), TUnreadable::InflatesTooMuch, "64"},
        {hostile::gzipBomb(folder_.path("bomb.png"), 300), TUnreadable::InflatesTooMuch, "64"},
        // Plain, its own limit: 65 MiB.
        {hostile::largeSvg(folder_.path("large.svg"), 65), TUnreadable::SvgTooLarge, "64"},
        // A few hundred bytes declaring 30000 x 30000 pixels in three
        // components: no shrinking on decoding holds its buffers.
        {hostile::progressiveJpeg(folder_.path("progressive.jpg"), 30000, 30000),
         TUnreadable::TooLarge, "30000 x 30000"},
    };
    TReaderPool pool({}, 1, kReader);
    for (const TCase& c : cases) {
        const TScanReport report = readThenGood(pool, c.File);
        EXPECT_EQ(report.Status, TScanStatus::Unreadable) << c.File;
        EXPECT_EQ(report.Reason, c.Reason) << c.File;
        EXPECT_EQ(report.Detail, c.Detail) << c.File;
    }
    // Nothing there failed the reader: it read them all.
    EXPECT_EQ(pool.startedCount(), 1);
}

TEST_F(HostileTest, ASmallSvgzStillReads) {
    // The cap leaves real compressed artwork alone: zint's SVG, gzipped.
    const fs::path svg = folder_.path("label.svg");
    testpictures::runOrFail("zint -b EANX -d 5449000000996 -o " + testpictures::quoted(svg));
    testpictures::runOrFail("gzip -k -S z " + testpictures::quoted(svg)); // label.svgz
    TReaderPool pool({}, 1, kReader);
    const TScanReport report = pool.readFile(q(folder_.path("label.svgz")));
    ASSERT_EQ(report.Status, TScanStatus::Found);
    EXPECT_EQ(report.Symbols.at(0).Number, "5449000000996");
}

// Ghostscript runs with SAFER and a temporary folder of the reader's own:
// a PostScript file reads, writes, deletes or runs nothing outside it, not
// even in the system's temporary folder (which SAFER alone lets it use),
// and its error is named, even where the user's environment asks
// Ghostscript for NOSAFER through GS_OPTIONS. A program that never ends, or
// that floods the standard error, stops at the deadline.
TEST_F(HostileTest, PostScriptReachesNoOtherFile) {
    const QByteArray userOptions = qgetenv("GS_OPTIONS");
    qputenv("GS_OPTIONS", "-dNOSAFER");
    const fs::path victim = folder_.path("victim.txt");
    std::ofstream(victim) << "keep me\n";
    const std::string written = folder_.path("written.txt").string();
    const std::string piped = folder_.path("piped.txt").string();
    struct TCase {
        const char* Name;
        std::string Program;
        std::set<std::string> Details; // the error named, empty: read (and nothing found)
    };
    // Ghostscript refuses to delete or rename with an input/output error.
    const std::set<std::string> refused = {"invalidfileaccess"};
    const std::set<std::string> failed = {"invalidfileaccess", "ioerror"};
    const TCase cases[] = {
        {"write.ps", "/f (" + written + ") (w) file def f (x) writestring f closefile", refused},
        {"readpasswd.ps", "(/etc/passwd) (r) file 100 string readstring pop pop", refused},
        {"readtemp.ps", "(" + victim.string() + ") (r) file 7 string readstring pop pop", refused},
        {"delete.ps", "(" + victim.string() + ") deletefile", failed},
        {"rename.ps", "(" + victim.string() + ") (" + written + ") renamefile", failed},
        {"pipe.ps", "(%pipe%touch " + piped + ") (w) file closefile", refused},
        {"undefined.ps", "nosuchoperator", {"undefined"}},
        {"plain.ps", "", {}},
        {"noise.ps", "(%stderr) (w) file (noise on the standard error) writestring", {}},
    };
    TReaderPool pool({}, 1, kReader);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TScanReport report =
            readThenGood(pool, hostile::postScript(folder_.path(c.Name), c.Program));
        if (c.Details.empty()) {
            EXPECT_EQ(report.Status, TScanStatus::NotFound);
        } else {
            EXPECT_EQ(report.Status, TScanStatus::Unreadable);
            EXPECT_EQ(report.Reason, TUnreadable::PostScriptError);
            EXPECT_TRUE(c.Details.count(report.Detail)) << report.Detail;
        }
    }
    EXPECT_FALSE(fs::exists(written));
    EXPECT_FALSE(fs::exists(piped));
    std::ifstream kept(victim);
    std::string line;
    EXPECT_TRUE(std::getline(kept, line));
    EXPECT_EQ(line, "keep me");
    EXPECT_EQ(pool.startedCount(), 1);

    // The readers of this pool (each one started anew after a deadline)
    // keep their temporary folders here.
    const fs::path temp = folder_.path("temp");
    const TTempFolder ownTemp(temp);
    TReaderLimits limits;
    limits.TimeoutSeconds = 2;
    TReaderPool timed(limits, 1, kReader);
    // Without end, or writing a mebibyte to the standard error, which the
    // reader holds to a pipe's worth.
    for (const char* program :
         {"{} loop", "1 1 16384 { pop (%stderr) (w) file 64 string writestring } for"}) {
        SCOPED_TRACE(program);
        const TScanReport endless =
            readThenGood(timed, hostile::postScript(folder_.path("endless.ps"), program));
        EXPECT_EQ(endless.Status, TScanStatus::Unreadable);
        EXPECT_EQ(endless.Reason, TUnreadable::TimedOut);
        EXPECT_EQ(endless.Detail, "2");
    }
    // A reader ended at the deadline takes its temporary folder with it:
    // only the reader alive (started for the good picture after it) has
    // one, empty after a PostScript file; ending that reader removes it.
    EXPECT_EQ(readersFolders(temp), 1);
    EXPECT_EQ(timed.readFile(q(folder_.path("plain.ps"))).Status, TScanStatus::NotFound);
    EXPECT_EQ(readersFolders(temp), 1);
    EXPECT_EQ(filesIn(temp), 0);
    timed.endIdle();
    EXPECT_EQ(readersFolders(temp), 0);
    if (userOptions.isEmpty())
        qunsetenv("GS_OPTIONS");
    else
        qputenv("GS_OPTIONS", userOptions);
}

// PostScript may write temporary files, within a cap: one file growing
// without end, or many files, each stop there with the reason, and a
// reading cancelled meanwhile; whatever ended the reader, its folder goes
// when it ends.
TEST_F(HostileTest, PostScriptTemporaryFilesAreCappedAndRemoved) {
    const fs::path temp = folder_.path("temp");
    const TTempFolder ownTemp(temp);
    TReaderLimits limits;
    limits.TempBytes = qint64(8) << 20;
    TReaderPool pool(limits, 1, kReader);
    const std::string megabyte = "/s 65536 string def\n";
    for (const std::string program :
         {megabyte + "null (w) .tempfile exch pop /f exch def { f s writestring } loop",
          megabyte + "{ null (w) .tempfile exch pop /f exch def 1 1 16 { pop f s writestring } for "
                     "f closefile } loop"}) {
        SCOPED_TRACE(program);
        const TScanReport report =
            readThenGood(pool, hostile::postScript(folder_.path("temp.ps"), program));
        EXPECT_EQ(report.Status, TScanStatus::Unreadable);
        // A single growing file is stopped by the file size limit itself:
        // Ghostscript then stops with ioerror, and may have removed its file
        // before the folder is measured. Either way the reading is refused.
        const bool ioStopped =
            report.Reason == TUnreadable::PostScriptError && report.Detail == "ioerror";
        if (!ioStopped) {
            EXPECT_EQ(report.Reason, TUnreadable::TempTooLarge) << reasonText(report);
            EXPECT_EQ(report.Detail, "8");
        }
        // No file stays behind: the reader alive has its folder, empty.
        EXPECT_EQ(readersFolders(temp), 1);
        EXPECT_EQ(filesIn(temp), 0);
    }
    // Cancelled while it writes: the reader is ended, and its folder is
    // gone at once, not at the next reading.
    const TScanReport cancelled =
        pool.readFile(q(hostile::postScript(folder_.path("slow.ps"),
                                            "null (w) .tempfile exch pop /f exch def "
                                            "{ f (x) writestring 1 1 1000 {pop} for } loop")),
                      {}, [&temp](int, int) { return filesIn(temp) == 0; });
    EXPECT_EQ(cancelled.Status, TScanStatus::Cancelled);
    EXPECT_EQ(readersFolders(temp), 0);
}

// An SVG is drawn from its own bytes: a picture it links to by an absolute
// name, a file: address or a name relative to the current folder (where
// the good label lies) is left out and counted; one held inline is drawn.
TEST_F(HostileTest, SvgDrawsNoPictureFromOutside) {
    const fs::path elsewhere = folder_.path("elsewhere");
    fs::create_directory(elsewhere);
    const fs::path before = fs::current_path();
    fs::current_path(good_.parent_path());
    std::ifstream in(good_, std::ios::binary);
    const QByteArray png = QByteArray::fromStdString(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    struct TCase {
        fs::path File;
        int LeftOut; // -1: read, the good number
    };
    const TCase cases[] = {
        {hostile::svgPicture(elsewhere / "absolute.svg", good_.string()), 1},
        {hostile::svgPicture(elsewhere / "address.svg", "file://" + good_.string()), 1},
        {hostile::svgPicture(elsewhere / "svg2.svg", good_.string(), false), 1},
        {hostile::svgPicture(elsewhere / "relative.svg", good_.filename().string()), 1},
        {hostile::svgPicture(elsewhere / "inline.svg",
                             "data:image/png;base64," + png.toBase64().toStdString()),
         -1},
    };
    TReaderPool pool({}, 1, kReader);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File.filename().string());
        const TScanReport report = readThenGood(pool, c.File);
        if (c.LeftOut < 0) {
            ASSERT_EQ(report.Status, TScanStatus::Found) << reasonText(report);
            EXPECT_EQ(report.Symbols.at(0).Number, "5449000000996");
            EXPECT_EQ(report.LinksLeftOut, 0);
        } else {
            EXPECT_EQ(report.Status, TScanStatus::NotFound) << reasonText(report);
            EXPECT_EQ(report.LinksLeftOut, c.LeftOut);
        }
    }
    // Compressed, the same.
    testpictures::runOrFail("gzip -k -S z " + testpictures::quoted(elsewhere / "absolute.svg"));
    const TScanReport compressed = pool.readFile(q(elsewhere / "absolute.svgz"));
    EXPECT_EQ(compressed.Status, TScanStatus::NotFound);
    EXPECT_EQ(compressed.LinksLeftOut, 1);
    fs::current_path(before);
}

TEST_F(HostileTest, LoopingPdfsEndAtTheDeadline) {
    TReaderLimits limits;
    limits.TimeoutSeconds = 2;
    TReaderPool pool(limits, 1, kReader);
    const TScanReport tree =
        readThenGood(pool, hostile::selfContainingPageTree(folder_.path("tree.pdf")));
    EXPECT_EQ(tree.Status, TScanStatus::Unreadable);
    EXPECT_EQ(tree.Reason, TUnreadable::TimedOut);
    EXPECT_EQ(tree.Detail, "2");
    // A form drawing itself twice grows as 2^n: it ends at the deadline or
    // at the memory limit, whichever comes first.
    const TScanReport form =
        readThenGood(pool, hostile::formDrawingItselfTwice(folder_.path("form.pdf")));
    EXPECT_EQ(form.Status, TScanStatus::Unreadable);
    const std::set<TUnreadable> contained = {TUnreadable::TimedOut, TUnreadable::OutOfMemory,
                                             TUnreadable::ReaderFault};
    EXPECT_TRUE(contained.count(form.Reason)) << int(form.Reason);
}

TEST_F(HostileTest, PagesAfterTheLimitAreCountedNotRead) {
    const fs::path many = hostile::manyPages(folder_.path("many.pdf"), 10000);
    TReaderPool pool({}, 1, kReader);
    for (const int limit : {200, 3}) {
        TScanOptions options;
        options.MaxPages = limit;
        int total = 0;
        const TScanReport report = pool.readFile(q(many), options, [&total](int, int all) {
            total = all;
            return true;
        });
        EXPECT_EQ(report.Status, TScanStatus::NotFound) << limit;
        EXPECT_EQ(report.PagesNotRead, 10000 - limit);
        EXPECT_EQ(total, limit * passCount()); // the work of the pages read only
    }
}

TEST_F(HostileTest, RunningOutOfMemoryIsNamedAndANewReaderReadsOn) {
    // 60 MiB inflated, under the cap, above what a reader of 128 MiB holds
    // beside Qt and the decoders.
    TReaderLimits limits;
    limits.MemoryBytes = qint64(128) << 20;
    TReaderPool pool(limits, 1, kReader);
    const TScanReport report = readThenGood(pool, hostile::gzipBomb(folder_.path("mid.svgz"), 60));
    EXPECT_EQ(report.Status, TScanStatus::Unreadable);
    EXPECT_EQ(report.Reason, TUnreadable::OutOfMemory);
    EXPECT_EQ(report.Detail, "128");
    EXPECT_EQ(pool.startedCount(), 2);
}

// Running out of memory is named as such, not as damage: a baseline JPEG
// within the pixel limit whose colour picture (144 MB) does not fit beside Qt
// in a reader of 128 MiB, and a picture of 50 megapixels handed over from
// the clipboard, which a reader of the default limit reads.
TEST_F(HostileTest, PicturesTooLargeForTheMemoryAreNamed) {
    QImage photo(6000, 6000, QImage::Format_RGB32);
    photo.fill(qRgb(200, 120, 40));
    const fs::path jpeg = folder_.path("photo.jpg");
    ASSERT_TRUE(photo.save(q(jpeg), "JPEG", 50));
    photo = QImage();
    TReaderLimits limits;
    limits.MemoryBytes = qint64(128) << 20;
    TReaderPool small(limits, 1, kReader);
    const TScanReport report = readThenGood(small, jpeg);
    EXPECT_EQ(report.Status, TScanStatus::Unreadable);
    EXPECT_EQ(report.Reason, TUnreadable::OutOfMemory);
    EXPECT_EQ(report.Detail, "128");

    const QImage label(q(folder_.symbol("label.png", "EANX", "5449000000996", 8)));
    ASSERT_FALSE(label.isNull());
    QImage pasted(8700, 5800, QImage::Format_ARGB32); // 50.46 megapixels
    pasted.fill(Qt::white);
    QPainter(&pasted).drawImage(100, 100, label);
    TReaderPool pool({}, 1, kReader);
    const TScanReport read = pool.readImage(pasted);
    EXPECT_EQ(read.Status, TScanStatus::Found) << reasonText(read);
    ASSERT_EQ(read.Symbols.size(), 1u);
    EXPECT_EQ(read.Symbols[0].Number, "5449000000996");
    // One beyond what a request carries (in four bytes a pixel) is named
    // too large, with its size.
    QImage huge(17000, 17000, QImage::Format_Mono);
    ASSERT_FALSE(huge.isNull());
    const TScanReport refused = pool.readImage(huge);
    EXPECT_EQ(refused.Status, TScanStatus::Unreadable);
    EXPECT_EQ(refused.Reason, TUnreadable::TooLarge);
    EXPECT_EQ(refused.Detail, "17000 x 17000");
}

} // namespace
