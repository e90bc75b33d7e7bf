// The checker of zintarra-check: one value in, one record out. It writes
// nothing itself, so the program and a list in the window collect the same
// records.
#pragma once

#include "cli/record.h"

#include "data/checkrun.h"
#include "data/prefixes.h"
#include "data/prefixtext.h"
#include "data/products.h"
#include "imaging/picture.h"
#include "imaging/scan/scan.h"
#include "symbology/addon.h"
#include "symbology/gs1.h"
#include "symbology/upcean.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The texts of the print check's fields, magnification to verdict.
inline constexpr int kPreflightFieldCount = fVerdict - fMagnification + 1;
using TPreflightTexts = std::array<std::string_view, kPreflightFieldCount>;

// The fields of a record that come from a scanned file.
struct TScanFields {
    std::string_view File;
    std::string_view Page;
    std::string_view Position;
    std::optional<std::string_view> Expected;   // with --expect: the number expected
    const TPreflightTexts* Preflight = nullptr; // with --preflight: the print check's fields
    bool PreflightFailed = false;               // its verdict is fail
};

// The number read is the one expected: the same text, or for 12 to 14
// digits the same GTIN, so a UPC-A number matches its EAN-13 form with a
// leading zero.
bool expectedMatches(std::string_view expected, std::string_view number);

class TBatchChecker {
  public:
    // type: the TBarcodeType numbers are checked as, 0 detects. modules:
    // fill the field modules. Tables gives the GS1-8 prefixes and the ISBN
    // ranges; LangStrings must already hold the language.
    TBatchChecker(int type, bool modules, const TPrefixTable& PrefixTable,
                  const TMeaningTables& Tables, const TProductStore& Products);

    // Checks one value. A cut value (the start of an over-long line) is
    // shown shortened. A value that begins with "(", "http://" or
    // "https://" is GS1 data (an element string or a Digital Link URI),
    // checked by GS1's rules: type "GS1" or "GS1 Digital Link", number the
    // (01) GTIN in 14 digits, result valid, corrected or bad-gs1. The
    // record's fields stay valid until the next call.
    const TRecord& check(std::string_view input, bool cut = false);
    // Checks a number read from a symbol, under the type that fits it.
    const TRecord& checkRead(const scan::TScannedSymbol& symbol, const TScanFields& fields);
    // The one record of a file in which no number was read.
    const TRecord& unread(std::string_view result, std::string_view message,
                          const TScanFields& fields);

    // The window's picture of each successful check is drawn here; null
    // draws none.
    void drawInto(TImage* image) { image_ = image; }
    // The facts and the number (corrected where it was) of the last check.
    const TCheckFacts& facts() const { return facts_; }
    const std::string& number() const { return number_; }
    // The GS1 data of the last check when its value was GS1 data (the 2D
    // picture of a GS1 line is drawn from it), else null.
    const gs1::TGs1Data* gs1Data() const { return lastGs1_ ? &gs1Data_ : nullptr; }
    // The fields of the last record that hold printable ASCII only, known
    // without looking: the ones made here (result, type, lookup, the
    // publication forms, ...) and the prefix texts already looked at. A
    // writer need only look at the others.
    TFieldMask plainFields() const { return plain_; }
    // No value so far failed, was corrected, unread or a mismatch.
    bool allValid() const { return allValid_; }

  private:
    const TRecord& checkGs1(std::string_view input, bool cut);
    void fillGs1Record(std::string_view input);
    const TRecord& checkMatrix(const scan::TScannedSymbol& symbol, const TScanFields& fields);
    void gs1Prefix(TRecord& record);
    const TPrefixText& prefixFields();
    const TRecord& checkAs(int type, std::string_view input, bool cut, const TScanFields& fields);
    void describe(TRecord& record);
    std::string_view moduleText();
    void meaningFields(TRecord& record);

    int type_;
    bool modules_;
    TPrefixMemo prefixes_;
    const TIsbnRanges* isbnRanges_;
    const TProductStore& products_;
    TImage* image_ = nullptr;
    TCheckFacts facts_;
    TRecord record_{};
    std::string lookup_;
    std::string digitalLink_;
    gs1::TGs1Data gs1Data_;
    bool lastGs1_ = false;
    std::string gs1Text_;
    TPublicationForms publication_;
    std::string number_;
    std::string readNumber_;
    std::string message_;
    std::string note_; // the message with the note on an unassigned prefix
    std::string shortened_;
    upcean::TModuleSequence moduleSequence_{};
    std::array<char, upcean::kMaxModules + addon::kGapModules + addon::kMaxModules> moduleText_{};
    bool allValid_ = true;
    TFieldMask plain_ = 0;
    // A prefix's texts in the run's language and whether they are printable
    // ASCII (-1: not yet looked at), by table (GTIN-13, then GS1-8) and index.
    struct TKnownPrefix {
        TPrefixText Text;
        std::int8_t Plain = -1;
    };
    std::vector<TKnownPrefix> prefixTexts_;
    TPrefixText musicText_;
    TPrefixText gs1PrefixText_;
};
