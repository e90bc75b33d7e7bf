/*
 * Brings a barcode number to the digits the prefix tables use, reads its kind from the first three
 * of them and picks the web lookup from the kind. prefixForm is the gate: it gives an empty string
 * for a wrong length, a character that is no digit or an unsupported type, and gtin14 and
 * lookupUrl then return empty too. Publication forms take a separate path through the ISBN, ISSN
 * and ISMN functions, and their lines take labels from LangStrings.
 */
#include "data/meaning.h"

#include "data/constants.h"
#include "data/langids.h"
#include "data/localnames.h"
#include "symbology/upcean.h"

#include <algorithm>
#include <array>

namespace {

// Ranges of three-digit prefixes whose numbers are of a kind other than
// Trade, after the GS1 General Specifications' tables of GS1 prefixes (for
// GTIN-13 forms) and GS1-8 prefixes (for GTIN-8 numbers). A prefix outside
// every range is Trade.
struct TKindRange {
    int Low;
    int High;
    TNumberKind Kind;
};

// Prefixes are compared as integers, so 20 stands for the digits 020: a UPC-A number starting with
// 2 gets a form starting with 02 and falls in the first row.
constexpr std::array<TKindRange, 10> kGtin13Kinds = {{
    {20, 29, TNumberKind::RestrictedCirculation},   // 02: within a region
    {40, 49, TNumberKind::RestrictedCirculation},   // 04: within a company
    {50, 59, TNumberKind::Coupon},                  // 05: formerly UPC coupons
    {200, 299, TNumberKind::RestrictedCirculation}, // 20-29: within a region
    {952, 952, TNumberKind::Demonstration},
    {977, 977, TNumberKind::Serial},
    {978, 979, TNumberKind::Book}, // 979-0 is told apart below
    {980, 980, TNumberKind::RefundReceipt},
    {981, 983, TNumberKind::Coupon}, // common currency areas
    {990, 999, TNumberKind::Coupon},
}};

constexpr std::array<TKindRange, 4> kGtin8Kinds = {{
    {0, 99, TNumberKind::RestrictedCirculation},
    {200, 299, TNumberKind::RestrictedCirculation},
    {952, 952, TNumberKind::Demonstration},
    {977, 999, TNumberKind::NotUsed},
}};

// Requires ascending ranges without overlap, so at most one range holds a prefix and kindOf may
// stop at its first match.
template <size_t N> constexpr bool ascendingAndDisjoint(const std::array<TKindRange, N>& ranges) {
    for (size_t i = 0; i < N; ++i) {
        if (ranges[i].Low > ranges[i].High || ranges[i].High > 999)
            return false;
        if (i > 0 && ranges[i - 1].High >= ranges[i].Low)
            return false;
    }
    return true;
}
static_assert(ascendingAndDisjoint(kGtin13Kinds));
static_assert(ascendingAndDisjoint(kGtin8Kinds));

template <size_t N> TNumberKind kindOf(const std::array<TKindRange, N>& ranges, int prefix) {
    for (const TKindRange& range : ranges)
        if (prefix >= range.Low && prefix <= range.High)
            return range.Kind;
    return TNumberKind::Trade;
}

bool digitsOnly(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The checked number of the symbology, or empty when it is not one.
bool isChecked(TBarcodeType type, std::string_view Number) {
    // Tests length and digits, not the check digit. The length is compared with 0 before the cast,
    // as a negative one would turn into a huge size.
    const int length = upcean::numberLength(type);
    return length > 0 && Number.size() == static_cast<size_t>(length) && digitsOnly(Number) &&
           (type != btUPCE || Number[0] == '0');
}

} // namespace

std::string prefixForm(TBarcodeType type, std::string_view Number) {
    if (!isChecked(type, Number))
        return {};
    // Both UPC types end up in GTIN-13 form: UPC-A 036000291452 becomes 0036000291452, whose
    // prefix 003 is in no range and so is Trade.
    switch (type) {
    case btUPCA:
        return "0" + std::string(Number);
    case btUPCE:
        return "0" + upcean::expandUpcE(Number);
    default:
        return std::string(Number);
    }
}

TNumberKind numberKind(TBarcodeType type, std::string_view Number) {
    // A number that prefixForm refuses yields an empty form and so counts as Trade; test the form
    // first where that matters, as lookupUrl does.
    return kindOfPrefixForm(type, prefixForm(type, Number));
}

TNumberKind kindOfPrefixForm(TBarcodeType type, std::string_view form) {
    if (form.size() < 3)
        return TNumberKind::Trade;
    // The form must hold digits, as nothing checks them here: "978" gives 900 + 70 + 8 = 978.
    const int prefix = (form[0] - '0') * 100 + (form[1] - '0') * 10 + (form[2] - '0');
    // The type decides the table, since the same digits differ in meaning: 050 is
    // RestrictedCirculation for EAN-8 but Coupon otherwise.
    if (type == btEAN8)
        return kindOf(kGtin8Kinds, prefix);
    const TNumberKind kind = kindOf(kGtin13Kinds, prefix);
    // The fourth digit splits 979: 9790 is Music, while 9791 stays Book.
    if (kind == TNumberKind::Book && form.starts_with("9790"))
        return TNumberKind::Music;
    return kind;
}

bool hasGlobalOwner(TNumberKind kind) {
    switch (kind) {
    case TNumberKind::Trade:
    case TNumberKind::Serial:
    case TNumberKind::Book:
        return true;
    default:
        return false;
    }
}

std::string gtin14(TBarcodeType type, std::string_view Number) {
    const std::string form = prefixForm(type, Number);
    if (form.empty())
        return {};
    // Six zeros go before the eight digits of an EAN-8 number, one before a 13-digit form.
    return std::string(14 - form.size(), '0') + form;
}

TLookupSite lookupSite(TNumberKind kind) {
    switch (kind) {
    case TNumberKind::Trade:
        return TLookupSite::VerifiedByGs1;
    case TNumberKind::Book:
        return TLookupSite::OpenLibrary;
    case TNumberKind::Serial:
        return TLookupSite::IssnPortal;
    default:
        return TLookupSite::None;
    }
}

int lookupHintEntry(TLookupSite site) {
    switch (site) {
    case TLookupSite::VerifiedByGs1:
        return msg::kLookupHintGs1;
    case TLookupSite::OpenLibrary:
        return msg::kLookupHintOpenLibrary;
    case TLookupSite::IssnPortal:
        return msg::kLookupHintIssnPortal;
    default:
        // Not an index: test for -1 before reading LangStrings with it.
        return -1;
    }
}

std::string lookupUrl(TBarcodeType type, std::string_view Number) {
    const std::string form = prefixForm(type, Number);
    if (form.empty())
        return {};
    std::string url;
    appendLookupUrl(url, kindOfPrefixForm(type, form), form);
    return url;
}

void appendLookupUrl(std::string& out, TNumberKind kind, std::string_view form) {
    switch (lookupSite(kind)) {
    case TLookupSite::VerifiedByGs1:
        out += zin::kLookupAddress;
        // The cap at 14 keeps the unsigned subtraction from wrapping; a longer form gets no
        // padding.
        out.append(14 - std::min<size_t>(form.size(), 14), '0');
        out += form;
        break;
    case TLookupSite::OpenLibrary: // a book's EAN-13 is its ISBN-13
        out += zin::kOpenLibraryIsbnAddress;
        out += form;
        break;
    case TLookupSite::IssnPortal:
        out += zin::kIssnPortalAddress;
        out += issnOf(form);
        break;
    default:
        break;
    }
}

TPublicationForms publicationForms(const TIsbnRanges* ranges, TBarcodeType type,
                                   std::string_view Number) {
    TPublicationForms forms;
    if (type != btEAN13 || !Number.starts_with("97") || !isChecked(type, Number))
        return forms;
    // An empty table stands in for a null pointer, so the ISSN and ISMN are still worked out when
    // no ranges are given.
    static const TIsbnRanges kNoRanges;
    forms.Isbn = isbnForms(ranges ? *ranges : kNoRanges, Number);
    forms.Issn = issnOf(Number, &forms.IssnVariant);
    forms.Ismn = ismnOf(Number);
    return forms;
}

void appendPublicationLines(const TPublicationForms& forms, std::vector<std::string>& lines) {
    if (forms.Isbn.Isbn) {
        // For an unassigned ISBN a notice replaces the ISBN-13 line; the ISBN-10 and agency lines
        // are still decided on their own.
        if (forms.Isbn.Assigned)
            lines.push_back(LangStrings[msg::kIsbnLabel] + forms.Isbn.Isbn13);
        else
            lines.push_back(LangStrings[msg::kIsbnUnassigned]);
        if (!forms.Isbn.Isbn10.empty())
            lines.push_back(LangStrings[msg::kIsbn10Label] + forms.Isbn.Isbn10);
        if (!forms.Isbn.Agency.empty())
            lines.push_back(LangStrings[msg::kIsbnAgencyLabel] +
                            std::string(localName(forms.Isbn.Agency)));
    }
    if (!forms.Issn.empty()) {
        lines.push_back(LangStrings[msg::kIssnLabel] + forms.Issn);
        lines.push_back(LangStrings[msg::kIssnVariantLabel] + forms.IssnVariant);
    }
    if (!forms.Ismn.empty())
        lines.push_back(LangStrings[msg::kIsmnLabel] + forms.Ismn);
}
