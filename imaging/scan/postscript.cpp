#include "imaging/scan/postscript.h"

#include "imaging/scan/folderbytes.h"
#include "imaging/scan/pagecount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libspectre/spectre.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace scan {

namespace {

// The most of what Ghostscript writes to the standard error that is kept
// while it draws, enough for the name of its error.
constexpr qsizetype kErrorTextBytes = 4096;

// Ghostscript and libspectre name a PostScript error on the standard
// error only; while they draw, it goes into a pipe of our own, read after.
// A program writing to the standard error without end fills the pipe and
// waits there until the reader's deadline: nothing grows without bound.
class TErrorCapture {
  public:
    TErrorCapture() {
#ifndef _WIN32
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        // Writing waits while the pipe is full; reading it after does not.
        ::fcntl(ends[1], F_SETFL, 0);
        if (saved_ < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
            ::close(ends[0]);
            ends[0] = -1;
        }
        ::close(ends[1]);
        pipe_ = ends[0];
#endif
    }
    ~TErrorCapture() {
        end();
    }
    TErrorCapture(const TErrorCapture&) = delete;
    TErrorCapture& operator=(const TErrorCapture&) = delete;

    // The standard error given back; the name of the first PostScript error
    // written meanwhile, or empty.
    std::string end() {
        std::string name;
#ifndef _WIN32
        if (saved_ < 0)
            return name;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
        if (pipe_ < 0)
            return name;
        QByteArray text(kErrorTextBytes, '\0');
        const ssize_t got = ::read(pipe_, text.data(), static_cast<size_t>(text.size()));
        ::close(pipe_);
        pipe_ = -1;
        text.truncate(got > 0 ? got : 0);
        // "(libspectre) ghostscript reports: undefined -21", or Ghostscript's
        // own "Error: /undefined in foo".
        static const QRegularExpression kName(QStringLiteral(R"((?:reports: |Error: /)(\w+))"));
        const QRegularExpressionMatch match = kName.match(QString::fromLatin1(text));
        if (match.hasMatch())
            name = match.captured(1).toStdString();
#endif
        return name;
    }

  private:
    int saved_ = -1;
    int pipe_ = -1;
};

// Pages counted in a file libspectre takes as one; past them, the rest are
// only known to be more.
constexpr int kMostPagesCounted = 10000;

// While one lives, Ghostscript draws only the page numbered page of what it
// runs (from 1; 0: every page), through its options from the environment:
// libspectre passes no options of ours. Nothing but numbers goes there.
class TShownPage {
  public:
    explicit TShownPage(int page) : set_(page > 0) {
        if (set_)
            qputenv("GS_OPTIONS",
                    QStringLiteral("-dFirstPage=%1 -dLastPage=%1").arg(page).toLatin1());
    }
    ~TShownPage() {
        if (set_)
            qunsetenv("GS_OPTIONS");
    }
    TShownPage(const TShownPage&) = delete;
    TShownPage& operator=(const TShownPage&) = delete;

  private:
    bool set_;
};

// The pixels libspectre hands over (RGB with an unused fourth byte, rows of
// rowLength bytes) as an opaque picture that owns them.
QImage pictureOf(unsigned char* data, int width, int height, int rowLength) {
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(data + qsizetype(y) * rowLength);
        for (int x = 0; x < width; ++x)
            row[x] |= 0xff000000u;
    }
    return QImage(data, width, height, rowLength, QImage::Format_RGB32, std::free, data);
}

// libspectre draws a slice in whole points from the page's top left
// corner: the points around the clip (in pixels, across and down a point),
// to be cut to it; the whole page where clip is empty.
QRect sliceAround(const QRect& clip, QSizeF points, double across, double down) {
    if (clip.isEmpty())
        return QRect(QPoint(0, 0), points.toSize());
    const int left = static_cast<int>(std::floor(clip.left() / across));
    const int top = static_cast<int>(std::floor(clip.top() / down));
    const int right = static_cast<int>(std::ceil((clip.right() + 1) / across));
    const int bottom = static_cast<int>(std::ceil((clip.bottom() + 1) / down));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

bool isPostScript(const QByteArray& head) {
    static const char kDosEps[] = {'\xc5', '\xd0', '\xd3', '\xc6'};
    return head.startsWith("%!PS") || head.startsWith(QByteArray(kDosEps, sizeof kDosEps));
}

namespace {

// The start of the name of a reader's temporary folder; its process id
// follows.
constexpr char kFolderPrefix[] = "zintarra-postscript-";

// Removes the temporary folders of readers that ended without removing
// their own (a reader past its deadline is ended at once).
void removeFoldersOfEndedReaders() {
#ifndef _WIN32
    const QDir temp(QDir::tempPath());
    const QString prefix = QLatin1String(kFolderPrefix);
    for (const QFileInfo& entry :
         temp.entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int pid =
            entry.fileName().mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toInt(&ok);
        if (!ok || pid <= 0 || entry.isSymLink() || entry.ownerId() != ::getuid())
            continue;
        if (::kill(pid, 0) != 0 && errno == ESRCH)
            QDir(entry.filePath()).removeRecursively();
    }
#endif
}

QString& givenFolder() {
    static QString folder;
    return folder;
}

QString folderTemplate() {
    if (!givenFolder().isEmpty())
        return QDir(givenFolder()).filePath(QStringLiteral("file-XXXXXX"));
    removeFoldersOfEndedReaders();
    return QDir(QDir::tempPath())
        .filePath(QLatin1String(kFolderPrefix) +
                  QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX"));
}

} // namespace

// The document, and the temporary folder Ghostscript may use while it is
// drawn: one of this reader's own, in place of the system's.
struct TPostScript::TState {
    SpectreDocument* Document = nullptr;
    QTemporaryDir Folder{folderTemplate()};
    std::optional<QByteArray> Temp;    // TMPDIR as it was
    std::optional<QByteArray> Options; // GS_OPTIONS as it was

    TState() {
        if (qEnvironmentVariableIsSet("TMPDIR"))
            Temp = qgetenv("TMPDIR");
        if (qEnvironmentVariableIsSet("GS_OPTIONS"))
            Options = qgetenv("GS_OPTIONS");
        // Options from the environment could turn SAFER off.
        qunsetenv("GS_OPTIONS");
        // Without a folder of its own, Ghostscript may only use none.
        qputenv("TMPDIR", Folder.isValid() ? QFile::encodeName(Folder.path())
                                           : QByteArray("/nonexistent/zintarra"));
    }
    ~TState() {
        if (Document)
            spectre_document_free(Document);
        if (Temp)
            qputenv("TMPDIR", *Temp);
        else
            qunsetenv("TMPDIR");
        if (Options)
            qputenv("GS_OPTIONS", *Options);
    }
};

void setTemporaryFolder(const QString& folder) {
    givenFolder() = folder;
}

TPostScript::TPostScript() : state_(std::make_unique<TState>()) {}

qint64 TPostScript::tempLimit() {
#ifdef _WIN32
    return 0;
#else
    rlimit file{};
    if (::getrlimit(RLIMIT_FSIZE, &file) != 0 || file.rlim_cur == RLIM_INFINITY)
        return 0;
    return static_cast<qint64>(file.rlim_cur);
#endif
}

bool TPostScript::tempFull() const {
    const qint64 limit = tempLimit();
    return limit > 0 && state_->Folder.isValid() && folderBytes(state_->Folder.path()) >= limit;
}

TPostScript::~TPostScript() = default;

bool TPostScript::load(QFile& file) {
    error_.clear();
    QString name = file.fileName();
#ifdef __linux__
    // The very file opened, whatever its name points to by now.
    const QString opened = QStringLiteral("/proc/self/fd/%1").arg(file.handle());
    if (file.handle() >= 0 && QFileInfo::exists(opened))
        name = opened;
#endif
    if (name.isEmpty())
        return false;
    state_->Document = spectre_document_new();
    if (!state_->Document)
        return false;
    TErrorCapture capture;
    // A file without page marks is drawn once here to see that it can be.
    spectre_document_load(state_->Document, QFile::encodeName(name).constData());
    error_ = capture.end();
    if (spectre_document_status(state_->Document) != SPECTRE_STATUS_SUCCESS ||
        spectre_document_get_n_pages(state_->Document) < 1)
        return false;
    if (spectre_document_get_n_pages(state_->Document) == 1) {
        TErrorCapture quiet;
        shown_ = countShownPages(file, kMostPagesCounted);
    }
    return !tempFull();
}

int TPostScript::pageCount() const {
    if (!state_->Document)
        return 0;
    if (shown_ > 1)
        return shown_;
    return static_cast<int>(spectre_document_get_n_pages(state_->Document));
}

QSizeF TPostScript::pagePoints(int page) const {
    if (!state_->Document || page < 0 || page >= pageCount())
        return {};
    // The pages of one program take the document's size.
    SpectrePage* one =
        spectre_document_get_page(state_->Document, shown_ > 1 ? 0u : unsigned(page));
    if (!one)
        return {};
    int width = 0, height = 0;
    spectre_page_get_size(one, &width, &height);
    spectre_page_free(one);
    return width > 0 && height > 0 ? QSizeF(width, height) : QSizeF();
}

QImage TPostScript::render(int page, QSize size, const QRect& clip) {
    error_.clear();
    const QSizeF points = pagePoints(page);
    if (points.isEmpty() || size.isEmpty())
        return {};
    SpectrePage* one =
        spectre_document_get_page(state_->Document, shown_ > 1 ? 0u : unsigned(page));
    SpectreRenderContext* context = spectre_render_context_new();
    if (!one || !context) {
        spectre_page_free(one);
        spectre_render_context_free(context);
        return {};
    }
    // Pixels a point, across and down.
    const double across = size.width() / points.width(), down = size.height() / points.height();
    spectre_render_context_set_scale(context, across, down);
    // Edges to a sixteenth of a pixel.
    spectre_render_context_set_antialias_bits(context, 4, 4);
    const QRect slice = sliceAround(clip, points, across, down);
    unsigned char* data = nullptr;
    int rowLength = 0;
    TErrorCapture capture;
    {
        const TShownPage shown(shown_ > 1 ? page + 1 : 0);
        if (clip.isEmpty())
            spectre_page_render(one, context, &data, &rowLength);
        else
            spectre_page_render_slice(one, context, slice.x(), slice.y(), slice.width(),
                                      slice.height(), &data, &rowLength);
    }
    error_ = capture.end();
    const bool drawn = spectre_page_status(one) == SPECTRE_STATUS_SUCCESS && data;
    spectre_page_free(one);
    spectre_render_context_free(context);
    // libspectre's own rounding of the slice's size.
    const int width = static_cast<int>(slice.width() * across + 0.5);
    const int height = static_cast<int>(slice.height() * down + 0.5);
    if (!drawn || width < 1 || height < 1 || rowLength < width * 4) {
        std::free(data);
        return {};
    }
    const QImage picture = pictureOf(data, width, height, rowLength);
    if (clip.isEmpty())
        return picture;
    // The slice's rows lie on the page's bottom edge: its top row is off
    // the page's pixel grid by what its height lost to rounding.
    const double left = clip.left() - slice.left() * across;
    const double top = clip.top() - (slice.bottom() + 1) * down + height;
    QImage area(clip.size(), QImage::Format_RGB32);
    area.fill(Qt::white);
    QPainter(&area).drawImage(QPointF(-std::round(left), -std::round(top)), picture);
    return area;
}

} // namespace scan
