/*
 * Packs list rows into chunks of text, reads them back, and judges from sample rows which column
 * holds GTINs and whether the first row is a header. TListChunk::add writes a row, append takes
 * the chunk into the list, and chunkOf then turns a row number into a chunk and a place in it.
 * Edited values stay outside the chunks, in a map laid over the fields at each read. The views
 * handed out point into the chunks or that map, so clear ends them.
 */
#include "cli/listdata.h"

#include "cli/checker.h"

#include <algorithm>
#include <cctype>

namespace {

// Seven bits go out per byte, lowest first, with the top bit set on each byte but the last: 300
// becomes AC 02.
void putLength(std::string& text, std::uint64_t value) {
    while (value >= 0x80) {
        text += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    text += static_cast<char>(value);
}

// Leaves at on the byte after the length. The end is found from the top bits alone, so at must
// stand where putLength began.
std::uint64_t takeLength(const char*& at) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return value;
    }
}

// Bytes from 0x80 up count as letters, so a UTF-8 header without ASCII letters still counts as
// text.
bool hasLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) != 0 || (c & 0x80) != 0;
    });
}

} // namespace

TListResult listResultOf(std::string_view result) {
    if (result == "valid")
        return TListResult::Valid;
    if (result == "corrected")
        return TListResult::Corrected;
    return TListResult::Failed;
}

bool looksLikeGtin(std::string_view field) {
    int digits = 0;
    for (const char c : field) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c != ' ' && c != '-')
            return false;
    }
    // The digit count comes first, so front() is not called on an empty field. A leading space or
    // hyphen fails, a trailing one passes.
    return digits >= 8 && digits <= 14 && field.front() >= '0' && field.front() <= '9';
}

int gtinColumn(std::span<const std::vector<std::string>> rows) {
    std::vector<int> counts;
    for (const std::vector<std::string>& row : rows) {
        counts.resize(std::max(counts.size(), row.size()));
        for (std::size_t i = 0; i < row.size(); ++i)
            counts[i] += looksLikeGtin(row[i]) ? 1 : 0;
    }
    // max_element gives the first of equal counts: 0, 3, 3 gives column 2. Without rows, best is
    // the end and must not be read.
    const auto best = std::max_element(counts.begin(), counts.end());
    return best == counts.end() || *best == 0 ? 1 : static_cast<int>(best - counts.begin()) + 1;
}

bool looksLikeHeader(std::span<const std::vector<std::string>> rows) {
    if (rows.size() < 2)
        return false;
    const std::vector<std::string>& first = rows.front();
    if (std::any_of(first.begin(), first.end(),
                    [](const std::string& f) { return looksLikeGtin(f); }))
        return false;
    if (!std::any_of(first.begin(), first.end(), [](const std::string& f) { return hasLetter(f); }))
        return false;
    return std::any_of(rows.begin() + 1, rows.end(), [](const std::vector<std::string>& row) {
        return std::any_of(row.begin(), row.end(),
                           [](const std::string& f) { return looksLikeGtin(f); });
    });
}

void TListChunk::add(std::uint32_t line, std::span<const std::string_view> fields, bool cut,
                     std::uint64_t numberStored) {
    Start.push_back(static_cast<std::uint32_t>(Text.size()));
    putLength(Text, fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::uint64_t stored = i < 64 ? (numberStored >> i) & 1u : 0;
        // A field of 13 characters stored as a number gets the length 13 * 2 + 1 = 27, which fits
        // one byte.
        putLength(Text, fields[i].size() * 2 + stored);
        Text.append(fields[i]);
    }
    Line.push_back(line);
    Columns = std::max(Columns, static_cast<int>(fields.size()));
    Cut.push_back(cut ? 1 : 0);
    // Holds the place until the caller has checked the row.
    Result.push_back(TListResult::Failed);
}

void TListChunk::fields(std::size_t row, std::vector<std::string_view>& out,
                        std::uint64_t* stored) const {
    out.clear();
    if (stored)
        *stored = 0;
    const char* at = Text.data() + Start[row];
    const std::uint64_t count = takeLength(at);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t length = takeLength(at);
        if (stored && i < 64)
            *stored |= (length & 1u) << i;
        out.emplace_back(at, length / 2);
        at += length / 2;
    }
}

std::size_t TListChunk::bytes() const {
    return Text.capacity() + Start.capacity() * 4 + Line.capacity() * 4 + Cut.capacity() +
           Result.capacity();
}

void TListData::append(std::unique_ptr<TListChunk> chunk) {
    firstRow_.push_back(rows_);
    rows_ += chunk->rows();
    columns_ = std::max(columns_, chunk->Columns);
    chunks_.push_back(std::move(chunk));
}

void TListData::clear() {
    chunks_.clear();
    firstRow_.clear();
    rows_ = 0;
    columns_ = 0;
    edited_.clear();
}

const TListChunk& TListData::chunkOf(std::size_t row, std::size_t& at) const {
    // Finds the first chunk that starts after row; the one before it holds the row. With chunks
    // starting at 0 and 65536, row 65536 is place 0 of the second. The row must be below rows().
    const auto next = std::upper_bound(firstRow_.begin(), firstRow_.end(), row);
    const auto index = static_cast<std::size_t>(next - firstRow_.begin()) - 1;
    at = row - firstRow_[index];
    return *chunks_[index];
}

std::uint32_t TListData::line(std::size_t row) const {
    std::size_t at = 0;
    return chunkOf(row, at).Line[at];
}

TListResult TListData::result(std::size_t row) const {
    std::size_t at = 0;
    return chunkOf(row, at).Result[at];
}

void TListData::setResult(std::size_t row, TListResult result) {
    std::size_t at = 0;
    const_cast<TListChunk&>(chunkOf(row, at)).Result[at] = result;
}

bool TListData::cut(std::size_t row) const {
    std::size_t at = 0;
    // An edit in the checked column replaces the cut text, so the row no longer counts as cut
    // while that column is checked.
    return chunkOf(row, at).Cut[at] != 0 && !edited_.contains({row, Column});
}

void TListData::fields(std::size_t row, std::vector<std::string_view>& out,
                       std::uint64_t* stored) const {
    std::size_t at = 0;
    chunkOf(row, at).fields(at, out, stored);
    // The map is ordered by row, then column, and columns start at 1, so this visits all edits of
    // the row. An edit in column 4 of a two-field row leaves field 3 empty. Typed text loses its
    // stored-as-number bit.
    for (auto edited = edited_.lower_bound({row, 0});
         edited != edited_.end() && edited->first.first == row; ++edited) {
        const int column = edited->first.second;
        out.resize(std::max(out.size(), static_cast<std::size_t>(column)));
        out[static_cast<std::size_t>(column - 1)] = edited->second;
        if (stored && column <= 64)
            *stored &= ~(std::uint64_t{1} << (column - 1));
    }
}

std::string_view TListData::value(std::size_t row) const {
    // Although const, this overwrites scratch_, which numberStored uses too, so two threads must
    // not call them at once on one list.
    fields(row, scratch_);
    // A cut line is not split: its one field is the start of the line.
    const auto index = cut(row) ? 0 : static_cast<std::size_t>(Column - 1);
    return index < scratch_.size() ? scratch_[index] : std::string_view();
}

bool TListData::numberStored(std::size_t row) const {
    std::uint64_t stored = 0;
    fields(row, scratch_, &stored);
    return Column <= 64 && ((stored >> (Column - 1)) & 1u) != 0;
}

void TListData::edit(std::size_t row, std::string value) {
    edited_[{row, Column}] = std::move(value);
    // Widens the list when the edit lies past its longest row, so that columnNames has a name for
    // the column.
    columns_ = std::max(columns_, Column);
}

const TRecord& TListData::check(std::size_t row, TBatchChecker& checker) {
    const TRecord& record = checker.check(value(row), cut(row));
    setResult(row, listResultOf(record[fResult]));
    return record;
}

std::vector<std::string> TListData::columnNames() const {
    std::vector<std::string> names;
    // The rows decide the count: two header fields over four columns give column3 and column4 for
    // the rest, while header fields beyond columns_ are left out.
    for (int i = 0; i < columns_; ++i)
        names.push_back(i < static_cast<int>(Header.size()) ? Header[static_cast<std::size_t>(i)]
                                                            : "column" + std::to_string(i + 1));
    return names;
}

std::size_t TListData::bytes() const {
    std::size_t total = firstRow_.capacity() * sizeof(std::size_t);
    for (const auto& chunk : chunks_)
        total += chunk->bytes() + sizeof(TListChunk);
    return total;
}
