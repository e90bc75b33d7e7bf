/*
 * Turns the English wording of the prefix and ISBN tables into the applied language by binary
 * search in two sorted arrays whose rows name an entry of LangStrings. Names missing there go on
 * to the country names, and a text found nowhere comes back unchanged. LangStrings is read anew at
 * every call, so a language change shows at the next lookup. The returned views own nothing: they
 * may point into LangStrings or the caller's argument, so copy one before either changes.
 */
#include "data/localnames.h"

#include "data/countrynames.h"
#include "data/langids.h"

#include <algorithm>
#include <array>

namespace {

struct TOwnText {
    std::string_view English; // as barcodes.tsv, barcodes8.tsv or isbnranges.tsv write it
    int Entry;
    // The default lets the language areas and Kosovo leave the role out; for rows of kOwnInfos it
    // is never read.
    TNameRole Role = TNameRole::Place;
};

// Rows stand in byte order, capitals before small letters: "GS1 Global Office" precedes "German
// language" because "S" sorts before "e". A new row goes in its sorted place and raises the
// array's size.
constexpr std::array<TOwnText, 14> kOwnNames = {{
    {"Bookland", msg::kNameBooks, TNameRole::Kind},
    {"Coupons", msg::kNameCoupons, TNameRole::Kind},
    {"Demonstration numbers", msg::kNameDemonstration, TNameRole::Kind},
    {"English language", msg::kAgencyEnglish},
    {"French language", msg::kAgencyFrench},
    {"GS1 Global Office", msg::kNameGlobalOffice, TNameRole::Issuer},
    {"German language", msg::kAgencyGerman},
    {"Kosova", msg::kNameKosovo},
    {"Kosovo", msg::kNameKosovo},
    {"Not used", msg::kNameNotUsed, TNameRole::Kind},
    {"Printed music", msg::kNameMusic, TNameRole::Kind},
    {"Refund receipts", msg::kNameRefund, TNameRole::Kind},
    {"Restricted circulation", msg::kNameRestricted, TNameRole::Kind},
    {"Serial publications", msg::kNameSerials, TNameRole::Kind},
}};

constexpr std::array<TOwnText, 17> kOwnInfos = {{
    {"Books (ISBN)", msg::kInfoBooks},
    {"Books (ISBN); 979-0 is printed music (ISMN)", msg::kInfoBooksAndMusic},
    {"For use within a company only, often in-store with a weight or price inside",
     msg::kInfoCompany8},
    {"For use within a company only, such as an in-store number", msg::kInfoCompany},
    {"For use within a region only, often with a weight or price inside", msg::kInfoRegion},
    {"GS1 coupon identification", msg::kInfoCoupons},
    {"GS1 coupon identification for common currency areas", msg::kInfoCouponsCurrency},
    {"GS1-8 prefix used for demonstrations and examples of the GS1 system; no trade item "
     "carries such a number",
     msg::kInfoDemonstration8},
    {"GS1-8 prefixes 977 to 999 are not used for GTIN-8 numbers", msg::kInfoNotUsed8},
    {"Held for a future member organisation", msg::kInfoFutureMember},
    {"Held for a future member organisation (formerly GS1 Brunei)", msg::kInfoFutureMemberBrunei},
    {"In-store or variable-measure number for use within a region only, often with a weight or "
     "price inside",
     msg::kInfoRegionInStore},
    {"Numbers for countries and territories without a GS1 member organisation", msg::kInfoNoMember},
    {"Periodicals (ISSN)", msg::kInfoSerials},
    {"Printed music (ISMN)", msg::kInfoMusic},
    {"Refund receipts, such as those of bottle deposit machines", msg::kInfoRefund},
    {"Used for demonstrations and examples of the GS1 system; no trade item carries such a "
     "number",
     msg::kInfoDemonstration},
}};

// The strict comparison rejects equal neighbours too, so a duplicate key fails the build like a
// misplaced one.
template <std::size_t N> constexpr bool sortedByEnglish(const std::array<TOwnText, N>& texts) {
    for (std::size_t i = 1; i < N; ++i)
        if (!(texts[i - 1].English < texts[i].English))
            return false;
    return true;
}
static_assert(sortedByEnglish(kOwnNames) && sortedByEnglish(kOwnInfos));

template <std::size_t N>
const TOwnText* findOwn(const std::array<TOwnText, N>& texts, std::string_view english) {
    // lower_bound gives the first row not less than the key, which need not be equal: "Kosovar"
    // would land on "Kosovo". Hence the test for the end, then for equality.
    const auto at =
        std::lower_bound(texts.begin(), texts.end(), english,
                         [](const TOwnText& t, std::string_view name) { return t.English < name; });
    return at != texts.end() && at->English == english ? &*at : nullptr;
}

// The entry's text, or the English one when the language file lacks it.
std::string_view entryText(const TOwnText& own) {
    const std::string& text = LangStrings[static_cast<std::size_t>(own.Entry)];
    return text.empty() ? own.English : std::string_view(text);
}

} // namespace

std::string_view localName(std::string_view name) {
    // The program's own names come first, so their entry wins should the country table hold the
    // same name.
    if (const TOwnText* own = findOwn(kOwnNames, name))
        return entryText(*own);
    const std::string_view country = countrynames::localName(name, LangStrings[msg::kLanguageCode]);
    return country.empty() ? name : country;
}

bool knownName(std::string_view name) {
    return findOwn(kOwnNames, name) || countrynames::find(name);
}

std::string_view localInfo(std::string_view info) {
    const TOwnText* own = findOwn(kOwnInfos, info);
    return own ? entryText(*own) : info;
}

TNameRole nameRole(std::string_view name) {
    // A country and an unknown name both lack a row here and so count as places.
    const TOwnText* own = findOwn(kOwnNames, name);
    return own ? own->Role : TNameRole::Place;
}
