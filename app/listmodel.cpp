#include "app/listmodel.h"

#include "app/langtext.h"
#include "cli/listsave.h"
#include "data/langids.h"

#include <QBrush>
#include <QColor>
#include <QFileInfo>
#include <QFont>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>

namespace {

constexpr int kRecordColumns = 7; // result to lookup; the note is one more

// The record fields behind the record columns, from rcResult on.
constexpr std::array<TField, kRecordColumns> kRecordFields = {
    fResult, fNumber, fType, fPrefixName, fProduct, fMessage, fLookup};

// The result with a sign in front, so the eye finds failures at once.
QString signedResult(std::string_view result) {
    const TListResult kind = listResultOf(result);
    const QChar sign = kind == TListResult::Valid       ? QChar(0x2714)
                       : kind == TListResult::Corrected ? QChar(0x270E)
                                                        : QChar(0x2718);
    return sign + QLatin1Char(' ') + langText(result);
}

// The saved temporary file takes target's place in one step; a file that
// was there lends it its permissions (a new one gets the usual ones).
TStatus replaceFile(QTemporaryFile& temporary, const QString& target) {
    const QFileInfo old(target);
    temporary.setPermissions(old.exists()
                                 ? old.permissions()
                                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                       QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporary.fileName().toStdString()),
                            std::filesystem::path(target.toStdString()), error);
    if (error)
        return TStatus::failed(target.toStdString(), error.message());
    temporary.setAutoRemove(false);
    return {};
}

} // namespace

// The background work: a thread and what it shares with the window.
struct TListModel::TJob {
    bool Saving = false;
    std::unique_ptr<QTemporaryFile> Temporary; // a save's file until it takes its place
    std::atomic<bool> Cancel{false};
    std::atomic<std::uint64_t> Done{0};
    std::atomic<std::uint64_t> Total{0};
    std::thread Thread;

    ~TJob() {
        Cancel = true;
        if (Thread.joinable())
            Thread.join();
    }
};

// Hands what the reader finds to the model, through the window's event
// loop; the model ignores what comes from a job it no longer waits for.
class TListModel::TReadJob final : public TListReadSink {
  public:
    TReadJob(TListModel* model, TJob& job, std::uint64_t id) : model_(model), job_(job), id_(id) {}

    void shape(const TListShape& shape) override {
        QMetaObject::invokeMethod(
            model_, [model = model_, id = id_, shape] { model->takeShape(id, shape); },
            Qt::QueuedConnection);
    }
    void chunk(std::unique_ptr<TListChunk> chunk) override {
        QMetaObject::invokeMethod(
            model_,
            [model = model_, id = id_, rows = std::shared_ptr<TListChunk>(std::move(chunk))] {
                model->takeChunk(id, rows);
            },
            Qt::QueuedConnection);
    }
    bool cancelled() override { return job_.Cancel.load(std::memory_order_relaxed); }
    void progress(std::uint64_t done, std::uint64_t total) override {
        job_.Done = done;
        job_.Total = total;
    }
    void done(const QString& error, std::vector<TListResult> results = {}) {
        QMetaObject::invokeMethod(
            model_,
            [model = model_, id = id_, error, results = std::move(results)]() mutable {
                model->jobDone(id, error, std::move(results));
            },
            Qt::QueuedConnection);
    }

  private:
    TListModel* model_;
    TJob& job_;
    std::uint64_t id_;
};

TListModel::TListModel(const TPrefixTable& PrefixTable, const TMeaningTables& Tables,
                       const TProductStore& Products, QObject* parent)
    : QAbstractTableModel(parent), prefixTable_(PrefixTable), tables_(Tables), products_(Products),
      checker_(0, false, PrefixTable, Tables, Products) {}

TListModel::~TListModel() {
    job_.reset();
}

void TListModel::start(std::unique_ptr<TJob> job) {
    job_ = std::move(job);
}

void TListModel::dropJob() {
    const bool wasSaving = saving();
    job_.reset();
    if (wasSaving)
        emit saved(QStringLiteral("cancelled"));
}

void TListModel::open(const QString& path, std::optional<bool> header, int column) {
    dropJob();
    beginResetModel();
    data_.clear();
    data_.Header.clear();
    path_ = path;
    edited_ = false;
    // The filter chosen stays in force for the rows as they come in.
    ordered_ = filter_ != TFilter::All;
    order_.clear();
    sortColumn_ = -1;
    counts_ = {};
    cachedRow_ = SIZE_MAX;
    endResetModel();
    emit countsChanged();

    auto job = std::make_unique<TJob>();
    const std::uint64_t id = ++jobId_;
    TJob& shared = *job;
    const TListReadOptions options{path.toStdString(), header, column};
    shared.Thread = std::thread([this, &shared, id, options] {
        TReadJob sink(this, shared, id);
        TBatchChecker checker(0, false, prefixTable_, tables_, products_);
        const TStatus status = readList(options, checker, sink);
        sink.done(QString::fromStdString(status.message()));
    });
    start(std::move(job));
}

void TListModel::cancel() {
    if (job_)
        job_->Cancel = true;
}

double TListModel::progress() const {
    if (!job_)
        return 1.0;
    const std::uint64_t total = job_->Total;
    return total == 0 ? 0.0 : static_cast<double>(job_->Done) / static_cast<double>(total);
}

void TListModel::setCheckedColumn(int inputColumn) {
    if (busy() || inputColumn < 1 || inputColumn == data_.Column)
        return;
    data_.Column = inputColumn;
    cachedRow_ = SIZE_MAX;
    emit shapeChanged();
    auto job = std::make_unique<TJob>();
    const std::uint64_t id = ++jobId_;
    TJob& shared = *job;
    shared.Thread = std::thread([this, &shared, id] {
        TReadJob sink(this, shared, id);
        TBatchChecker checker(0, false, prefixTable_, tables_, products_);
        std::vector<TListResult> results;
        recheckList(data_, checker, sink, results);
        sink.done(QString(), std::move(results));
    });
    start(std::move(job));
}

void TListModel::setHeader(bool header) {
    if (header != hasHeader())
        open(path_, header, data_.Column);
}

void TListModel::takeShape(std::uint64_t id, const TListShape& shape) {
    if (id != jobId_)
        return;
    beginResetModel();
    data_.Header = shape.Header;
    data_.Column = shape.Column;
    data_.Separator = shape.Separator;
    data_.Spreadsheet = shape.Spreadsheet;
    endResetModel();
    emit shapeChanged();
}

void TListModel::takeChunk(std::uint64_t id, std::shared_ptr<TListChunk> chunk) {
    if (id != jobId_)
        return;
    for (const TListResult result : chunk->Result)
        ++(result == TListResult::Valid       ? counts_.Valid
           : result == TListResult::Corrected ? counts_.Corrected
                                              : counts_.Failed);
    const std::size_t first = data_.rows();
    const bool moreColumns = std::max(chunk->Columns, static_cast<int>(data_.Header.size())) >
                             std::max(data_.columns(), static_cast<int>(data_.Header.size()));
    std::vector<std::uint32_t> passing;
    if (ordered_)
        for (std::size_t i = 0; i < chunk->rows(); ++i)
            if (passes(chunk->Result[i]))
                passing.push_back(static_cast<std::uint32_t>(first + i));
    const int added = static_cast<int>(ordered_ ? passing.size() : chunk->rows());
    if (moreColumns)
        beginResetModel();
    else if (added > 0)
        beginInsertRows({}, rowCount(), rowCount() + added - 1);
    data_.append(std::make_unique<TListChunk>(std::move(*chunk)));
    order_.insert(order_.end(), passing.begin(), passing.end());
    if (moreColumns)
        endResetModel();
    else if (added > 0)
        endInsertRows();
    emit countsChanged();
}

void TListModel::jobDone(std::uint64_t id, const QString& error, std::vector<TListResult> results) {
    if (id != jobId_)
        return;
    job_.reset();
    if (!results.empty() && results.size() == data_.rows()) {
        for (std::size_t row = 0; row < results.size(); ++row)
            data_.setResult(row, results[row]);
        recount();
        rebuildOrder();
    } else if (sortColumn_ >= 0) {
        rebuildOrder();
    }
    emit countsChanged();
    emit finished(error);
}

void TListModel::recount() {
    counts_ = {};
    for (std::size_t row = 0; row < data_.rows(); ++row) {
        const TListResult result = data_.result(row);
        ++(result == TListResult::Valid       ? counts_.Valid
           : result == TListResult::Corrected ? counts_.Corrected
                                              : counts_.Failed);
    }
}

bool TListModel::passes(TListResult result) const {
    switch (filter_) {
    case TFilter::All:
        return true;
    case TFilter::Failed:
        return result == TListResult::Failed;
    case TFilter::Corrected:
        return result == TListResult::Corrected;
    }
    return true;
}

void TListModel::setFilter(TFilter filter) {
    filter_ = filter;
    rebuildOrder();
}

void TListModel::sort(int column, Qt::SortOrder order) {
    if (busy())
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    rebuildOrder();
}

void TListModel::rebuildOrder() {
    beginResetModel();
    cachedRow_ = SIZE_MAX;
    ordered_ = filter_ != TFilter::All || sortColumn_ >= 0;
    order_.clear();
    if (ordered_) {
        for (std::size_t row = 0; row < data_.rows(); ++row)
            if (passes(data_.result(row)))
                order_.push_back(static_cast<std::uint32_t>(row));
    }
    if (sortColumn_ >= 0 && !order_.empty()) {
        const std::vector<std::string> keys = sortKeys(sortColumn_);
        const auto less = [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; };
        if (sortOrder_ == Qt::AscendingOrder)
            std::stable_sort(order_.begin(), order_.end(), less);
        else
            std::stable_sort(order_.begin(), order_.end(),
                             [&less](std::uint32_t a, std::uint32_t b) { return less(b, a); });
    }
    endResetModel();
}

// A key of each source row for sorting by a table column: line numbers and
// results by their order, fields and record texts as UTF-8.
std::vector<std::string> TListModel::sortKeys(int column) const {
    std::vector<std::string> keys(data_.rows());
    std::vector<std::string_view> fields;
    const int input = inputColumnOf(column);
    const int record = column - 1 - data_.columns();
    for (std::size_t row = 0; row < data_.rows(); ++row) {
        if (column == 0) {
            const std::uint32_t line = data_.line(row);
            keys[row] = {static_cast<char>(line >> 24), static_cast<char>(line >> 16),
                         static_cast<char>(line >> 8), static_cast<char>(line)};
        } else if (input > 0) {
            data_.fields(row, fields);
            const auto at = static_cast<std::size_t>(input - 1);
            keys[row] = textToUtf8(at < fields.size() ? fields[at] : std::string_view());
        } else if (record == rcResult) {
            keys[row] = std::string(1, static_cast<char>(data_.result(row)));
        } else {
            keys[row] = recordText(row, record).toStdString();
        }
    }
    return keys;
}

int TListModel::find(const QString& text, int from) const {
    const int rows = rowCount();
    if (text.isEmpty() || rows == 0)
        return -1;
    std::vector<std::string_view> fields;
    for (int step = 1; step <= rows; ++step) {
        const int row = (from + step) % rows;
        data_.fields(sourceRow(row), fields);
        for (const std::string_view field : fields)
            if (langText(field).contains(text, Qt::CaseInsensitive))
                return row;
    }
    return -1;
}

std::size_t TListModel::sourceRow(int tableRow) const {
    return ordered_ ? order_[static_cast<std::size_t>(tableRow)]
                    : static_cast<std::size_t>(tableRow);
}

QString TListModel::checkedNumber(int tableRow) {
    return recordText(sourceRow(tableRow), rcNumber);
}

bool TListModel::succeeded(int tableRow) const {
    return data_.result(sourceRow(tableRow)) != TListResult::Failed;
}

bool TListModel::forEachSuccess(const TPictureCall& picture, bool includeCorrected) {
    cachedRow_ = SIZE_MAX;
    for (std::size_t row = 0; row < data_.rows(); ++row) {
        const TListResult result = data_.result(row);
        if (result == TListResult::Failed ||
            (result == TListResult::Corrected && !includeCorrected))
            continue;
        checker_.check(data_.value(row), data_.cut(row));
        const TCheckFacts& facts = checker_.facts();
        if (facts.Success &&
            !picture(static_cast<TBarcodeType>(facts.WorkingType), checker_.number(), facts.AddOn))
            return false;
    }
    return true;
}

void TListModel::save(const QString& path) {
    if (busy()) {
        emit saved(path + QStringLiteral(": ") + lang(msg::kListChecking));
        return;
    }
    // A link is followed: the file it names gets the new contents.
    const QFileInfo target(path);
    const QString finalPath = target.isSymLink() ? target.symLinkTarget() : path;
    auto job = std::make_unique<TJob>();
    job->Temporary = std::make_unique<QTemporaryFile>(
        QFileInfo(finalPath).absolutePath() + QStringLiteral("/.") +
        QFileInfo(finalPath).fileName() + QStringLiteral(".XXXXXX"));
    if (!job->Temporary->open()) {
        emit saved(path + QStringLiteral(": ") + job->Temporary->errorString());
        return;
    }
    job->Temporary->close();
    job->Saving = true;
    job->Total = data_.rows();
    const std::uint64_t id = ++jobId_;
    TJob& shared = *job;
    const std::string note = toStd(lang(msg::kListNumberStored));
    shared.Thread = std::thread([this, &shared, id, note, finalPath] {
        TBatchChecker checker(0, false, prefixTable_, tables_, products_);
        const std::string file = toStd(finalPath);
        TStatus status = saveList(toStd(shared.Temporary->fileName()), listFileTypeOf(file), data_,
                                  checker, note, [&shared](std::size_t done) {
                                      shared.Done = done;
                                      return !shared.Cancel.load(std::memory_order_relaxed);
                                  });
        if (status && !shared.Cancel)
            status = replaceFile(*shared.Temporary, finalPath);
        const QString message = status ? QString()
                                : shared.Cancel
                                    ? QStringLiteral("cancelled")
                                    : QString::fromStdString(status.message())
                                          .replace(shared.Temporary->fileName(), finalPath);
        QMetaObject::invokeMethod(
            this, [this, id, message] { saveDone(id, message); }, Qt::QueuedConnection);
    });
    start(std::move(job));
}

bool TListModel::saving() const {
    return job_ != nullptr && job_->Saving;
}

void TListModel::stopSave() {
    if (!saving())
        return;
    cancel();
    dropJob();
}

void TListModel::saveDone(std::uint64_t id, const QString& error) {
    if (id != jobId_)
        return;
    job_.reset();
    if (error.isEmpty())
        edited_ = false;
    emit saved(error);
}

int TListModel::inputColumnOf(int tableColumn) const {
    return tableColumn >= 1 && tableColumn <= data_.columns() ? tableColumn : 0;
}

int TListModel::tableColumnOf(TRecordColumn column) const {
    return 1 + data_.columns() + column;
}

const std::vector<QString>& TListModel::recordOf(std::size_t row) const {
    if (row == cachedRow_)
        return cached_;
    const TRecord& record = checker_.check(data_.value(row), data_.cut(row));
    cached_.clear();
    cached_.push_back(signedResult(record[fResult]));
    for (std::size_t i = 1; i < kRecordFields.size(); ++i)
        cached_.push_back(langText(record[kRecordFields[i]]));
    cached_.push_back(data_.numberStored(row) ? lang(msg::kListNumberStored) : QString());
    cachedRow_ = row;
    return cached_;
}

QString TListModel::recordText(std::size_t row, int recordColumn) const {
    return recordOf(row)[static_cast<std::size_t>(recordColumn)];
}

int TListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>(ordered_ ? order_.size() : data_.rows());
}

int TListModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return 1 + data_.columns() + kRecordColumns + (data_.Spreadsheet ? 1 : 0);
}

QVariant TListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const std::size_t row = sourceRow(index.row());
    const int column = index.column();
    if (role == Qt::BackgroundRole) {
        const TListResult result = data_.result(row);
        if (result == TListResult::Failed)
            return QBrush(QColor(0xF4, 0xC7, 0xC3));
        if (result == TListResult::Corrected)
            return QBrush(QColor(0xFC, 0xE8, 0xB2));
        return {};
    }
    if (role == Qt::TextAlignmentRole && column == 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    if (column == 0)
        return QString::number(data_.line(row));
    if (const int input = inputColumnOf(column); input > 0) {
        std::vector<std::string_view> fields;
        data_.fields(row, fields);
        const auto at = static_cast<std::size_t>(input - 1);
        return at < fields.size() ? langText(fields[at]) : QString();
    }
    return recordText(row, column - 1 - data_.columns());
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::ToolTipRole && inputColumnOf(section) > 0)
        return lang(msg::kListColumnHint);
    if (role == Qt::FontRole && section == data_.Column) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return lang(msg::kListLine);
    if (const int input = inputColumnOf(section); input > 0) {
        const auto at = static_cast<std::size_t>(input - 1);
        const QString name =
            at < data_.Header.size() ? langText(data_.Header[at]) : QStringLiteral("%1").arg(input);
        // The checked column carries a mark.
        return input == data_.Column ? QChar(0x2713) + QLatin1Char(' ') + name : name;
    }
    static constexpr std::array<int, kRecordColumns + 1> kNames = {
        msg::kListResult,  msg::kListNumber,  msg::kListType, msg::kListPrefix,
        msg::kListProduct, msg::kListMessage, msg::kListLink, msg::kListNote};
    const int record = section - 1 - data_.columns();
    return record >= 0 && record <= kRecordColumns ? lang(kNames[static_cast<std::size_t>(record)])
                                                   : QVariant();
}

Qt::ItemFlags TListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && !busy() && inputColumnOf(index.column()) == data_.Column)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const std::size_t row = sourceRow(index.row());
    const TListResult before = data_.result(row);
    data_.edit(row, toStd(value.toString().trimmed()));
    edited_ = true;
    data_.check(row, checker_);
    cachedRow_ = SIZE_MAX;
    const TListResult after = data_.result(row);
    for (const auto& [result, step] : {std::pair{before, -1}, std::pair{after, 1}})
        (result == TListResult::Valid       ? counts_.Valid
         : result == TListResult::Corrected ? counts_.Corrected
                                            : counts_.Failed) += static_cast<std::size_t>(step);
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit countsChanged();
    return true;
}
