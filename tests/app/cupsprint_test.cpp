// Printing through a real print system, as a user prints: a private CUPS
// server with a cups-pdf queue, started by this test in a temporary folder
// and stopped after it. The window's Print button and a print-grade export at
// 100 % go through the queue, and the symbol is measured in the PDF that the
// queue wrote, rasterised by pdftoppm, and by the print check. Without CUPS, cups-pdf, pdftoppm or
// the rights to run the cups-pdf backend (root), the test says why and exits
// 77, which CTest reports as skipped.
#include "tests/app/apptestenv.h"

#include "app/platform/maskedit.h"
#include "imaging/preflight/figures.h"
#include "imaging/printexport/printexport.h"
#include "imaging/scan/scan.h"
#include "symbology/addon.h"
#include "symbology/printlayout.h"
#include "symbology/upcean.h"

#include "chrome/flatcontrols.h"
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QPrinter>
#include <QTransform>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRasterDpi = 1200;
constexpr double kMmPerInch = 25.4;
const char* const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
const char* const kBackend = "/usr/lib/cups/backend/cups-pdf";
const char* const kCupsd = "/usr/sbin/cupsd";

// Runs a program (looked up in PATH) with the environment of the test, its
// output into outPath (or thrown away); returns its exit status, -1 when it
// could not be started.
int runProgram(const std::vector<std::string>& args, const std::string& outPath = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readText(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

bool writeText(const std::string& path, const std::string& text) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size());
}

// A CUPS scheduler of our own: its configuration, spool, logs and socket in
// a temporary folder, one cups-pdf queue that writes into that folder.
class TCupsServer {
  public:
    // Empty on success, else why CUPS could not be started.
    std::string start() {
        if (::geteuid() != 0)
            return "the cups-pdf backend runs only for root, and this test is not root";
        for (const char* path : {kCupsd, kBackend, kPpd})
            if (::access(path, F_OK) != 0)
                return std::string(path) + " is missing (Debian cups, printer-driver-cups-pdf)";
        if (runProgram({"pdftoppm", "-v"}) < 0 || runProgram({"lpadmin", "-h"}) < 0)
            return "pdftoppm or lpadmin is missing (Debian poppler-utils, cups-client)";
        if (!dir_.isValid())
            return "no temporary folder";
        root_ = dir_.path().toStdString();
        // The scheduler's helpers run as user lp and must reach the folder.
        ::chmod(root_.c_str(), 0755);
        for (const char* sub : {"/spool", "/spool/tmp", "/cache", "/state", "/log", "/out"})
            QDir().mkpath(QString::fromStdString(root_ + sub));
        ::chmod((root_ + "/spool/tmp").c_str(), 01777);
        socket_ = root_ + "/cups.sock";
        // cups-pdf reads /etc/cups/cups-pdf-INSTANCE.conf for the queue
        // cups-pdf:/INSTANCE; a name of this run's own keeps other queues
        // untouched, and the file is removed again in stop().
        instance_ = "zintarra-test-" + std::to_string(::getpid());
        config_ = "/etc/cups/cups-pdf-" + instance_ + ".conf";
        const bool written =
            writeText(root_ + "/cupsd.conf", "Listen " + socket_ +
                                                 "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                                 "<Location />\n  Order allow,deny\n  Allow all\n"
                                                 "</Location>\n") &&
            writeText(root_ + "/cups-files.conf",
                      "ServerRoot " + root_ + "\nRequestRoot " + root_ + "/spool\nTempDir " +
                          root_ + "/spool/tmp\nCacheDir " + root_ + "/cache\nStateDir " + root_ +
                          "/state\nErrorLog " + root_ + "/log/error_log\nAccessLog " + root_ +
                          "/log/access_log\nPageLog " + root_ +
                          "/log/page_log\nSystemGroup root\n") &&
            writeText(config_, "Out " + outDir() + "\nLabel 1\n");
        if (!written)
            return "the configuration files could not be written (" + config_ + ")";
        configWritten_ = true;

        std::vector<std::string> args = {
            kCupsd, "-f", "-c", root_ + "/cupsd.conf", "-s", root_ + "/cups-files.conf"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, kCupsd, nullptr, nullptr, argv.data(), environ) != 0)
            return std::string("cupsd could not be started: ") + std::strerror(errno);
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        for (QDeadlineTimer deadline(std::chrono::minutes(2));
             !deadline.hasExpired() && runProgram({"lpstat", "-r"}) != 0;)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (runProgram({"lpstat", "-r"}) != 0)
            return "cupsd did not answer: " + readText(root_ + "/log/error_log");
        if (runProgram({"lpadmin", "-p", queue(), "-v", "cups-pdf:/" + instance_, "-P", kPpd,
                        "-E"}) != 0 ||
            runProgram({"lpadmin", "-d", queue()}) != 0)
            return "the PDF queue could not be made: " + readText(root_ + "/log/error_log");
        return {};
    }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = 0;
        }
        if (configWritten_)
            std::remove(config_.c_str());
        configWritten_ = false;
    }

    std::string queue() const { return "ZintarraPdf"; }
    std::string outDir() const { return root_ + "/out"; }

    // The PDF of the next finished job: waits until the queue is empty and a
    // new file stands in the output folder; empty when none came within the
    // deadline (generous: the queue's filters run Ghostscript, slow on a
    // loaded machine).
    QString nextPdf() {
        const std::string jobs = root_ + "/jobs";
        for (QDeadlineTimer deadline(std::chrono::minutes(6)); !deadline.hasExpired();) {
            runProgram({"lpstat", "-o", queue()}, jobs);
            QDirIterator it(QString::fromStdString(outDir()), {QStringLiteral("*.pdf")},
                            QDir::Files);
            while (readText(jobs).empty() && it.hasNext()) {
                const QString path = it.next();
                if (!seen_.contains(path)) {
                    seen_ << path;
                    return path;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    // What the scheduler logged and which jobs it still holds, for a failure.
    std::string log() const {
        const std::string jobs = root_ + "/jobs-left";
        runProgram({"lpstat", "-o", queue()}, jobs);
        return readText(root_ + "/log/error_log") + "\njobs left: " + readText(jobs);
    }

  private:
    QTemporaryDir dir_;
    std::string root_, socket_, instance_, config_;
    bool configWritten_ = false;
    pid_t pid_ = 0;
    QStringList seen_;
};

TCupsServer* server = nullptr;

// The first page of a PDF in 8-bit grey at kRasterDpi.
QImage rasterise(const QString& pdf) {
    const std::string base = (pdf + QStringLiteral("-page")).toStdString();
    if (runProgram({"pdftoppm", "-r", std::to_string(kRasterDpi), "-gray", "-png", "-singlefile",
                    "-f", "1", "-l", "1", pdf.toStdString(), base}) != 0)
        return {};
    // A whole page at this resolution is larger than Qt reads by default.
    QImageReader::setAllocationLimit(1024);
    return QImage(QString::fromStdString(base + ".png")).convertToFormat(QImage::Format_Grayscale8);
}

// What is measured of a symbol on a page, in millimetres.
struct TMeasured {
    int Bars = 0;             // dark runs across the bars
    double Module = 0;        // width of the main symbol over its modules
    double NormalBar = 0;     // height of a digit's bar
    double LongBar = 0;       // height of the start guard's first bar
    double SymbolWidth = 0;   // main symbol, first to last dark module
    double SymbolLeftMm = -1; // left edge of the main symbol on the page
};

bool dark(const QImage& page, int x, int y) {
    return page.constScanLine(y)[x] < 128;
}

// Length of the dark run through (x, y) down the column.
int columnRun(const QImage& page, int x, int y) {
    int top = y, bottom = y;
    while (top > 0 && dark(page, x, top - 1))
        --top;
    while (bottom + 1 < page.height() && dark(page, x, bottom + 1))
        ++bottom;
    return bottom - top + 1;
}

// Dark runs of a module string: the bars a row across the symbol crosses.
int barsOf(const std::string& modules) {
    int bars = 0;
    for (std::size_t i = 0; i < modules.size(); ++i)
        bars += modules[i] == '1' && (i == 0 || modules[i - 1] == '0');
    return bars;
}

// Measures the symbol of number on a page: the row a quarter down the dark
// area crosses every bar (the digits stand below); the main symbol's first
// and last modules are dark, so its bars span all its modules.
TMeasured measure(const QImage& page, TBarcodeType type, const std::string& number) {
    TMeasured m;
    int top = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (dark(page, x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    if (top < 0)
        return m;
    const int row = top + (bottom - top) / 4;
    std::vector<std::pair<int, int>> runs; // first and last column of each bar
    for (int x = 0; x < page.width(); ++x) {
        if (!dark(page, x, row))
            continue;
        const int first = x;
        while (x + 1 < page.width() && dark(page, x + 1, row))
            ++x;
        runs.emplace_back(first, x);
    }
    m.Bars = static_cast<int>(runs.size());
    const std::string modules = upcean::moduleString(type, number);
    const int mainBars = barsOf(modules);
    if (m.Bars < mainBars)
        return m;
    const double mmPerPixel = kMmPerInch / kRasterDpi;
    const int span = runs[static_cast<std::size_t>(mainBars - 1)].second - runs[0].first + 1;
    m.SymbolWidth = span * mmPerPixel;
    m.Module = m.SymbolWidth / static_cast<double>(modules.size());
    m.SymbolLeftMm = runs[0].first * mmPerPixel;
    const auto centre = [&](std::size_t bar) { return (runs[bar].first + runs[bar].second) / 2; };
    m.LongBar = columnRun(page, centre(0), row) * mmPerPixel;
    m.NormalBar = columnRun(page, centre(2), row) * mmPerPixel; // the first digit's first bar
    return m;
}

// The print system may turn a page whose symbol is wider than high to fit
// portrait paper (CUPS does so for a small landscape page): the symbol is
// measured in the quarter turn that shows all its bars upright.
TMeasured measureUpright(const QImage& page, TBarcodeType type, const std::string& number,
                         int bars) {
    TMeasured m = measure(page, type, number);
    for (const int angle : {90, -90}) {
        if (m.Bars == bars)
            break;
        m = measure(page.transformed(QTransform().rotate(angle)), type, number);
    }
    return m;
}

bool within(double measured, double expected, double tolerance) {
    return std::abs(measured - expected) <= tolerance * expected;
}

} // namespace

class CupsPrintTest : public QObject {
    Q_OBJECT
  private slots:
    void printButtonPrintsThePictureAtScreenSize();
    void exportAtHundredPercentPrintsAtGs1Size();
};

// The Print button on the default printer, as the user has it: the picture
// of a book number with its price add-on, enlarged by the printer's over the
// screen's resolution, so each module is one screen pixel wide on paper.
void CupsPrintTest::printButtonPrintsThePictureAtScreenSize() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.cbType->setCurrentIndex(btAutodetect);
    emit fm.cbType->activated(btAutodetect);
    fm.edNumber->setValue(QStringLiteral("9780306406157 51299"));
    fm.btnCheckClick();
    QVERIFY(!fm.Image.empty());
    QCOMPARE(fm.printer().printerName(), QString::fromStdString(server->queue()));

    TModalWatcher watcher; // no message box may appear
    QTest::mouseClick(fm.btnPrint, Qt::LeftButton);
    QCOMPARE(watcher.seen, 0);
    const QString pdf = server->nextPdf();
    QVERIFY2(!pdf.isEmpty(), server->log().c_str());
    const QImage page = rasterise(pdf);
    QVERIFY(!page.isNull());

    const int bars = barsOf(upcean::moduleString(btEAN13, "9780306406157")) +
                     barsOf(addon::moduleString("51299"));
    const TMeasured m = measure(page, btEAN13, "9780306406157");
    const double pixel = kMmPerInch / fm.logicalDpiY(); // one screen pixel on paper
    qInfo("Print button: module %.4f mm (expected %.4f), bars %.3f / %.3f mm, %d bars", m.Module,
          pixel, m.NormalBar, m.LongBar, m.Bars);
    // The bars of the EAN-13 symbol and of the EAN-5 add-on beside it.
    QCOMPARE(m.Bars, bars);
    QVERIFY2(within(m.Module, pixel, 0.01), qPrintable(QString::number(m.Module)));
    QVERIFY2(within(m.NormalBar, 50 * pixel, 0.01), qPrintable(QString::number(m.NormalBar)));
    QVERIFY2(within(m.LongBar, 60 * pixel, 0.01), qPrintable(QString::number(m.LongBar)));
}

// An export at 100 % (PDF, vectors) printed on the queue at its own size:
// GS1's nominal module of 0.330 mm and bar height of 22.85 mm, within 1 %,
// measured on the page and by the print check on the PDF the queue wrote.
void CupsPrintTest::exportAtHundredPercentPrintsAtGs1Size() {
    printlayout::TPrintSymbol symbol;
    symbol.Type = btEAN13;
    symbol.Number = "5449000000996";
    printlayout::TPrintOptions options;
    options.Magnification = 100;
    const printlayout::TPrintLayout layout = printlayout::computePrintLayout(symbol, options);
    QVERIFY(layout.Valid);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("5449000000996.pdf"));
    const TStatus written = writeExport(layout, TExportFormat::Pdf, path);
    QVERIFY2(written, written.message().c_str());

    // Printed as a user prints a file, at its true size.
    QCOMPARE(
        runProgram({"lp", "-d", server->queue(), "-o", "print-scaling=none", path.toStdString()}),
        0);
    const QString pdf = server->nextPdf();
    QVERIFY2(!pdf.isEmpty(), server->log().c_str());
    const QImage page = rasterise(pdf);
    QVERIFY(!page.isNull());

    const int bars = barsOf(upcean::moduleString(btEAN13, symbol.Number));
    const TMeasured m = measureUpright(page, btEAN13, symbol.Number, bars);
    qInfo("Export at 100 %%: module %.4f mm, bars %.3f / %.3f mm, symbol %.3f mm, %d bars",
          m.Module, m.NormalBar, m.LongBar, m.SymbolWidth, m.Bars);
    QCOMPARE(m.Bars, bars);
    QVERIFY2(within(m.Module, printlayout::kNominalX, 0.01), qPrintable(QString::number(m.Module)));
    QVERIFY2(within(m.NormalBar, printlayout::kNominalBarHeight, 0.01),
             qPrintable(QString::number(m.NormalBar)));
    QVERIFY(m.LongBar > m.NormalBar);

    // The print check reads the queue's PDF as the artwork it is: the
    // number, GS1's size within 1 %, the full bar height and clear quiet
    // zones, whatever turn the print system gave the page.
    scan::TScanOptions check;
    check.Preflight = true;
    const scan::TScanReport report = scan::scanFile(pdf, check);
    QCOMPARE(report.Symbols.size(), size_t(1));
    const scan::TScannedSymbol& read = report.Symbols[0];
    QCOMPARE(read.Number, symbol.Number);
    const preflight::TFigures& f = read.Figures;
    QVERIFY2(f.Measured, f.Problem.c_str());
    qInfo("Print check of the printed PDF: magnification %.2f %%, X %.4f mm, bar height %.3f mm, "
          "quiet zones %.1f / %.1f, bar gain %.4f mm, turned %.1f degrees, findings '%s', %s",
          f.Magnification, f.XMm, f.BarHeightMm, f.QuietLeft, f.QuietRight, f.BarGainMm, f.Angle,
          preflight::findingsText(f).c_str(), preflight::signName(f.Verdict));
    QVERIFY(f.Vector);
    QVERIFY2(std::abs(f.Magnification - 100) <= 1, qPrintable(QString::number(f.Magnification)));
    QVERIFY2(f.Truncation < 1, qPrintable(QString::number(f.Truncation)));
    QCOMPARE(preflight::findingsText(f), std::string());
    QCOMPARE(f.Verdict, preflight::TSign::Pass);
}

int main(int argc, char** argv) {
    TCupsServer cups;
    const std::string reason = cups.start();
    if (!reason.empty()) {
        cups.stop();
        std::printf("SKIPPED: CUPS could not be started: %s\n", reason.c_str());
        return 77;
    }
    server = &cups;
    int status = 0;
    {
        QApplication app(argc, argv);
        CupsPrintTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    cups.stop();
    return status;
}

#include "cupsprint_test.moc"
