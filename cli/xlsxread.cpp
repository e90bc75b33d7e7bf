/*
 * Reads the first sheet of an .xlsx workbook, which is a ZIP archive of XML parts, into rows of
 * text cells. readFirstSheet opens the archive through minizip functions looked up at run time,
 * unpacks the parts it needs into memory and then parses them. The workbook and its relationships
 * lead to the sheet's part, and the shared strings must be parsed before the rows, because cells
 * refer to them by index. The parsing functions share one forward-only XML reader, so each has to
 * leave it at the end of the element it was given.
 */
#include "cli/xlsxread.h"

#include "platform/lazylibrary.h"

#include <QString>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <memory>
#include <optional>
#include <type_traits>

namespace {

// The largest part unpacked: a spreadsheet of a million rows stays well
// below it, a file made to unpack without end does not.
constexpr std::uint64_t kMaxPart = std::uint64_t{1} << 30;

// minizip's functions, from the library loaded at the first workbook read.
struct TUnzipCalls {
    decltype(&unzOpen64) Open;
    decltype(&unzClose) Close;
    decltype(&unzLocateFile) Locate;
    decltype(&unzGetCurrentFileInfo64) Info;
    decltype(&unzOpenCurrentFile) OpenPart;
    decltype(&unzReadCurrentFile) ReadPart;
    decltype(&unzCloseCurrentFile) ClosePart;
};

// Null when the library cannot be loaded; error then says why.
const TUnzipCalls* unzipCalls(std::string& error) {
    // Both statics are set up once, on the first call. A failed load is kept as an empty kCalls,
    // so later calls report the error without trying again. library is static too, so that it
    // lasts as long as the pointers taken from it.
    static TLazyLibrary library("minizip", 1);
    static const std::optional<TUnzipCalls> kCalls = []() -> std::optional<TUnzipCalls> {
        // The function type comes from the member being filled, so only the name has to match it.
        // One missing function makes the whole set unusable.
        const auto get = [](auto& to, const char* name) {
            to = library.function<std::remove_pointer_t<std::remove_reference_t<decltype(to)>>>(
                name);
            return to != nullptr;
        };
        TUnzipCalls c{};
        if (get(c.Open, "unzOpen64") && get(c.Close, "unzClose") &&
            get(c.Locate, "unzLocateFile") && get(c.Info, "unzGetCurrentFileInfo64") &&
            get(c.OpenPart, "unzOpenCurrentFile") && get(c.ReadPart, "unzReadCurrentFile") &&
            get(c.ClosePart, "unzCloseCurrentFile"))
            return c;
        return std::nullopt;
    }();
    if (!kCalls)
        error = library.error();
    return kCalls ? &*kCalls : nullptr;
}

// Carries the function table because the close function is known only at run time. unique_ptr does
// not call it for a null handle, so a failed open needs no care.
struct TZipCloser {
    const TUnzipCalls* Unzip;
    void operator()(void* zip) const { Unzip->Close(zip); }
};
using TZip = std::unique_ptr<void, TZipCloser>;

// The unpacked bytes of the part at name; false when it is missing, too
// large or damaged.
bool readPart(const TUnzipCalls& unzip, unzFile zip, const std::string& name, QByteArray& bytes) {
    if (unzip.Locate(zip, name.c_str(), 0) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    // The size stated in the archive is checked before anything is reserved for it. OpenPart comes
    // last in the chain, so no return here leaves a part open.
    if (unzip.Info(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kMaxPart || unzip.OpenPart(zip) != UNZ_OK)
        return false;
    bytes.clear();
    bytes.reserve(static_cast<qsizetype>(info.uncompressed_size));
    char buffer[1 << 16];
    int n = 0;
    while ((n = unzip.ReadPart(zip, buffer, sizeof buffer)) > 0) {
        // Counted again while unpacking, since the stated size need not be true. Leaving the loop
        // here keeps n above 0, which makes the result false below.
        if (static_cast<std::uint64_t>(bytes.size()) + static_cast<std::uint64_t>(n) > kMaxPart)
            break;
        bytes.append(buffer, n);
    }
    // The part is closed in every case, as ClosePart stands first. It also reports a checksum
    // mismatch once all bytes are read; a negative n is a read error.
    return unzip.ClosePart(zip) == UNZ_OK && n == 0;
}

// The text of every <t> inside the current element (a shared string or an
// inline string, rich text runs joined; phonetic runs left out).
QString textInside(QXmlStreamReader& xml) {
    // The reader must stand on the start tag. Its name is kept to recognise the matching end tag,
    // as the reader's name changes with every token.
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"rPh")
            ++phonetic;
        else if (token == QXmlStreamReader::EndElement && xml.name() == u"rPh")
            --phonetic;
        else if (token == QXmlStreamReader::StartElement && xml.name() == u"t" && phonetic == 0)
            text += xml.readElementText();
        else if (token == QXmlStreamReader::EndElement && xml.name() == end)
            break;
    }
    return text;
}

std::vector<std::string> sharedStrings(const QByteArray& bytes) {
    std::vector<std::string> strings;
    QXmlStreamReader xml(bytes);
    // One entry for each <si>, empty ones included, because a cell's index counts them all.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings.push_back(textInside(xml).toStdString());
    return strings;
}

// The first sheet's part name, from the workbook and its relationships.
std::string firstSheetPart(const QByteArray& workbook, const QByteArray& relations) {
    QString id;
    QXmlStreamReader book(workbook);
    while (!book.atEnd() && id.isEmpty())
        if (book.readNext() == QXmlStreamReader::StartElement && book.name() == u"sheet")
            for (const QXmlStreamAttribute& attribute : book.attributes())
                if (attribute.name() == u"id")
                    id = attribute.value().toString();
    QXmlStreamReader rels(relations);
    while (!rels.atEnd() && !id.isEmpty()) {
        if (rels.readNext() != QXmlStreamReader::StartElement ||
            rels.attributes().value(QLatin1String("Id")) != id)
            continue;
        const QString target = rels.attributes().value(QLatin1String("Target")).toString();
        // A target with a leading slash counts from the archive's root, any other from xl/:
        // "/xl/worksheets/sheet2.xml" and "worksheets/sheet2.xml" give the same part. Names in the
        // archive have no leading slash.
        return target.startsWith(u'/') ? target.mid(1).toStdString() : "xl/" + target.toStdString();
    }
    // Without a sheet id or a matching relationship, the customary name is tried.
    return "xl/worksheets/sheet1.xml";
}

// The column index (from 0) of a cell reference such as "AB12"; -1 for none.
int columnOf(QStringView reference) {
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z'; ++i)
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
    return i == 0 || column > 16384 ? -1 : column - 1;
}

// One <c> element: its text into row at its column.
void readCell(QXmlStreamReader& xml, const std::vector<std::string>& strings, TSheetRow& row) {
    // Taken before the loop, because the attributes belong to the start tag and are gone after the
    // next readNext.
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString type = attributes.value(QLatin1String("t")).toString();
    int column = columnOf(attributes.value(QLatin1String("r")));
    // A cell without a usable reference goes right after the last one stored in the row.
    if (column < 0)
        column = static_cast<int>(row.Cells.size());
    QString value;
    bool hasValue = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"v") {
            value = xml.readElementText();
            hasValue = true;
        } else if (xml.name() == u"is") {
            value = textInside(xml);
            hasValue = true;
        }
    }
    std::string text = value.toStdString();
    // Type "s" means the value is an index: 3 stands for the fourth shared string. An index past
    // the end gives an empty cell.
    if (type == u"s") {
        const std::size_t index = value.toULongLong();
        text = index < strings.size() ? strings[index] : std::string();
    }
    const auto at = static_cast<std::size_t>(column);
    // Columns the sheet skips become empty cells: D1 after A1 grows the row from 1 to 4. The
    // maximum keeps a longer row from being cut when a reference points back.
    row.Cells.resize(std::max(row.Cells.size(), at + 1));
    row.Cells[at] = std::move(text);
    // No type means a number, as "n" does. Column C sets bit 2, the value 4; columns from index 64
    // on have no bit in the mask.
    if (hasValue && (type.isEmpty() || type == u"n") && at < 64)
        row.NumberStored |= std::uint64_t{1} << at;
}

void readRows(const QByteArray& sheet, const std::vector<std::string>& strings,
              std::vector<TSheetRow>& rows) {
    QXmlStreamReader xml(sheet);
    std::uint32_t nextLine = 1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            TSheetRow row;
            const std::uint32_t number = xml.attributes().value(QLatin1String("r")).toUInt();
            row.Line = number > 0 ? number : nextLine;
            nextLine = row.Line + 1;
            rows.push_back(std::move(row));
        } else if (xml.name() == u"c" && !rows.empty()) {
            readCell(xml, strings, rows.back());
        }
    }
}

} // namespace

TStatus readFirstSheet(const std::string& path, std::vector<TSheetRow>& rows) {
    // Cleared before anything can fail, so an error never leaves the rows of an earlier workbook
    // behind.
    rows.clear();
    std::string loadError;
    const TUnzipCalls* const unzip = unzipCalls(loadError);
    if (!unzip)
        return TStatus::failed(path, loadError);
    const TZip zip(unzip->Open(path.c_str()), TZipCloser{unzip});
    if (!zip)
        return TStatus::failed(path, "not an Excel workbook (.xlsx) or cannot be read");
    QByteArray workbook, relations, strings, sheet;
    if (!readPart(*unzip, zip.get(), "xl/workbook.xml", workbook))
        return TStatus::failed(path, "not an Excel workbook (.xlsx): no workbook inside");
    // These two results are not checked because a workbook may lack either part: firstSheetPart
    // then falls back to the customary name, and a sheet without shared strings has its texts in
    // the cells.
    readPart(*unzip, zip.get(), "xl/_rels/workbook.xml.rels", relations);
    readPart(*unzip, zip.get(), "xl/sharedStrings.xml", strings);
    if (!readPart(*unzip, zip.get(), firstSheetPart(workbook, relations), sheet))
        return TStatus::failed(path, "the workbook's first sheet is missing or damaged");
    readRows(sheet, sharedStrings(strings), rows);
    return {};
}
