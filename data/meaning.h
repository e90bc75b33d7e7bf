// What a checked number means beyond its check digit: the form under which
// the prefix tables know it, the kind of number its prefix makes it, whether
// a web lookup can name its owner, and the ISBN, ISSN and ISMN forms of
// books, serials and printed music. The window and the batch checker both
// take these answers from here.
#pragma once

#include "data/publications.h"
#include "symbology/types.h"

#include <string>
#include <string_view>
#include <vector>

// What the prefix makes of a number.
enum class TNumberKind {
    Trade,                 // issued under a GS1 member organisation or the Global Office
    RestrictedCirculation, // within a company or region only: in-store, variable measure
    Coupon,
    RefundReceipt,
    Demonstration, // GS1's examples
    NotUsed,       // GS1-8 prefixes 977-999
    Serial,        // ISSN (977)
    Book,          // ISBN (978, 979 but 979-0)
    Music,         // ISMN (979-0)
};

// The digits under which the prefix tables know a checked number: EAN-13 as
// it stands, UPC-A with a "0" in front, UPC-E expanded to UPC-A and then with
// a "0" in front (all GTIN-13 forms); an EAN-8 number keeps its eight digits,
// for the GS1-8 table. Empty for any other type.
std::string prefixForm(TBarcodeType type, std::string_view Number);

// The kind of a checked number of the symbology.
TNumberKind numberKind(TBarcodeType type, std::string_view Number);
// The same from the number's PrefixForm (at least three digits).
TNumberKind kindOfPrefixForm(TBarcodeType type, std::string_view form);

// Whether the prefix has an owner that the web lookup can name: not for
// restricted circulation, coupons, refund receipts, GS1's demonstration
// numbers and GS1-8 prefixes that are not used.
bool hasGlobalOwner(TNumberKind kind);

// The number as a GTIN-14: padded with zeros in front, UPC-E expanded first.
// Empty for any other type.
std::string gtin14(TBarcodeType type, std::string_view Number);

// Where the web lookup of a number goes: Verified by GS1 for trade items
// (by GTIN-14), Open Library for books (by ISBN-13), the ISSN Portal for
// serials (by ISSN); printed music and the kinds without an owner have none.
enum class TLookupSite { None, VerifiedByGs1, OpenLibrary, IssnPortal };
TLookupSite lookupSite(TNumberKind kind);

// The language entry of the link's hint, which names where it goes; -1 for
// no lookup.
int lookupHintEntry(TLookupSite site);

// The web lookup address of a checked number; empty for any other type and
// for a kind without a lookup. Whether the lookup is offered at all is up to
// the caller (a prefix owner must be known).
std::string lookupUrl(TBarcodeType type, std::string_view Number);
// Appends the lookup address of the number whose PrefixForm is form, of the
// given kind, to out; appends nothing for a kind without a lookup.
void appendLookupUrl(std::string& out, TNumberKind kind, std::string_view form);

// The ISBN, ISSN and ISMN of a checked EAN-13 number; all empty otherwise.
struct TPublicationForms {
    TIsbnForms Isbn;
    std::string Issn;
    std::string IssnVariant;
    std::string Ismn;
};
TPublicationForms publicationForms(const TIsbnRanges* ranges, TBarcodeType type,
                                   std::string_view Number);

// The description lines of those forms, each label from LangStrings.
void appendPublicationLines(const TPublicationForms& forms, std::vector<std::string>& lines);
