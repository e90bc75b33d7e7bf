/*
 * Turns the command line into options or a usage error, and holds the help text. Arguments are
 * read once from left to right: each is a number, a switch, or a name with a value, and values go
 * through a dispatcher to helpers that parse them, test their range and store them. Those storing
 * helpers return an empty optional on success and the error text otherwise, and the first error
 * ends the reading. Options are tested against each other only after the last argument, so their
 * order does not matter to those tests. Nothing is printed and no file is opened here; the caller
 * acts on the returned command.
 */
#include "cli/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The value is a plain int so that one lookup and one listing function serve tables for different
// types; applyChoice casts it back to the type of the option it sets.
struct TNamedValue {
    std::string_view Name;
    int Value;
};

// --type values, each the TBarcodeType it selects.
constexpr std::array<TNamedValue, 5> kTypeNames = {{
    {"auto", 0},
    {"ean13", 1},
    {"upca", 2},
    {"ean8", 3},
    {"upce", 4},
}};

// The numbers are cast from the enumerators, so this table stays right when TOutputFormat is
// reordered.
constexpr std::array<TNamedValue, 3> kFormatNames = {{
    {"tsv", static_cast<int>(TOutputFormat::Tsv)},
    {"csv", static_cast<int>(TOutputFormat::Csv)},
    {"json", static_cast<int>(TOutputFormat::Json)},
}};

// Finds the value for a name by exact, case-sensitive comparison, so "CSV" does not match "csv".
// An empty result means that no entry has the name.
template <size_t N>
std::optional<int> lookUp(const std::array<TNamedValue, N>& names, std::string_view value) {
    for (const TNamedValue& named : names)
        if (named.Name == value)
            return named.Value;
    // Zero is a real value here ("auto" maps to 0), so a miss has to be an empty optional and not
    // a number.
    return std::nullopt;
}

// Joins the names in table order for an error message, for example "tsv, csv, json". Because it
// reads the same table as lookUp, a name added there is accepted and listed at once.
template <size_t N> std::string choices(const std::array<TNamedValue, N>& names) {
    std::string text;
    for (const TNamedValue& named : names) {
        // The separator goes before each name but the first, so none is left over at the end.
        if (!text.empty())
            text += ", ";
        text += named.Name;
    }
    return text;
}

// Parses a whole number of at least 1. Here an empty result means failure, the reverse of the
// apply functions, where it means success. Upper limits are left to the callers.
std::optional<int> positiveNumber(std::string_view text) {
    int value = 0;
    // from_chars skips no spaces and takes no leading "+", and it does not depend on the locale. A
    // number too large for int comes back as an error code, not as a wrapped value.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing text: "12x" parses as 12 but stops at the "x". An empty text
    // fails with an error code, and "0" and "-5" parse but fall to the last test.
    if (ec != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

// Parses a decimal number between low and high, both included. As in positiveNumber, an empty
// result means failure.
std::optional<double> decimalNumber(std::string_view text, double low, double high) {
    double value = 0;
    // The fixed format takes no exponent: "1e2" stops at the "e" and is then refused by the end
    // test. The decimal sign is a point whatever the locale, so "0,5" is refused too.
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // The range is written as a negated "inside" test because from_chars also reads "nan". Every
    // comparison with NaN is false, so this form refuses it, while value < low || value > high
    // would let it through.
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= low && value <= high))
        return std::nullopt;
    return value;
}

// Builds the result from a fresh object, so the options read before the error are dropped and the
// caller gets only the command and the message.
TParsedCommandLine usageError(std::string message) {
    TParsedCommandLine parsed;
    parsed.Command = TCommand::UsageError;
    parsed.Error = std::move(message);
    return parsed;
}

// Whether name is an option that takes a value.
bool takesValue(std::string_view name) {
    // This list and the branches of applyValue must name the same options. A name missing here is
    // reported as unknown, and one listed here without a branch of its own there would end in the
    // last else and set the product store's path. Switches such as --scan do not belong here,
    // since they are handled before this test.
    return name == "--type" || name == "--format" || name == "--column" || name == "--input" ||
           name == "--picture" || name == "--picture-format" || name == "--language" ||
           name == "--data" || name == "--products" || name == "--magnification" ||
           name == "--dpi" || name == "--bwr" || name == "--expect" || name == "--fields" ||
           name == "--2d" || name == "--x-dimension" || name == "--reader-memory" ||
           name == "--reader-timeout" || name == "--max-pages" || name == "--threads";
}

// Applies a choice from a list of names; the error when v names none.
template <class T, class TNames>
std::optional<std::string> applyChoice(std::string_view name, std::string_view v,
                                       const TNames& names, T& target) {
    // names must be the table whose numbers belong to T; the compiler cannot check this, as the
    // table holds plain ints.
    const auto index = lookUp(names, v);
    if (!index)
        return std::string(name) + " must be one of " + choices(names) + ", not '" +
               std::string(v) + "'";
    // target is written only after a match, so a refused value leaves the option as it was.
    target = static_cast<T>(*index);
    return std::nullopt;
}

// --picture-format: a name of the export format table.
std::optional<std::string> applyPictureFormat(std::string_view v, TOptions& options) {
    // Export formats have a table and a lookup of their own outside this file, so this option does
    // not go through applyChoice.
    if (const auto format = exportFormatFromName(v)) {
        options.Picture.Format = *format;
        return std::nullopt;
    }
    // The list is built only for the error, from the format table, so it follows formats added
    // there.
    std::string names;
    for (const TExportFormatInfo& info : kExportFormatTable)
        (names += names.empty() ? "" : ", ") += info.Name;
    return "--picture-format must be one of " + names + ", not '" + std::string(v) + "'";
}

// The options of print-grade pictures; the error when v is out of range.
std::optional<std::string> applyPrintValue(std::string_view name, std::string_view v,
                                           TOptions& options) {
    // The final else stands for --bwr without testing the name, so applyValue may send only these
    // three names here.
    if (name == "--magnification") {
        // The limits tested are constants, but the message and the help text write them out as
        // numbers. A change to a limit has to be made in all three places; the same holds for
        // --dpi, --bwr and --x-dimension.
        const auto magnification =
            decimalNumber(v, kMinExportMagnification, kMaxExportMagnification);
        if (!magnification)
            return "--magnification must be a percentage from 80 to 200, not '" + std::string(v) +
                   "'";
        options.Picture.Magnification = *magnification;
        // printGrade needs to know that the option was given, not just its value: "--magnification
        // 100" asks for the default size but still turns a bmp or png into a print-grade picture.
        options.MagnificationGiven = true;
    } else if (name == "--dpi") {
        // positiveNumber only ensures 1 or more, so both ends of the range are tested here. The
        // empty optional has to be ruled out first, as the comparisons dereference it.
        const auto dpi = positiveNumber(v);
        if (!dpi || *dpi < kMinExportDpi || *dpi > kMaxExportDpi)
            return "--dpi must be a whole number from 72 to 4800, not '" + std::string(v) + "'";
        options.Picture.Dpi = *dpi;
        // The flag tells a resolution that was asked for from the default, which the value alone
        // cannot do when the two are equal.
        options.DpiGiven = true;
    } else {
        // The lower limit is 0, which means no reduction, so "--bwr 0" is accepted. A negative
        // width is refused.
        const auto bwr = decimalNumber(v, 0, kMaxBarWidthReduction);
        if (!bwr)
            return "--bwr must be a width in mm from 0 to 0.1, not '" + std::string(v) + "'";
        options.Picture.BarWidthReduction = *bwr;
    }
    return std::nullopt;
}

// --2d and --x-dimension: the 2D symbol written beside each picture.
std::optional<std::string> applyTwoD(std::string_view name, std::string_view v, TOptions& options) {
    if (name == "--2d") {
        // The optional is stored as a whole: its being set is what checkCombinations later takes
        // as "--2d was given".
        if (const auto kind = twod::kindFromName(v)) {
            options.TwoD = kind;
            return std::nullopt;
        }
        std::string names;
        for (const twod::TSymbolKindInfo& info : twod::kSymbolKinds)
            (names += names.empty() ? "" : ", ") += info.Name;
        return "--2d must be one of " + names + ", not '" + std::string(v) + "'";
    }
    // Only --x-dimension is left here, since both outcomes of --2d have returned above.
    const auto x = decimalNumber(v, twod::kMinX, twod::kMaxX);
    if (!x)
        return "--x-dimension must be a width in mm from 0.396 to 0.990, not '" + std::string(v) +
               "'";
    options.TwoDX = *x;
    return std::nullopt;
}

// The fields of --fields: names separated by commas, as cut and xsv select
// take them; the error names a name that is no field's.
std::optional<std::string> applyFields(std::string_view v, TOptions& options) {
    // Starting from an empty list makes a repeated --fields replace the earlier one instead of
    // adding to it, in line with the other options, where the last value wins.
    options.Fields.clear();
    // Each turn takes one name off the front of v. For "number,result" the first turn finds the
    // comma at 6, stores the field for "number" and drops 7 characters; the second finds no comma,
    // stores "result" and returns.
    for (;;) {
        const std::size_t comma = v.find(',');
        // Without a comma the count is npos, and substr then takes all that is left, so the last
        // name needs no case of its own.
        const std::string_view name = v.substr(0, comma);
        // Names are passed on as they stand, spaces included. An empty list, a doubled comma or a
        // comma at the end passes an empty name to the lookup.
        const auto field = fieldNamed(name);
        if (!field) {
            std::string known;
            for (const std::string_view fieldName : kFieldNames)
                known += (known.empty() ? "" : ", ") + std::string(fieldName);
            return "--fields: no field is named '" + std::string(name) + "'; the fields are " +
                   known;
        }
        // Fields are kept in the order given and are not tested for duplicates, because a field
        // may be written more than once.
        options.Fields.push_back(*field);
        // This test has to come before the removal below: with npos, comma + 1 would wrap to 0,
        // nothing would be removed and the loop would not end.
        if (comma == std::string_view::npos)
            return std::nullopt;
        v.remove_prefix(comma + 1);
    }
}

// Threads beyond any machine's cores only take memory.
constexpr int kMaxThreads = 256;

// The reader's limits: whole numbers, the memory at least kMinReaderMemoryMiB.
constexpr int kMinReaderMemoryMiB = 256;

// Serves three options that differ only in their target and lower limit. --max-pages is the last
// case of the assignment below and is not tested by name, so another option sent here would
// overwrite the page limit.
std::optional<std::string> applyReaderLimit(std::string_view name, std::string_view v,
                                            TOptions& options) {
    const auto number = positiveNumber(v);
    // Memory has a floor of 256 MiB, while seconds and pages start at 1: "--reader-memory 255" is
    // refused and "--max-pages 1" is accepted.
    const int least = name == "--reader-memory" ? kMinReaderMemoryMiB : 1;
    // No upper limit is set beyond what fits in an int. The message takes its number from least,
    // so it follows the constant.
    if (!number || *number < least)
        return std::string(name) + " must be a whole number from " + std::to_string(least) +
               ", not '" + std::string(v) + "'";
    (name == "--reader-memory"    ? options.ReaderMemoryMiB
     : name == "--reader-timeout" ? options.ReaderTimeoutSeconds
                                  : options.MaxPages) = *number;
    return std::nullopt;
}

// Applies the value v of an option that takes one; the error when v does
// not fit.
std::optional<std::string> applyValue(std::string_view name, std::string_view v,
                                      TOptions& options) {
    // The branches down to --column parse their value themselves, and an empty one gets their own
    // message, which names the accepted values or range. Only paths and the language reach the
    // general test for an empty value further down.
    if (name == "--type")
        return applyChoice(name, v, kTypeNames, options.Type);
    if (name == "--format")
        return applyChoice(name, v, kFormatNames, options.Format);
    if (name == "--picture-format")
        return applyPictureFormat(v, options);
    if (name == "--magnification" || name == "--dpi" || name == "--bwr")
        return applyPrintValue(name, v, options);
    if (name == "--fields")
        return applyFields(v, options);
    if (name == "--2d" || name == "--x-dimension")
        return applyTwoD(name, v, options);
    if (name == "--reader-memory" || name == "--reader-timeout" || name == "--max-pages")
        return applyReaderLimit(name, v, options);
    // Only 1 to 256 can be given. The default of one thread for each core has no number of its own
    // on the command line, so "--threads 0" is an error.
    if (name == "--threads") {
        const auto threads = positiveNumber(v);
        if (!threads || *threads > kMaxThreads)
            return "--threads must be a whole number from 1 to " + std::to_string(kMaxThreads) +
                   ", not '" + std::string(v) + "'";
        options.Threads = *threads;
        return std::nullopt;
    }
    // Columns count from 1, which leaves 0 free to mean "not given"; checkCombinations relies on
    // this for both options.
    if (name == "--column" || name == "--expect") {
        const auto column = positiveNumber(v);
        if (!column)
            return std::string(name) + " must be a whole number from 1, not '" + std::string(v) +
                   "'";
        (name == "--column" ? options.Column : options.ExpectColumn) = *column;
        return std::nullopt;
    }
    // An empty value, as in "--input=", has to stop here: checkCombinations reads an empty
    // InputPath or PictureDir as the option not being given.
    if (v.empty())
        return "option '" + std::string(name) + "' needs a value";
    // These values are stored unchecked; whether a path exists or a language file is there shows
    // only when the run opens it. The last else takes --products and any name without a branch
    // above.
    if (name == "--input")
        options.InputPath = v;
    else if (name == "--picture")
        options.PictureDir = v;
    else if (name == "--language")
        options.Language = v;
    else if (name == "--data")
        options.DataDir = std::string(v);
    else
        options.ProductsPath = std::string(v);
    return std::nullopt;
}

// The options that exclude or need each other, once all are read.
TParsedCommandLine checkCombinations(TParsedCommandLine parsed);

} // namespace

// Reads the arguments after the program name and returns at the first error, or at --help or
// --version. A repeated option overwrites its earlier value, while numbers add up in the order
// given.
TParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    TParsedCommandLine parsed;
    TOptions& options = parsed.Options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only two dashes begin an option: "-5", "-" and an empty argument are taken as numbers,
        // to be judged by the check itself. With --scan the same list holds file and folder names.
        if (optionsEnded || !arg.starts_with("--")) {
            options.Numbers.emplace_back(arg);
            continue;
        }
        // Everything after a bare "--" is taken literally, so a file whose name begins with two
        // dashes can still be given to --scan. The "--" itself is not kept.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Options take their value either as the next argument or after "=".
        std::string_view name = arg;
        // Left empty when there is no "=", which differs from the empty text that "--input="
        // gives. The views point into argv, so nothing is copied until a value is stored.
        std::optional<std::string_view> value;
        // Only the first "=" separates, so "--input=a=b" gives the name --input and the value
        // "a=b".
        if (const auto equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        // Fetches the option's value and, when it is the next argument, moves the loop's own index
        // past it. It may therefore be called only once for an option, and only for one that is
        // not a switch.
        const auto takeValue = [&]() -> std::optional<std::string_view> {
            if (value)
                return value;
            // The next argument is taken whatever it looks like: in "--input --help" the text
            // "--help" becomes the file name. At the end of the line there is nothing to take, and
            // the result is empty.
            if (i + 1 < argc)
                return std::string_view(argv[++i]);
            return std::nullopt;
        };

        // These two return at once, so later arguments are not looked at and the combination tests
        // are skipped. An error in an earlier argument has already been returned by then.
        if (name == "--help" || name == "--version") {
            if (value)
                return usageError("option '" + std::string(name) + "' takes no value");
            parsed.Command = name == "--help" ? TCommand::Help : TCommand::Version;
            return parsed;
        }
        // Switches are handled before takeValue is called, or they would swallow the argument
        // after them: in "--scan a.png" the file name must stay in the list.
        if (name == "--modules" || name == "--header" || name == "--scan" ||
            name == "--keep-columns" || name == "--preflight") {
            if (value)
                return usageError("option '" + std::string(name) + "' takes no value");
            (name == "--modules"     ? options.Modules
             : name == "--header"    ? options.Header
             : name == "--scan"      ? options.Scan
             : name == "--preflight" ? options.Preflight
                                     : options.KeepColumns) = true;
            continue;
        }

        // The value is fetched before the name is known to be valid. That costs nothing, since an
        // unknown name returns an error straight away and the moved index is no longer used.
        const auto given = takeValue();
        // Tested before a missing value, so a misspelt option at the end of the line is called
        // unknown and not short of a value.
        if (!takesValue(name))
            return usageError("unknown option '" + std::string(name) + "'");
        if (!given)
            return usageError("option '" + std::string(name) + "' needs a value");
        if (auto error = applyValue(name, *given, options))
            return usageError(std::move(*error));
    }
    // Runs after the loop because the tests need the final state: "--expect 2 --scan --input
    // list.csv" is valid although --expect comes before the options it needs.
    return checkCombinations(parsed);
}

namespace {

// Returns parsed unchanged when all the tests pass, else a usage error for the first that fails.
// The unnamed namespace opened again here is the same one as above, so this defines the function
// declared there.
TParsedCommandLine checkCombinations(TParsedCommandLine parsed) {
    const TOptions& options = parsed.Options;
    // The tests below build on this one: once it has passed, a run with numbers as arguments has
    // no input file.
    if (!options.Numbers.empty() && !options.InputPath.empty())
        return usageError("give numbers either as arguments or with --input, not both");
    // A column or a header exists only in lines of input. They may come from standard input too,
    // so the test looks at the arguments and does not ask for --input.
    if (!options.Numbers.empty() && (options.Column > 0 || options.Header))
        return usageError("--column and --header apply to input lines, not to arguments");
    // The expected number stands in the same line as the file name, so a list is needed, and it
    // has to come from --input: standard input is not enough here.
    if (options.ExpectColumn > 0 && (!options.Scan || options.InputPath.empty()))
        return usageError("--expect needs --scan and an --input list of files and numbers");
    // Without --column the file name is in field 1, which max(0, 1) gives. So "--expect 1" alone
    // is refused, as is "--expect 3 --column 3", while "--expect 2" alone passes.
    if (options.ExpectColumn > 0 && options.ExpectColumn == std::max(options.Column, 1))
        return usageError("--expect and --column name the same column");
    // The 2D symbol is written beside the ordinary picture and has no folder option of its own.
    if (options.TwoD && options.PictureDir.empty())
        return usageError("--2d needs --picture DIR: the folder of the 2D pictures");
    if (options.Preflight && !options.Scan)
        return usageError("--preflight needs --scan: it checks the symbols read from files");
    // Either column option will do, since each means that lines are split into fields. Together
    // with the tests above this also refuses --keep-columns for arguments: they cannot go with
    // --column, and --expect needs an input file.
    if (options.KeepColumns && options.Column == 0 && options.ExpectColumn == 0)
        return usageError("--keep-columns needs --column (or --expect): the input lines' fields");
    return parsed;
}

} // namespace

// Tells whether pictures are drawn at print sizes. Formats other than bmp and png always are;
// those two only when --magnification was given. --dpi alone does not change it, so
// "--picture-format png --dpi 600" is still the window's picture.
bool printGrade(const TOptions& options) {
    return options.MagnificationGiven || (options.Picture.Format != TExportFormat::Bmp &&
                                          options.Picture.Format != TExportFormat::Png);
}

namespace {

// The raw string ends at the first closing bracket directly followed by a double quote, so the
// text must not contain that pair. Line breaks and spaces are printed as they stand. Option names,
// defaults and limits are written by hand, so a change to the parsing above has to be repeated
// here.
constexpr std::string_view kHelpText = R"(Usage: zintarra-check [OPTION]... [NUMBER]...
       zintarra-check --scan [OPTION]... [FILE]...
Checks EAN-13, UPC-A, EAN-8 and UPC-E numbers as Zintarra does: detects the
symbology, tests length and characters, corrects a wrong check digit, names
the prefix's country or organisation and the stored product name.
Numbers come from the arguments, else one per line from --input FILE or
standard input. One result line is written per number, in input order.
Under --type auto a number may carry an EAN-2 or EAN-5 add-on after a space
or "+", as in "9780306406157 51299" or "9780306406157+51299". A line that
begins with "(", "http://" or "https://" is GS1 data (see GS1 data below).

  --type TYPE            auto (default), ean13, upca, ean8 or upce
  --format FORMAT        tsv (default), csv or json; tsv and csv begin with
                         a header line
  --modules              add the field 'modules': the symbol's modules as
                         0 (light) and 1 (dark), left to right, no quiet zone;
                         an add-on's modules follow after 9 light modules
  --column N             check the N-th field of CSV or TSV lines (TSV when
                         the first line holds a TAB, else CSV; fields are
                         separated by ";" when the first line holds ";" and
                         no ","); a line of fewer fields gets a record
                         whose message says so
  --header               the first input line is a header: it is not checked,
                         and the output's own header stands in its place
  --fields LIST          write these fields, in this order: names separated
                         by commas, as in --fields number,result,type (see
                         Fields below); a field may be named more than once
  --keep-columns         with --column (or --expect): write each input
                         line's own fields first, then the record's, so a
                         list comes back with its own columns; with --header
                         the header line begins with the input's header
  --input FILE           read the numbers from FILE
  --picture DIR          write the picture of every successful check to
                         DIR/NUMBER.bmp (or the format's own suffix), as
                         DIR/NUMBER+ADDON.bmp for a number with an add-on
  --picture-format FMT   bmp (default), png, svg, pdf, eps or tiff; svg, pdf
                         and eps are vector files with the digits as outlines
  --magnification PCT    print-grade pictures at PCT percent of GS1's nominal
                         size (80 to 200, default 100): 0.330 mm modules,
                         GS1 bar heights, quiet zones and OCR-B digits.
                         svg, pdf, eps and tiff are always print-grade; bmp
                         and png are the window's picture unless this is given
  --dpi N                resolution of print-grade bmp, png and tiff pictures
                         (72 to 4800, default 300); every module edge lies on
                         a whole pixel, so modules are a whole number of dots.
                         With --preflight also the resolution of scanned
                         pictures whose file does not give one
  --bwr MM               bar width reduction in mm (0 to 0.1, default 0),
                         taken off every bar for the printing press's gain
  --2d SYMBOL             with --picture: write a 2D symbol of the GTIN too,
                         as DIR/NUMBER-SYMBOL and the format's suffix:
                         qr (QR Code with the GS1 Digital Link URI on
                         https://id.gs1.org), datamatrix (GS1 DataMatrix
                         with the element string) or datamatrix-link (Data
                         Matrix with the URI); always at GS1 sizes, with its
                         quiet zone and the bracketed AIs under it in OCR-B
  --x-dimension MM       module size of the 2D symbol (0.396 to 0.990,
                         default 0.495); bmp, png and tiff pictures round it
                         to whole pixels at --dpi
  --language NAME        language of the messages (default English)
  --data DIR             folder of barcodes.par and the language files
  --products FILE        product store to read (default: the user's
                         products.dat); it is never written
  --scan                 the arguments or input lines name picture files
                         (PNG, JPEG, BMP, GIF, TIFF, SVG, ...), PDF and
                         PostScript files (PS, EPS), or folders: their
                         pictures, PDF and PostScript files, and those of
                         their sub-folders, in name order; every
                         EAN-13, UPC-A, EAN-8 and UPC-E symbol in them is read
                         and checked
  --expect N             with --scan and --input: the N-th field of each line
                         is the number expected in the file named by the
                         first field (or by --column)
  --preflight            with --scan: the print check of every symbol read
                         (see Print check below)
  --reader-memory MIB    with --scan: memory each reader process may take
                         (default 2048, at least 256)
  --reader-timeout S     with --scan: seconds a reader may take for a
                         picture or for each PDF or PostScript page
                         (default 30)
  --max-pages N          with --scan: PDF and PostScript pages read from
                         each file (default 200); the pages after them are
                         not read
  --threads N            check the lines on N threads (default: one for each
                         core); the records keep the input's order and are
                         the same as with --threads 1, which checks them on
                         one thread. Arguments, --scan, --picture and input
                         typed at a terminal are checked on one thread
  --help                 show this help and exit
  --version              show the version and exit

Spaces around a number, a CR at the end of a line and a byte order mark at
the start of the input are dropped. Every line gives one record, an empty
one too (no-type, or bad-length under a fixed --type); a line over 1 MiB is
not read further and counts as a number of wrong length. Read from a
terminal, each answer is written at once.

Fields: input, result, number, type, prefix_name, prefix_info, product,
message, addon, lookup, isbn, isbn10, issn, ismn, gs1, digital_link[,
modules]. result is one of valid, corrected, bad-length, bad-chars, no-type,
bad-gs1. number is the corrected
number on 'corrected', else the input, without its add-on; type is the
symbology that judged the number; addon holds the add-on's digits, empty
without one. An add-on of neither 2 nor 5 digits is a bad-length of the
number's symbology. prefix_name and prefix_info come from the GS1 prefix
table, for EAN-8 numbers from the GS1-8 prefix table, in the language of
--language (country names as ISO 3166 translates them). lookup is where the
number is looked up: for a book Open Library's page of its ISBN-13
(https://openlibrary.org/isbn/9780306406157), for a serial the ISSN Portal's
record of its ISSN (https://portal.issn.org/resource/ISSN/0317-8471), for
printed music (979-0) none, for any other number the Verified by GS1 address;
empty where no owner can be named (restricted circulation, coupons, refund
receipts, demonstration numbers, unknown prefixes). isbn is the ISBN-13 hyphenated by the ISBN agency's ranges, isbn10
its ISBN-10 (978 only), issn the ISSN of a 977 number (like 0317-8471), ismn
the M- form of a 979-0 number (like M-2306-7118-7); each is empty where it
does not apply. digital_link is the GS1 Digital Link URI of the number's
GTIN on id.gs1.org (https://id.gs1.org/01/ and the GTIN in 14 digits), empty
when the check failed. Every field is
written in UTF-8; text that is not UTF-8 (input, names and messages from
files written on Windows) is read as Windows-1252. TSV turns TAB, CR and LF
inside a field into spaces; CSV quotes as RFC 4180 and ends records with CR
LF; JSON writes one object per line.

GS1 data: a line in brackets, "(01)09506000134352(17)261231(10)ABC123", the
same with spaces, "(01) 09506000134352 (17) 261231 (10) ABC123", or a GS1
Digital Link URI on any domain, "https://id.gs1.org/01/09506000134352/10/
ABC123?17=261231", is checked by GS1's rules: each AI's format, character
set, check digit, date and code lists, the AIs it needs and excludes, an AI
repeated with another value, unknown AIs, and for a URI the order of the key
and its qualifiers in the path, attributes in the query, percent-encoding
(compressed URIs are refused). type is GS1 or GS1 Digital Link; number is
the (01) GTIN in 14 digits; result is valid, corrected (only the check digit
of (01) was wrong, and is corrected) or bad-gs1, with message naming the AI
and the rule, like "AI (17): month 13 does not exist"; gs1 is the bracketed
element string and digital_link its URI on id.gs1.org (both corrected, both
empty on bad-gs1); prefix_name and prefix_info name the GTIN's company
prefix.

Pictures holding only black and white (all of them) are written with one
bit per pixel in bmp, png and tiff.

With --scan every symbol gives one record, with the fields file first and
page (a PDF or PostScript page from 1, empty for a picture, an SVG or an
EPS file of one page) and position (x,y of the symbol's centre in pixels;
PDF and PostScript pages at 300 dpi, SVG at 90 dpi) after digital_link; JSON
writes page as a number (null for a picture) and position as {"x":X,"y":Y}
(null where nothing was read). input is
the number read, with "+" and its add-on when the symbol has one. A file
without a symbol gives one record with result not-found, a file that cannot
be read one with result unreadable and the reason in message; neither stops
the run. Files are read several at a time, one per core (at most 4), and
their records keep the order of the files. A number read is checked under
--type when it is of that symbology, else as detected; one with an add-on
is checked as under --type auto, which reads add-ons. With --expect the
field expected, before modules, is match or mismatch: the same digits, or
the same GTIN (leading zeros aside) for 12- and 13-digit numbers.

Print check (--preflight): each symbol, turned by any angle, is measured
upright along 10 scan lines over its bar height, and an add-on beside it
along 10 of its own (also one that the reader left out); vector artwork
(PDF, PostScript and EPS, SVG sized in mm, cm, in, pt or pc) is rendered
again around the symbol at 1200 to 2400 dpi, exact to about 0.01 mm;
pictures are measured at the resolution their file gives (or --dpi). Fields after expected and
before modules: magnification (percent of 0.330 mm, one decimal), x_mm (the
module width), bar_height_mm (the normal bars), truncation (percent of the
nominal height at that magnification missing), quiet_left and quiet_right
(clear modules beside the bars, counted up to 5 beyond what is needed),
bar_gain_mm (mean widening of the bars, negative for narrowing; a
deliberate bar width reduction shows here), symbol_contrast,
min_edge_contrast, modulation, defects and decodability (percent, from the
red channel as a 660 nm scanner sees it; estimates, since a picture is no
calibrated reflectance: only an ISO/IEC 15426-1 verifier gives a grade that
retailers accept), findings and verdict (pass, warning or fail). The
findings, separated by spaces: magnification-low (below 80 %),
magnification-high (above 200 %), truncated, quiet-zone (less than 11/7
modules for EAN-13, 9/9 UPC-A, 7/7 EAN-8, 9/7 UPC-E), bar-gain and bar-loss
(more than 0.2 X; warnings), add-on-gap (an EAN-2 or EAN-5 add-on nearer
than the symbol's right quiet zone or more than 12 modules from it),
add-on-quiet-zone (less than 5 clear modules after the add-on),
low-contrast (symbol contrast below 20 % or Rmin above half of Rmax),
colour (the same under white light would pass), not-decodable (a scan line
fails the reference decode), number-mismatch (with --expect), check-digit.
A symbol that cannot be measured has empty figures, no verdict and the
reason in findings: no-resolution (a picture without resolution and no
--dpi) or no-pattern. A fail verdict or a symbol not measured makes the
exit status 1.
Pictures, PDF and PostScript files are decoded in reader processes
(zintarra-reader, beside zintarra-check), one per file being read, kept for
the next file. A reader that runs out of memory, takes too long or stops on
a fault in a decoder gives the file an unreadable record naming the reason,
and the run goes on.
Only regular files are read (not FIFOs or devices); compressed SVG is
inflated to at most 64 MiB. PostScript is drawn by Ghostscript with SAFER
and a temporary folder of the reader's own, so it opens no other file; a
PostScript error gives an unreadable record naming it. A PDF or PostScript
file with more pages than --max-pages gives the records of the pages read
and an unreadable record, on the first page not read, telling how many
were left.

A run that lasts more than a second draws a progress line on standard error
when that is a terminal: lines checked, or with --scan files read and how
far the file being read has come. The line is removed at the end.

Exit status: 0 when every number is valid (and, with --expect, matches),
1 when any was corrected, failed, not found, unreadable or a mismatch, 2 for
a usage or file error.
)";

} // namespace

// The copy gives the caller a string of its own with a terminating null, which main needs to pass
// it to fputs. The text holds percent signs, so it must not be used as a printf format.
std::string helpText() {
    return std::string(kHelpText);
}
