#include "cli/checker.h"

#include "symbology/twod.h"

#include <algorithm>

namespace {

// How much of a cut line the record repeats.
constexpr std::size_t kCutShown = 32;

// The result field of each TCheckResult, from crBadChars up.
constexpr std::array<std::string_view, 4> kResultNames = {"bad-chars", "bad-length", "valid",
                                                          "corrected"};
static_assert(crBadChars == -2 && crCorrected - crBadChars + 1 == kResultNames.size());

std::string_view resultName(const TCheckFacts& facts) {
    if (!facts.SymbologyRan)
        return "no-type";
    return kResultNames[static_cast<size_t>(facts.Result - crBadChars)];
}

// The Digital Link of a GTIN on GS1's own resolver.
constexpr std::string_view kGtinLink = "https://id.gs1.org/01/";

// The result field of GS1 data.
std::string_view gs1ResultName(gs1::TGs1Verdict verdict) {
    switch (verdict) {
    case gs1::TGs1Verdict::Valid:
        return "valid";
    case gs1::TGs1Verdict::Corrected:
        return "corrected";
    default:
        return "bad-gs1";
    }
}

// The GTIN-14 of a checked EAN/UPC number: zeros in front; a UPC-E number
// through its UPC-A form.
void appendGtin14(std::string& out, int type, const std::string& number) {
    if (type == btUPCE) {
        appendGtin14(out, btUPCA, upcean::expandUpcE(number));
        return;
    }
    out.append(14 - std::min<std::size_t>(14, number.size()), '0');
    out += number;
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool expectedMatches(std::string_view expected, std::string_view number) {
    if (expected == number)
        return true;
    const auto gtin = [](std::string_view digits) {
        return digits.size() >= 12 && digits.size() <= 14 && allDigits(digits);
    };
    if (!gtin(expected) || !gtin(number))
        return false;
    while (expected.size() > number.size() && expected.front() == '0')
        expected.remove_prefix(1);
    while (number.size() > expected.size() && number.front() == '0')
        number.remove_prefix(1);
    return expected == number;
}

TBatchChecker::TBatchChecker(int type, bool modules, const TPrefixTable& PrefixTable,
                             const TMeaningTables& Tables, const TProductStore& Products)
    : type_(type), modules_(modules), prefixes_(PrefixTable, Tables.Prefixes8),
      isbnRanges_(Tables.IsbnRanges), products_(Products) {}

const TRecord& TBatchChecker::check(std::string_view input, bool cut) {
    if (!input.empty() && (input.front() == '(' || input.front() == 'h' || input.front() == 'H') &&
        gs1::looksLikeGs1(input))
        return checkGs1(input, cut);
    return checkAs(type_, input, cut, TScanFields{});
}

// GS1 data: the fields of the EAN/UPC check stay empty but for the prefix
// of the GTIN's company; the linear symbol is not drawn.
const TRecord& TBatchChecker::checkGs1(std::string_view input, bool cut) {
    if (cut) {
        shortened_.assign(input.substr(0, kCutShown));
        shortened_ += "...";
    }
    lastGs1_ = true;
    gs1Data_ = gs1::parseGs1(cut ? std::string_view() : input);
    if (cut)
        gs1Data_.Message = "the line is too long for GS1 data";
    fillGs1Record(cut ? std::string_view(shortened_) : input);
    return record_;
}

// The record of GS1 data held in gs1Data_, read from input.
void TBatchChecker::fillGs1Record(std::string_view input) {
    facts_ = TCheckFacts{};
    const bool good = gs1Data_.Verdict != gs1::TGs1Verdict::Failed;
    allValid_ = allValid_ && gs1Data_.Verdict == gs1::TGs1Verdict::Valid;
    number_ = gs1::gtin14(gs1Data_);
    gs1Text_ = good ? gs1::bracketed(gs1Data_) : std::string();
    digitalLink_ = good ? gs1::digitalLink(gs1Data_) : std::string();
    record_ = TRecord{};
    record_[fInput] = input;
    record_[fResult] = gs1ResultName(gs1Data_.Verdict);
    record_[fNumber] = number_;
    record_[fType] = gs1Data_.DigitalLinkInput ? "GS1 Digital Link" : "GS1";
    record_[fMessage] = gs1Data_.Message;
    record_[fGs1] = gs1Text_;
    record_[fDigitalLink] = digitalLink_;
    plain_ = 1u << fResult | 1u << fType | 1u << fGs1 | 1u << fDigitalLink;
    gs1Prefix(record_);
}

// The prefix of the company that issued the GTIN: its digits after the
// indicator digit.
void TBatchChecker::gs1Prefix(TRecord& record) {
    if (number_.size() != 14)
        return;
    const int index = prefixes_.find(std::string_view(number_).substr(1), 1000);
    if (index < 0)
        return;
    const TPrefix& prefix = prefixes_.table()[static_cast<size_t>(index)];
    gs1PrefixText_ =
        prefixText(prefix, kindOfPrefixForm(btEAN13, std::string_view(number_).substr(1)));
    record[fPrefixName] = gs1PrefixText_.Name;
    record[fPrefixInfo] = gs1PrefixText_.Info;
}

const TRecord& TBatchChecker::checkRead(const scan::TScannedSymbol& symbol,
                                        const TScanFields& fields) {
    if (symbol.Matrix != scan::TMatrixFormat::None)
        return checkMatrix(symbol, fields);
    TReadInput read = readNumberInput(type_, symbol.Type, symbol.Number, symbol.AddOn);
    // The record's input field shows the number read: kept until the next check.
    readNumber_ = std::move(read.Number);
    return checkAs(read.Type, readNumber_, false, fields);
}

// A QR Code or Data Matrix read: its text is the input; GS1 data in it (an
// element string after FNC1, a Digital Link URI) is checked as a GS1 line
// is; other text is a no-type record.
const TRecord& TBatchChecker::checkMatrix(const scan::TScannedSymbol& symbol,
                                          const TScanFields& fields) {
    readNumber_ = symbol.Text;
    const std::optional<gs1::TGs1Data> data = twod::gs1OfSymbolText(readNumber_, symbol.Gs1);
    if (data) {
        lastGs1_ = true;
        gs1Data_ = *data;
        fillGs1Record(readNumber_);
    } else {
        lastGs1_ = false;
        allValid_ = false;
        facts_ = TCheckFacts{};
        number_.clear();
        record_ = TRecord{};
        record_[fInput] = readNumber_;
        record_[fResult] = "no-type";
        plain_ = 1u << fResult | 1u << fType;
    }
    record_[fType] = scan::matrixFormatName(symbol.Matrix);
    record_[fFile] = fields.File;
    record_[fPage] = fields.Page;
    record_[fPosition] = fields.Position;
    if (fields.Expected) {
        const bool match = data && expectedMatches(*fields.Expected, number_);
        allValid_ = allValid_ && match;
        record_[fExpected] = match ? "match" : "mismatch";
    }
    return record_;
}

const TRecord& TBatchChecker::unread(std::string_view result, std::string_view message,
                                     const TScanFields& fields) {
    allValid_ = false;
    plain_ = 0;
    lastGs1_ = false;
    facts_ = TCheckFacts{};
    record_ = TRecord{};
    record_[fFile] = fields.File;
    record_[fResult] = result;
    record_[fMessage] = message;
    record_[fPage] = fields.Page;
    if (fields.Expected)
        record_[fExpected] = "mismatch";
    return record_;
}

// Every field of the record is set on every check (no clearing of the
// whole record first: a batch run makes a million of them).
const TRecord& TBatchChecker::checkAs(int type, std::string_view input, bool cut,
                                      const TScanFields& fields) {
    if (cut) {
        shortened_.assign(input.substr(0, kCutShown));
        shortened_ += "...";
    }
    number_.assign(input);
    lastGs1_ = false;
    facts_ = checkFacts(type, number_, message_, prefixes_, &products_, image_);
    if (!facts_.Success || facts_.Result != crValid)
        allValid_ = false;

    TRecord& record = record_;
    record[fInput] = cut ? std::string_view(shortened_) : input;
    record[fResult] = resultName(facts_);
    record[fNumber] = cut ? std::string_view(shortened_) : std::string_view(number_);
    describe(record);
    record[fFile] = fields.File;
    record[fPage] = fields.Page;
    record[fPosition] = fields.Position;
    record[fExpected] = {};
    if (fields.Expected) {
        const bool match = facts_.Success && expectedMatches(*fields.Expected, number_);
        allValid_ = allValid_ && match;
        record[fExpected] = match ? "match" : "mismatch";
    }
    for (int i = 0; i < kPreflightFieldCount; ++i)
        record[static_cast<size_t>(fMagnification + i)] =
            fields.Preflight ? (*fields.Preflight)[static_cast<size_t>(i)] : std::string_view();
    allValid_ = allValid_ && !fields.PreflightFailed;
    return record;
}

// The fields that follow from the facts of a check.
void TBatchChecker::describe(TRecord& record) {
    // The type names as views, measured once.
    static constexpr auto kTypeNames = [] {
        std::array<std::string_view, TypeNames.size()> names;
        for (size_t i = 0; i < names.size(); ++i)
            names[i] = TypeNames[i];
        return names;
    }();
    const TCheckFacts& facts = facts_;
    record[fType] = facts.SymbologyRan ? kTypeNames[static_cast<size_t>(facts.WorkingType)]
                                       : std::string_view();
    record[fPrefixName] = record[fPrefixInfo] = {};
    if (facts.PrefixIndex >= 0) {
        const TPrefixText& text = prefixFields();
        record[fPrefixName] = text.Name;
        record[fPrefixInfo] = text.Info;
    }
    record[fProduct] = facts.Product ? std::string_view(*facts.Product) : std::string_view();
    record[fMessage] = message_;
    if (facts.PrefixUnassigned) {
        note_ = unassignedPrefixNote(facts.WorkingType);
        if (!message_.empty())
            note_.insert(0, message_ + " ");
        record[fMessage] = note_;
    }
    record[fAddOn] = facts.AddOn;
    record[fLookup] = record[fIsbn] = record[fIsbn10] = record[fIssn] = record[fIsmn] = {};
    record[fGs1] = record[fDigitalLink] = {};
    if (facts.Success) {
        digitalLink_.assign(kGtinLink);
        appendGtin14(digitalLink_, facts.WorkingType, number_);
        record[fDigitalLink] = digitalLink_;
        plain_ |= 1u << fGs1 | 1u << fDigitalLink;
        meaningFields(record);
    }
    record[fModules] = modules_ && facts.Success ? moduleText() : std::string_view();
}

// The prefix's texts in the run's language, looked up once for each prefix
// of the tables; a number of printed music has texts of its own.
const TPrefixText& TBatchChecker::prefixFields() {
    const auto type = static_cast<TBarcodeType>(facts_.WorkingType);
    const TNumberKind kind = kindOfPrefixForm(type, facts_.Form);
    const TPrefix& prefix = prefixes_.tableFor(type)[static_cast<size_t>(facts_.PrefixIndex)];
    const TFieldMask prefixBits = TFieldMask{1} << fPrefixName | TFieldMask{1} << fPrefixInfo;
    if (kind == TNumberKind::Music) {
        musicText_ = prefixText(prefix, kind);
        if (printableAscii(musicText_.Name) && printableAscii(musicText_.Info))
            plain_ |= prefixBits;
        return musicText_;
    }
    if (prefixTexts_.empty())
        prefixTexts_.resize(2 * 1000);
    const size_t at = (type == btEAN8 ? 1000 : 0) + static_cast<size_t>(facts_.PrefixIndex);
    TKnownPrefix& known = prefixTexts_[at];
    if (known.Plain < 0) {
        known.Text = prefixText(prefix, kind);
        known.Plain = printableAscii(known.Text.Name) && printableAscii(known.Text.Info) ? 1 : 0;
    }
    if (known.Plain == 1)
        plain_ |= prefixBits;
    return known.Text;
}

// The symbol's modules as 0 and 1; an add-on follows after its gap of
// light modules.
std::string_view TBatchChecker::moduleText() {
    const int count = upcean::encodeModules(static_cast<TBarcodeType>(facts_.WorkingType), number_,
                                            moduleSequence_);
    for (int i = 0; i < count; ++i)
        moduleText_[static_cast<size_t>(i)] =
            moduleSequence_[static_cast<size_t>(i)].Dark ? '1' : '0';
    size_t length = static_cast<size_t>(count);
    if (!facts_.AddOn.empty()) {
        std::fill_n(moduleText_.begin() + count, addon::kGapModules, '0');
        length += addon::kGapModules;
        addon::TModuleText addOn;
        const int addOnCount = addon::encodeAddOn(facts_.AddOn, addOn);
        std::copy_n(addOn.begin(), addOnCount, moduleText_.begin() + static_cast<long>(length));
        length += static_cast<size_t>(addOnCount);
    }
    return std::string_view(moduleText_.data(), length);
}

// The lookup address and the ISBN, ISSN and ISMN forms of a checked number.
void TBatchChecker::meaningFields(TRecord& record) {
    const auto type = static_cast<TBarcodeType>(facts_.WorkingType);
    if (facts_.WebLookup) {
        lookup_.clear();
        appendLookupUrl(lookup_, kindOfPrefixForm(type, facts_.Form), facts_.Form);
        if (!lookup_.empty())
            record[fLookup] = lookup_;
    }
    // Only EAN-13 numbers from 97 are publications: the rest skip making
    // the empty forms.
    if (type != btEAN13 || !number_.starts_with("97"))
        return;
    publication_ = publicationForms(isbnRanges_, type, number_);
    record[fIsbn] = publication_.Isbn.Isbn13;
    record[fIsbn10] = publication_.Isbn.Isbn10;
    record[fIssn] = publication_.Issn;
    record[fIsmn] = publication_.Ismn;
}
