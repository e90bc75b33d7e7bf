/*
 * Takes a typed, pasted or scanned number through detection, checking, prefix search and
 * description. checkFacts does the work and fills TCheckFacts; runCheck calls it with a
 * TPrefixMemo of its own and turns the facts into text lines, a link and publication forms. The
 * type chosen early steers the rest: it selects the settings row, the prefix table and the lookup
 * kind. A number is corrected in place, so later steps see the corrected digits. The input helpers
 * apply the same detectType rule as the check, which keeps them in step with it.
 */
#include "data/checkrun.h"

#include "data/langids.h"
#include "data/language.h"
#include "data/prefixdates.h"
#include "data/prefixtext.h"
#include "symbology/addon.h"
#include "symbology/symbology.h"
#include "symbology/text.h"
#include "symbology/upcean.h"

#include <algorithm>
#include <array>

namespace {

// Rows stand in the order of the TBarcodeType values, because symbologyInfo indexes them by type -
// btEAN13.
constexpr std::array<TSymbologyInfo, 4> kSymbologies = {{
    {btEAN13, 101, 1000},
    {btUPCA, 118, 894},
    {btEAN8, 73, 1000},
    {btUPCE, 73, 1000},
}};
// Tests the first and last row only; the two between must be kept in enum order by hand.
static_assert(kSymbologies[0].Type == btEAN13 && kSymbologies[3].Type == btUPCE);

// The picture is the client area of its frame: one pixel of border all round.
constexpr int kPictureHeight = 69;
constexpr int kBarHeight = 50;
constexpr int kModuleWidth = 1;

// The label of the type line: its own entry, so that a language can space
// it as its other lines ("Type : " in French); a language file without it
// gets the caption of the type selector's label and ": ".
std::string typeLineLabel() {
    const std::string& own = LangStrings[msg::kTypeLine];
    return own.empty() ? LangStrings[msg::kTypeLabel] + ": " : own;
}

} // namespace

const TSymbologyInfo* symbologyInfo(int type) {
    // Both btAutodetect and -1 (nothing selected) lie below btEAN13, so callers get nullptr for
    // them and run no symbology.
    if (type < btEAN13 || type > btUPCE)
        return nullptr;
    return &kSymbologies[static_cast<size_t>(type - btEAN13)];
}

int panelWidthFor(const TSymbologyInfo& info, std::size_t addOnDigits) {
    const int picture = symbology::addOnPictureWidth(info.Type, addOnDigits, kModuleWidth);
    // The 2 is the frame's border, one pixel on each side. With a PanelWidth of 101, a picture of
    // 99 keeps 101, while one of 120 gives 122.
    return std::max(info.PanelWidth, picture + 2);
}

TBarcodeType detectType(std::string_view Number) {
    switch (characterCount(Number)) {
    case 13:
        return btEAN13;
    case 12:
        return btUPCA;
    case 8:
        // Eight characters fit two symbologies, so the first one decides. Reading Number[0] is
        // valid here because the length is already known to be 8.
        return Number[0] == '0' ? btUPCE : btEAN8;
    default:
        return btAutodetect;
    }
}

bool numberComplete(int SelectedType, std::string_view Number) {
    if (SelectedType == btAutodetect) {
        const addon::TNumberParts parts = addon::splitAddOn(Number);
        // Only a well-formed add-on is split off; otherwise the whole input, separator included,
        // is judged below.
        if (parts.Syntax == addon::TAddOnSyntax::AddOn)
            Number = parts.Main;
        return Number.find(' ') == std::string_view::npos && detectType(Number) != btAutodetect;
    }
    if (Number.find(' ') != std::string_view::npos)
        return false;
    if (!symbologyInfo(SelectedType))
        return false;
    return Number.size() ==
           static_cast<size_t>(upcean::numberLength(static_cast<TBarcodeType>(SelectedType)));
}

TReadInput readNumberInput(int SelectedType, TBarcodeType Read, std::string_view Number,
                           std::string_view AddOn) {
    const bool detected = detectType(Number) == Read;
    // Tested before the selected type, so an add-on moves even a matching selection to autodetect.
    if (detected && !AddOn.empty())
        return {btAutodetect, std::string(Number) + "+" + std::string(AddOn)};
    if (SelectedType == Read)
        return {SelectedType, std::string(Number)};
    return {detected ? btAutodetect : Read, std::string(Number)};
}

std::string pastedNumber(std::string_view text) {
    std::string number;
    number.reserve(text.size());
    for (const char c : text)
        if (c != '\t')
            number.push_back(c);
    constexpr std::string_view kAround = " \r\n";
    const auto first = number.find_first_not_of(kAround);
    if (first == std::string::npos)
        return {};
    // A character was found from the front, so the search from the back finds one too. For " 123
    // \r\n" first is 1 and the last is 3, which gives a length of 3.
    return number.substr(first, number.find_last_not_of(kAround) - first + 1);
}

const TPrefixTable& TPrefixMemo::tableFor(int type) const {
    // Static, so that the returned reference stays valid and the table's address can serve as a
    // key in answers_.
    static const TPrefixTable kEmpty;
    if (type == btEAN8)
        return table8_ ? *table8_ : kEmpty;
    return table_;
}

bool TPrefixMemo::hasPrefixes(int type) {
    // The flag is -1 until first asked, then 0 or 1 for the memo's life. The tables must therefore
    // be loaded before the first question and stay unchanged afterwards.
    std::int8_t& filled = type == btEAN8 ? filled8_ : filled_;
    if (filled < 0) {
        const TPrefixTable& table = tableFor(type);
        filled = std::any_of(table.begin(), table.end(),
                             [](const TPrefix& prefix) { return !prefix.Name.empty(); })
                     ? 1
                     : 0;
    }
    return filled != 0;
}

std::string unassignedPrefixNote(int type) {
    return formatPattern(LangStrings[msg::kPrefixUnassigned],
                         type == btEAN8 ? kPrefixTable8Date : kPrefixTableDate);
}

int TPrefixMemo::find(std::string_view Number, int Limit) {
    return find(table_, Number, Limit);
}

int TPrefixMemo::find8(std::string_view Number) {
    return find(tableFor(btEAN8), Number, 1000);
}

int TPrefixMemo::find(const TPrefixTable& table, std::string_view Number, int Limit) {
    const auto digit = [&](size_t i) { return Number[i] >= '0' && Number[i] <= '9'; };
    // Input without three leading digits has no slot in Index and goes straight to FindPrefix,
    // uncached.
    if (Number.size() < 3 || !digit(0) || !digit(1) || !digit(2))
        return FindPrefix(table, Number, Limit);
    // "400..." gives 4 * 100 + 0 * 10 + 0 = 400; three digits always land in 0 to 999, the bounds
    // of Index.
    const size_t head =
        static_cast<size_t>((Number[0] - '0') * 100 + (Number[1] - '0') * 10 + (Number[2] - '0'));
    auto answers = std::find_if(answers_.begin(), answers_.end(), [&](const TAnswers& a) {
        return a.Table == &table && a.Limit == Limit;
    });
    if (answers == answers_.end()) {
        // Inserting can move the vector's storage, so answers is taken anew from the result. The
        // fill is needed because a zeroed slot would read as a hit on the table's first entry.
        answers = answers_.insert(answers_.end(), TAnswers{&table, Limit, {}});
        answers->Index.fill(kUnknown);
    }
    std::int16_t& index = answers->Index[head];
    // A miss is negative as well but differs from kUnknown, so it is remembered like a hit and not
    // searched again.
    if (index == kUnknown)
        index = static_cast<std::int16_t>(FindPrefix(table, Number.substr(0, 3), Limit));
    return index;
}

TCheckFacts checkFacts(int SelectedType, std::string& Number, std::string& CheckMessage,
                       TPrefixMemo& Prefixes, const TProductStore* Products, TImage* Image) {
    TCheckFacts facts;
    CheckMessage.clear();
    if (Image)
        Image->clear();

    int working = SelectedType;
    if (SelectedType == btAutodetect) {
        const addon::TNumberParts parts = addon::splitAddOn(Number);
        // The separator counts only when the part before it has a detectable length; otherwise
        // Number stays whole and is detected by its full length.
        if (parts.Syntax != addon::TAddOnSyntax::None && detectType(parts.Main) != btAutodetect) {
            // Copied before Number is cut, since parts can refer to Number's own characters.
            facts.AddOn.assign(parts.AddOn);
            Number.resize(parts.Main.size()); // the number is the input's beginning
            // Returns before any symbology is called: Result keeps its default crBadLength, and
            // SymbologyRan is set so that this result counts.
            if (parts.Syntax == addon::TAddOnSyntax::WrongLength) {
                facts.WorkingType = detectType(Number);
                facts.SymbologyRan = true;
                CheckMessage = LangStrings[msg::kAddOnWrongLength];
                return facts;
            }
        }
        working = detectType(Number);
        if (working == btAutodetect)
            CheckMessage = LangStrings[msg::kNoTypeDetected];
    }

    const TSymbologyInfo* info = symbologyInfo(working);
    if (info) {
        facts.SymbologyRan = true;
        if (Image) {
            // The size must be set before CheckAndDraw draws into the image, and must include the
            // add-on's width.
            Image->setSize(panelWidthFor(*info, facts.AddOn.size()) - 2, kPictureHeight);
            facts.Result = symbology::CheckAndDraw(info->Type, Number, facts.AddOn, *Image,
                                                   kModuleWidth, kBarHeight, CheckMessage);
        } else {
            facts.Result = upcean::checkNumber(info->Type, Number, CheckMessage);
        }
        // Relies on the order of TCheckResult: values from crValid upwards count as success.
        facts.Success = facts.Result >= crValid;
    }

    // A run with nothing selected counts as one with no type known, so a
    // following product store is refused rather than stored under type 255.
    facts.WorkingType = info ? working : 0;
    // Success is set only where info is not null, so the code below may dereference info.
    if (!facts.Success)
        return facts;

    // EAN-8 numbers have GS1-8 prefixes; the others are known by their GTIN-13
    // form, so that a UPC-A or UPC-E number gets the meaning of its digits.
    facts.Form = prefixForm(info->Type, Number);
    // The index is meaningful only in the table searched here; readers must fetch it through
    // tableFor with the same type.
    facts.PrefixIndex = info->Type == btEAN8 ? Prefixes.find8(facts.Form)
                                             : Prefixes.find(facts.Form, info->PrefixLimit);
    facts.WebLookup =
        facts.PrefixIndex >= 0 && hasGlobalOwner(kindOfPrefixForm(info->Type, facts.Form));
    // Without the hasPrefixes test, a table that was not loaded would make every good number look
    // unassigned.
    facts.PrefixUnassigned = facts.PrefixIndex < 0 && Prefixes.hasPrefixes(info->Type);
    if (Products)
        facts.Product = Products->FindProductName(Number);
    return facts;
}

TCheckOutcome runCheck(int SelectedType, const std::string& Number, const TPrefixTable& PrefixTable,
                       const TProductStore* Products, TImage* Image, const TMeaningTables& Tables) {
    TCheckOutcome out;
    out.Number = Number;
    TPrefixMemo prefixes(PrefixTable, Tables.Prefixes8);
    const TCheckFacts facts =
        checkFacts(SelectedType, out.Number, out.CheckMessage, prefixes, Products, Image);
    out.Success = facts.Success;
    out.WorkingType = facts.WorkingType;
    out.Result = facts.Result;
    out.SymbologyRan = facts.SymbologyRan;
    out.PrefixIndex = facts.PrefixIndex;
    out.Product = facts.Product;
    out.AddOn = facts.AddOn;

    const TSymbologyInfo* info = symbologyInfo(facts.WorkingType);
    // A failed run gets the width without an add-on, because AddOn may then hold digits of a wrong
    // length.
    if (info)
        out.PanelWidth = panelWidthFor(*info, out.Success ? out.AddOn.size() : 0);

    if (!out.Success) {
        out.Lines.push_back(LangStrings[msg::kFailureLabel] + out.CheckMessage);
        return out;
    }

    if (SelectedType == btAutodetect)
        out.Lines.push_back(typeLineLabel() + TypeNames[static_cast<size_t>(facts.WorkingType)]);
    if (!out.CheckMessage.empty())
        out.Lines.push_back(out.CheckMessage);
    out.Lines.push_back(formatPattern(LangStrings[msg::kNumberLine], out.Number));
    // A successful run has an add-on of 2 or 5 digits or none, so anything but 2 means 5 here.
    if (!out.AddOn.empty())
        out.Lines.push_back(formatPattern(
            LangStrings[out.AddOn.size() == 2 ? msg::kAddOnEan2Line : msg::kAddOnEan5Line],
            out.AddOn));

    if (out.PrefixIndex >= 0) {
        const TPrefix& prefix = prefixes.tableFor(info->Type)[static_cast<size_t>(out.PrefixIndex)];
        const TPrefixText text = prefixText(prefix, kindOfPrefixForm(info->Type, facts.Form));
        out.Lines.push_back(std::string(text.Label).append(text.Name));
        out.Lines.push_back(LangStrings[msg::kInfoLine] + std::string(text.Info));
    }
    if (facts.PrefixUnassigned)
        out.Lines.push_back(unassignedPrefixNote(info->Type));
    if (facts.WebLookup) {
        out.LookupSite = lookupSite(kindOfPrefixForm(info->Type, facts.Form));
        out.Link = lookupUrl(info->Type, out.Number);
    }
    out.Publication = publicationForms(Tables.IsbnRanges, info->Type, out.Number);
    appendPublicationLines(out.Publication, out.Lines);
    return out;
}
