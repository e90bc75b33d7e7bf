// One run of the check: choose the symbology (selected or detected), test,
// correct and draw the number, and describe the outcome. The main window and
// the batch checker both call this; neither repeats any of its logic.
#pragma once

#include "data/meaning.h"
#include "data/prefixes.h"
#include "data/products.h"
#include "symbology/canvas.h"
#include "symbology/types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Per-symbology settings of a run.
struct TSymbologyInfo {
    TBarcodeType Type;
    int PanelWidth;  // width of the frame around the picture
    int PrefixLimit; // FindPrefix limit, applied to the number's GTIN-13 form
};
// Settings of btEAN13 to btUPCE; nullptr for any other value.
const TSymbologyInfo* symbologyInfo(int type);
// Width of the frame around the picture of a symbol with an add-on of the
// given number of digits (0 for none): the symbology's width, or wider when
// the add-on needs it.
int panelWidthFor(const TSymbologyInfo& info, std::size_t addOnDigits);

// The type to check under autodetect, from the length in characters and the
// first character only; btAutodetect (0) when none fits.
TBarcodeType detectType(std::string_view Number);

// Whether the number field's value is complete, so that the window starts the
// check by itself. Under a symbology the value has that symbology's length
// and no space (a blank position of the edit mask reads as a space); under
// autodetect it has a length DetectType accepts and no space, whatever its
// characters, or it is such a number followed by a space or "+" and an
// add-on of 2 or 5 digits. Any other SelectedType (-1: nothing selected) is
// never complete.
bool numberComplete(int SelectedType, std::string_view Number);

// What the check is given for a number read from a symbol of the
// symbology Read, with its add-on's digits (empty when it has none).
struct TReadInput {
    int Type;           // the type the number is checked under
    std::string Number; // the number as typed under that type
};

// The selected type when it is Read; otherwise autodetect, unless detection
// would take the number for another symbology (an EAN-8 number that begins
// with "0" reads as UPC-E by its length), then Read itself. A symbol with an
// add-on is checked under autodetect, the only type that takes one, as the
// number, "+" and the add-on; where autodetect cannot be used the add-on is
// left out.
TReadInput readNumberInput(int SelectedType, TBarcodeType Read, std::string_view Number,
                           std::string_view AddOn);

// The text that a paste puts into the number field under autodetect. What a
// spreadsheet cell copies around a number is dropped: TABs anywhere, line
// breaks and spaces at either end. A pasted number is then complete and
// checked by itself exactly as a typed one.
std::string pastedNumber(std::string_view text);

// The tables beside the GTIN-13 prefix table that give a number its meaning;
// without them EAN-8 numbers find no prefix and ISBNs are not hyphenated.
struct TMeaningTables {
    const TPrefixTable* Prefixes8 = nullptr; // GS1-8 prefixes (barcodes8.par)
    const TIsbnRanges* IsbnRanges = nullptr; // the ISBN agency's ranges (isbnranges.par)
};

struct TCheckOutcome {
    bool Success = false;
    int WorkingType = 0;               // LastCheckType after the run: 0 when none detected
    TCheckResult Result = crBadLength; // meaningful when a symbology ran
    bool SymbologyRan = false;
    std::string Number; // as CheckAndDraw returned it (LastCheckNumber), without any add-on
    std::string AddOn;  // the add-on's 2 or 5 digits; empty for none
    std::string CheckMessage;
    int PanelWidth = 0;                         // 0: the frame keeps its width
    std::vector<std::string> Lines;             // the description, top to bottom
    int PrefixIndex = -1;                       // in the GS1-8 table for EAN-8 numbers
    std::string Link;                           // empty: the link stays disabled
    TLookupSite LookupSite = TLookupSite::None; // where Link goes
    const std::string* Product = nullptr;       // stored name for the number, if any
    TPublicationForms Publication;              // ISBN, ISSN, ISMN of an EAN-13 number
};

// What one check establishes, without the description lines and the link:
// all a batch run needs, without allocating for each number.
struct TCheckFacts {
    bool Success = false;
    int WorkingType = 0;               // as TCheckOutcome::WorkingType
    TCheckResult Result = crBadLength; // meaningful when a symbology ran
    bool SymbologyRan = false;
    int PrefixIndex = -1;   // in Prefixes.TableFor(WorkingType)
    std::string Form;       // PrefixForm of the checked number (short: no allocation)
    bool WebLookup = false; // a prefix owner is known: LookupUrl applies
    const std::string* Product = nullptr;
    // The add-on's 2 or 5 digits; empty for none. After an add-on of wrong
    // length, the digits read as one.
    std::string AddOn;
    // A valid or corrected number whose prefix the table at hand does not
    // hold: one GS1 has not assigned (as of the table's date).
    bool PrefixUnassigned = false;
};

// The note on such a number, in the current language: "prefix not
// assigned by GS1 (list of 2026-12-15)", with the date of the table that
// applies to the type (the GS1-8 table's for EAN-8).
std::string unassignedPrefixNote(int type);

// FindPrefix over the GTIN-13 table and the GS1-8 table, remembering its
// answers: every prefix key has two or three digits, so the answer for a
// number of digits follows from its first three digits and the limit. A batch
// run then searches a table once for each start instead of once for each
// number.
class TPrefixMemo {
  public:
    explicit TPrefixMemo(const TPrefixTable& PrefixTable,
                         const TPrefixTable* PrefixTable8 = nullptr)
        : table_(PrefixTable), table8_(PrefixTable8) {}
    const TPrefixTable& table() const { return table_; }
    // The table that knows numbers of the symbology: the GS1-8 table for
    // EAN-8 (an empty one when none was given), else the GTIN-13 table.
    const TPrefixTable& tableFor(int type) const;
    // The same as FindPrefix(Table(), Number, Limit).
    int find(std::string_view Number, int Limit);
    // The same as FindPrefix(TableFor(btEAN8), Number, 1000).
    int find8(std::string_view Number);
    // Whether tableFor(type) holds any prefix (a table was loaded).
    bool hasPrefixes(int type);

  private:
    static constexpr std::int16_t kUnknown = -2;
    struct TAnswers {
        const TPrefixTable* Table;
        int Limit;
        std::array<std::int16_t, 1000> Index; // by the first three digits
    };
    int find(const TPrefixTable& table, std::string_view Number, int Limit);
    const TPrefixTable& table_;
    const TPrefixTable* table8_;
    std::int8_t filled_ = -1, filled8_ = -1; // hasPrefixes, once known
    std::vector<TAnswers> answers_;          // one for each table and limit asked
};

// The check part of RunCheck: chooses the type, checks (and draws when Image
// is given), corrects Number in place, leaves the message in CheckMessage and
// searches the prefix and the product. RunCheck is this plus the description.
// Under autodetect a number followed by a space or "+" and 2 or 5 digits is
// checked as the number, and the digits become the add-on (drawn right of
// the symbol): Number is then cut to the number itself, and the add-on is
// left in the facts. Digits after the separator that are neither 2 nor 5 of
// them make the run fail with a wrong length for the detected symbology.
TCheckFacts checkFacts(int SelectedType, std::string& Number, std::string& CheckMessage,
                       TPrefixMemo& Prefixes, const TProductStore* Products, TImage* Image);

// Runs one check of Number under SelectedType (-1 when nothing is selected).
// When Image is given it is sized for the symbology (panel width - 2 by 69),
// emptied, and drawn on success; without an Image nothing is drawn.
TCheckOutcome runCheck(int SelectedType, const std::string& Number, const TPrefixTable& PrefixTable,
                       const TProductStore* Products, TImage* Image,
                       const TMeaningTables& Tables = {});
