// The list window's table: a model over the compact rows of a list file,
// read and checked in the background by the batch checker of
// zintarra-check. A row's full record is made again when the table shows it.
#pragma once

#include "cli/checker.h"
#include "cli/listdata.h"
#include "cli/listread.h"

#include <QAbstractTableModel>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class TListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The tables and products checked against; they must outlive the model.
    TListModel(const TPrefixTable& PrefixTable, const TMeaningTables& Tables,
               const TProductStore& Products, QObject* parent = nullptr);
    ~TListModel() override;

    // The columns after the input's own ones.
    enum TRecordColumn {
        rcResult,
        rcNumber,
        rcType,
        rcPrefix,
        rcProduct,
        rcMessage,
        rcLookup,
        rcNote, // only for a spreadsheet
    };
    enum class TFilter { All, Failed, Corrected };
    struct TCounts {
        std::size_t Valid = 0, Corrected = 0, Failed = 0;
    };

    // Reads the list at path in the background, checking every row; rows
    // appear as they are read. header: none detects it; column: from 1, 0
    // chooses the most GTIN-like.
    void open(const QString& path, std::optional<bool> header = {}, int column = 0);
    // Stops reading or checking; the rows read so far stay.
    void cancel();
    bool busy() const { return job_ != nullptr; }
    // Whether a value was edited since the list was opened or last saved.
    bool edited() const { return edited_; }
    void forgetEdits() { edited_ = false; }
    // The part of the work done, 0 to 1, while busy.
    double progress() const;

    const QString& path() const { return path_; }
    const TListData& list() const { return data_; }
    bool hasHeader() const { return !data_.Header.empty(); }
    // The input column checked, from 1; its table column has the same number.
    int checkedColumn() const { return data_.Column; }
    // The input column (from 1) of a table column; 0 for the others.
    int inputColumnOf(int tableColumn) const;
    // The table column of a record column.
    int tableColumnOf(TRecordColumn column) const;
    // Checks another input column: every row again, in the background.
    void setCheckedColumn(int inputColumn);
    // Reads the file again with the first line as a header or not.
    void setHeader(bool header);

    void setFilter(TFilter filter);
    TFilter filter() const { return filter_; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The next table row after from (wrapping) with a field holding text,
    // -1 for none.
    int find(const QString& text, int from) const;
    TCounts counts() const { return counts_; }
    // The row of the file behind a table row.
    std::size_t sourceRow(int tableRow) const;
    // The number a table row shows, as it was checked (corrected where it was).
    QString checkedNumber(int tableRow);
    // Whether the row's number checked successfully (valid or corrected).
    bool succeeded(int tableRow) const;

    // Calls picture for every row whose number is valid, and with
    // includeCorrected also for every corrected one, in the input's order,
    // with the number as checked; false as soon as picture returns false.
    using TPictureCall =
        std::function<bool(TBarcodeType type, std::string_view number, std::string_view addOn)>;
    bool forEachSuccess(const TPictureCall& picture, bool includeCorrected);

    // Writes the list in the background, by the file name's type (.xlsx,
    // .jsonl, else CSV), into a temporary file beside path that then takes
    // its place: a save that fails or is cancelled leaves the file that was
    // there whole. saved() tells the end.
    void save(const QString& path);
    bool saving() const;
    // Stops a save and waits for it; the file that was there stays.
    void stopSave();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  signals:
    // The header and the checked column are known (or changed).
    void shapeChanged();
    void countsChanged();
    // The background work ended; error names the file and the reason.
    void finished(const QString& error);
    // A save ended: error names the file and the reason; empty on success,
    // "cancelled" when the user or another list stopped it.
    void saved(const QString& error);

  private:
    struct TJob;
    class TReadJob;
    void start(std::unique_ptr<TJob> job);
    void takeChunk(std::uint64_t id, std::shared_ptr<TListChunk> chunk);
    void takeShape(std::uint64_t id, const TListShape& shape);
    void jobDone(std::uint64_t id, const QString& error, std::vector<TListResult> results);
    void saveDone(std::uint64_t id, const QString& error);
    // Drops the job running, telling a save's waiter that it was stopped.
    void dropJob();
    void rebuildOrder();
    void recount();
    bool passes(TListResult result) const;
    // The record of a source row, made again (one row kept).
    const std::vector<QString>& recordOf(std::size_t row) const;
    QString recordText(std::size_t row, int recordColumn) const;
    std::vector<std::string> sortKeys(int column) const;

    const TPrefixTable& prefixTable_;
    TMeaningTables tables_;
    const TProductStore& products_;
    mutable TBatchChecker checker_;
    TListData data_;
    QString path_;
    TFilter filter_ = TFilter::All;
    bool ordered_ = false;             // order_ holds the table's rows
    std::vector<std::uint32_t> order_; // source rows of the table's, when ordered_
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    TCounts counts_;
    std::unique_ptr<TJob> job_;
    std::uint64_t jobId_ = 0;
    bool edited_ = false;
    mutable std::size_t cachedRow_ = SIZE_MAX;
    mutable std::vector<QString> cached_;
};
