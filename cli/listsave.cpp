/*
 * Saves a list as CSV, JSON lines or an .xlsx workbook, with the checker's fields beside each
 * row's own. The records are not kept in the list, so each row is read into a TSavedRow and
 * checked again as it is written. Both writers pad rows to the list's width and, for a list from a
 * spreadsheet, add a note column after it; names and cells must keep this same order. Progress is
 * reported along the way and can stop the save, which then ends with a "cancelled" status.
 */
#include "cli/listsave.h"

#include "cli/checker.h"
#include "cli/input.h"
#include "cli/output.h"
#include "cli/sysio.h"
#include "platform/lazylibrary.h"
#include "symbology/text.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <type_traits>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNoteName = "note";

std::string lowerSuffix(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    // Slashes are not looked for: "a.d/list" gives "d/list", which matches no known type and so
    // ends up as CSV.
    std::string suffix = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix;
}

constexpr std::size_t kProgressRows = 256; // rows between two progress reports

// A row's own fields, the value checked and whether the spreadsheet stored
// it as a number, read without the list's own scratch space, so that the
// window may read the list while it is saved.
struct TSavedRow {
    std::vector<std::string_view> Fields;
    std::string_view Value;
    bool NumberStored = false;

    void read(const TListData& data, std::size_t row) {
        std::uint64_t stored = 0;
        data.fields(row, Fields, &stored);
        const bool cut = data.cut(row);
        const auto index = cut ? 0 : static_cast<std::size_t>(data.Column - 1);
        Value = index < Fields.size() ? Fields[index] : std::string_view();
        // Only the first 64 columns have a bit. The test comes before the shift because shifting a
        // 64-bit value by 64 or more is undefined.
        NumberStored = data.Column <= 64 && ((stored >> (data.Column - 1)) & 1u) != 0;
        // The row's own fields, as many as the list has columns (a short
        // row is filled with empty fields, so the record's fields stay
        // under their names).
        if (cut)
            Fields.resize(1);
        // With four columns, a row of two fields gets two empty ones. Value stays good, as it
        // views the text itself and not this vector.
        Fields.resize(std::max(Fields.size(), static_cast<std::size_t>(data.columns())));
    }
};

// Whether the save goes on after row (counted from 0).
bool goOn(const TSaveProgress& progress, std::size_t row) {
    // Without a progress function the save always goes on. Otherwise it is called after rows 256,
    // 512 and so on; a list of 1000 rows is last reported at 768, so the caller cannot wait for
    // the full count.
    return !progress || (row + 1) % kProgressRows != 0 || progress(row + 1);
}

TStatus saveText(const std::string& path, TListFileType type, const TListData& data,
                 TBatchChecker& checker, std::string_view numberNote,
                 const TSaveProgress& progress) {
    const int fd = sysio::openForWriting(path);
    if (fd < 0)
        return TStatus::failed(systemError(path, errno));
    std::vector<TField> fields = savedListFields();
    TStatus status;
    {
        // The inner block ends the life of out and writer before the descriptor they write to is
        // closed.
        TOutput out(fd);
        const bool json = type == TListFileType::JsonLines;
        TRecordWriter writer(out, json ? TOutputFormat::Json : TOutputFormat::Csv, fields);
        // The separator is the list's own and not chosen by the suffix, so a tab-separated list
        // saved as .csv keeps its tabs.
        writer.setCsvSeparator(data.Separator);
        std::vector<std::string> names = data.columnNames();
        // The note's name comes right after the list's columns. The loop below adds one field in
        // the same place for each row, empty when there is no note, so that names and fields stay
        // in step.
        if (data.Spreadsheet)
            names.emplace_back(kNoteName);
        const std::vector<std::string_view> header(names.begin(), names.end());
        // Only CSV gets the byte order mark; the column names go to the writer for JSON too.
        if (!json)
            out.append(kByteOrderMark);
        writer.writeHeader(header);
        TSavedRow saved;
        bool stopped = false;
        // A failed write ends the loop early instead of checking the remaining rows for nothing.
        for (std::size_t row = 0; row < data.rows() && out.error() == 0 && !stopped; ++row) {
            saved.read(data, row);
            const TRecord& record = checker.check(saved.Value, data.cut(row));
            if (data.Spreadsheet)
                saved.Fields.push_back(saved.NumberStored ? numberNote : std::string_view());
            writer.write(record, saved.Fields);
            stopped = !goOn(progress, row);
        }
        // A write error is reported ahead of a cancel. In both cases the rows already written stay
        // in the file, as nothing here removes it.
        if (!out.flush())
            status = TStatus::failed(systemError(path, out.error()));
        else if (stopped)
            status = TStatus::failed(path, "cancelled");
    }
    sysio::closeFile(fd);
    return status;
}

// libxlsxwriter's functions, from the library loaded at the first save as
// a spreadsheet.
struct TXlsxCalls {
    // decltype takes only the type of each function from the header. The functions are not called
    // by name anywhere, so the program does not need to be linked with the library.
    decltype(&workbook_new) WorkbookNew;
    decltype(&workbook_add_worksheet) AddWorksheet;
    decltype(&workbook_add_format) AddFormat;
    decltype(&format_set_bold) SetBold;
    decltype(&format_set_bg_color) SetBackground;
    decltype(&worksheet_write_string) WriteString;
    decltype(&worksheet_freeze_panes) FreezePanes;
    decltype(&workbook_close) Close;
    decltype(&lxw_strerror) ErrorText;
};

// Null when the library cannot be loaded; error then says why.
const TXlsxCalls* xlsxCalls(std::string& error) {
    // Both statics are set up once, at the first call, and a failed load is remembered as well:
    // later saves get the same null without another try.
    static TLazyLibrary library("xlsxwriter", 4);
    static const std::optional<TXlsxCalls> kCalls = []() -> std::optional<TXlsxCalls> {
        const auto get = [](auto& to, const char* name) {
            // The template wants the plain function type, so the reference and then the pointer
            // are taken off the member's type. The compiler does not compare the name with the
            // member, so each pair below must be matched by hand.
            to = library.function<std::remove_pointer_t<std::remove_reference_t<decltype(to)>>>(
                name);
            return to != nullptr;
        };
        TXlsxCalls c{};
        // All or nothing: the first function not found ends the chain and no table is made, so
        // callers need not test single pointers.
        if (get(c.WorkbookNew, "workbook_new") && get(c.AddWorksheet, "workbook_add_worksheet") &&
            get(c.AddFormat, "workbook_add_format") && get(c.SetBold, "format_set_bold") &&
            get(c.SetBackground, "format_set_bg_color") &&
            get(c.WriteString, "worksheet_write_string") &&
            get(c.FreezePanes, "worksheet_freeze_panes") && get(c.Close, "workbook_close") &&
            get(c.ErrorText, "lxw_strerror"))
            return c;
        return std::nullopt;
    }();
    if (!kCalls)
        error = library.error();
    // Points into the static table, so it stays good for the rest of the program.
    return kCalls ? &*kCalls : nullptr;
}

// Writes a row of text cells; format marks the row's result.
void writeSheetRow(const TXlsxCalls& xlsx, lxw_worksheet* sheet, lxw_row_t row,
                   std::span<const std::string_view> cells, lxw_format* format) {
    lxw_col_t column = 0;
    for (const std::string_view cell : cells) {
        // The library wants a zero-terminated string, which a view does not promise.
        const std::string text = textToUtf8(cell);
        // Cells are written as text and not as numbers, so a GTIN such as 04006381333931 keeps its
        // leading zero. The column moves on for empty cells too, which keeps later cells under
        // their names.
        xlsx.WriteString(sheet, row, column++, text.c_str(), format);
    }
}

// Writes the rows after the header, each marked by its result; false when
// progress stopped the save.
bool writeSheetRows(const TXlsxCalls& xlsx, lxw_worksheet* sheet, const TListData& data,
                    TBatchChecker& checker, std::string_view numberNote,
                    const TSaveProgress& progress, lxw_format* failed, lxw_format* corrected) {
    const std::vector<TField> fields = savedListFields();
    TSavedRow saved;
    for (std::size_t row = 0; row < data.rows(); ++row) {
        saved.read(data, row);
        // The cells are added to the row's own vector. This does not pile up, because read clears
        // it for the next row.
        std::vector<std::string_view>& cells = saved.Fields;
        const TRecord& record = checker.check(saved.Value, data.cut(row));
        if (data.Spreadsheet)
            cells.push_back(saved.NumberStored ? numberNote : std::string_view());
        // These come last, in the order of savedListFields, just as saveXlsx adds their names to
        // the header.
        for (const TField field : fields)
            cells.push_back(record[static_cast<std::size_t>(field)]);
        const TListResult result = listResultOf(record[fResult]);
        // Row 0 of the sheet is the header, so row 0 of the list goes to sheet row 1. Valid rows
        // get a null format, which means no marking.
        writeSheetRow(xlsx, sheet, static_cast<lxw_row_t>(row + 1), cells,
                      result == TListResult::Failed      ? failed
                      : result == TListResult::Corrected ? corrected
                                                         : nullptr);
        if (!goOn(progress, row))
            return false;
    }
    return true;
}

TStatus saveXlsx(const std::string& path, const TListData& data, TBatchChecker& checker,
                 std::string_view numberNote, const TSaveProgress& progress) {
    std::string loadError;
    const TXlsxCalls* const calls = xlsxCalls(loadError);
    if (!calls)
        return TStatus::failed(path, loadError);
    const TXlsxCalls& xlsx = *calls;
    lxw_workbook* book = xlsx.WorkbookNew(path.c_str());
    if (!book)
        return TStatus::failed(path, "the workbook cannot be made");
    lxw_worksheet* sheet = xlsx.AddWorksheet(book, nullptr);
    // The formats belong to the workbook and are freed with it when it is closed, so they must not
    // be used after that.
    lxw_format* bold = xlsx.AddFormat(book);
    xlsx.SetBold(bold);
    lxw_format* failed = xlsx.AddFormat(book);
    xlsx.SetBackground(failed, 0xF4C7C3);
    lxw_format* corrected = xlsx.AddFormat(book);
    xlsx.SetBackground(corrected, 0xFCE8B2);
    std::vector<std::string> names = data.columnNames();
    if (data.Spreadsheet)
        names.emplace_back(kNoteName);
    for (const TField field : savedListFields())
        names.emplace_back(kFieldNames[static_cast<std::size_t>(field)]);
    writeSheetRow(xlsx, sheet, 0, std::vector<std::string_view>(names.begin(), names.end()), bold);
    const bool complete =
        writeSheetRows(xlsx, sheet, data, checker, numberNote, progress, failed, corrected);
    // Keeps the header row in view while the rows below it scroll.
    xlsx.FreezePanes(sheet, 1, 0);
    // The workbook is written only when it is closed; a book cut short is
    // closed into the file that is then thrown away.
    const lxw_error error = xlsx.Close(book);
    // The cancel is tested only after the close, which also frees the workbook; returning earlier
    // would leak it. Here a cancel is reported ahead of a write error.
    if (!complete)
        return TStatus::failed(path, "cancelled");
    if (error != LXW_NO_ERROR)
        return TStatus::failed(path, xlsx.ErrorText(error));
    return {};
}

} // namespace

TListFileType listFileTypeOf(const std::string& path) {
    const std::string suffix = lowerSuffix(path);
    if (suffix == "xlsx")
        return TListFileType::Xlsx;
    if (suffix == "json" || suffix == "jsonl" || suffix == "ndjson")
        return TListFileType::JsonLines;
    // Everything else is saved as CSV, including a path without a suffix and "list.tsv".
    return TListFileType::Csv;
}

// Both the text and the spreadsheet writer take their fields from here, so the two kinds of file
// carry the same ones.
std::vector<TField> savedListFields() {
    return defaultFields({});
}

TStatus saveList(const std::string& path, TListFileType type, const TListData& data,
                 TBatchChecker& checker, std::string_view numberNote,
                 const TSaveProgress& progress) {
    if (type == TListFileType::Xlsx)
        return saveXlsx(path, data, checker, numberNote, progress);
    return saveText(path, type, data, checker, numberNote, progress);
}
