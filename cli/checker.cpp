#include "cli/checker.h"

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
    return checkAs(type_, input, cut, TScanFields{});
}

const TRecord& TBatchChecker::checkRead(const scan::TScannedSymbol& symbol,
                                        const TScanFields& fields) {
    TReadInput read = ReadNumberInput(type_, symbol.Type, symbol.Number, symbol.AddOn);
    // The record's input field shows the number read: kept until the next check.
    readNumber_ = std::move(read.Number);
    return checkAs(read.Type, readNumber_, false, fields);
}

const TRecord& TBatchChecker::unread(std::string_view result, std::string_view message,
                                     const TScanFields& fields) {
    allValid_ = false;
    facts_ = TCheckFacts{};
    record_ = TRecord{};
    record_[fFile] = fields.File;
    record_[fResult] = result;
    record_[fMessage] = message;
    if (fields.Expected)
        record_[fExpected] = "mismatch";
    return record_;
}

const TRecord& TBatchChecker::checkAs(int type, std::string_view input, bool cut,
                                      const TScanFields& fields) {
    if (cut) {
        shortened_.assign(input.substr(0, kCutShown));
        shortened_ += "...";
    }
    number_.assign(input);
    facts_ = CheckFacts(type, number_, message_, prefixes_, &products_, image_);
    if (!facts_.Success || facts_.Result != crValid)
        allValid_ = false;

    TRecord& record = record_;
    record = TRecord{};
    record[fInput] = cut ? std::string_view(shortened_) : input;
    record[fResult] = resultName(facts_);
    record[fNumber] = cut ? std::string_view(shortened_) : std::string_view(number_);
    describe(record);
    record[fFile] = fields.File;
    record[fPage] = fields.Page;
    record[fPosition] = fields.Position;
    if (fields.Expected) {
        const bool match = facts_.Success && expectedMatches(*fields.Expected, number_);
        allValid_ = allValid_ && match;
        record[fExpected] = match ? "match" : "mismatch";
    }
    return record;
}

// The fields that follow from the facts of a check.
void TBatchChecker::describe(TRecord& record) {
    const TCheckFacts& facts = facts_;
    if (facts.SymbologyRan)
        record[fType] = TypeNames[static_cast<size_t>(facts.WorkingType)];
    if (facts.PrefixIndex >= 0) {
        const TPrefix& prefix =
            prefixes_.TableFor(facts.WorkingType)[static_cast<size_t>(facts.PrefixIndex)];
        record[fPrefixName] = prefix.Name;
        record[fPrefixInfo] = prefix.Info;
    }
    if (facts.Product)
        record[fProduct] = *facts.Product;
    record[fMessage] = message_;
    record[fAddOn] = facts.AddOn;
    if (facts.Success)
        meaningFields(record);
    if (modules_ && facts.Success)
        record[fModules] = moduleText();
}

// The symbol's modules as 0 and 1; an add-on follows after its gap of
// light modules.
std::string_view TBatchChecker::moduleText() {
    const int count = upcean::EncodeModules(static_cast<TBarcodeType>(facts_.WorkingType), number_,
                                            moduleSequence_);
    for (int i = 0; i < count; ++i)
        moduleText_[static_cast<size_t>(i)] =
            moduleSequence_[static_cast<size_t>(i)].Dark ? '1' : '0';
    size_t length = static_cast<size_t>(count);
    if (!facts_.AddOn.empty()) {
        std::fill_n(moduleText_.begin() + count, addon::kGapModules, '0');
        length += addon::kGapModules;
        addon::TModuleText addOn;
        const int addOnCount = addon::EncodeAddOn(facts_.AddOn, addOn);
        std::copy_n(addOn.begin(), addOnCount, moduleText_.begin() + static_cast<long>(length));
        length += static_cast<size_t>(addOnCount);
    }
    return std::string_view(moduleText_.data(), length);
}

// The lookup address and the ISBN, ISSN and ISMN forms of a checked number.
void TBatchChecker::meaningFields(TRecord& record) {
    const auto type = static_cast<TBarcodeType>(facts_.WorkingType);
    lookup_.clear();
    if (facts_.WebLookup)
        AppendLookupUrl(lookup_, facts_.Form);
    record[fLookup] = lookup_;
    publication_ = PublicationForms(isbnRanges_, type, number_);
    record[fIsbn] = publication_.Isbn.Isbn13;
    record[fIsbn10] = publication_.Isbn.Isbn10;
    record[fIssn] = publication_.Issn;
    record[fIsmn] = publication_.Ismn;
}
