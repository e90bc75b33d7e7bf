// Names of the message table's entries: every entry the program reads is
// addressed by one of these names, never by its number. The symbology units
// name the few entries they read themselves in symbology/types.h; this table
// adds the rest and checks all of them together.
//
// A new entry: add its name below, add it to kUsedEntries, and give it a line
// in every language file under data/lang/.
#pragma once

#include "symbology/gs1text.h"
#include "symbology/types.h"

#include <array>
#include <cstddef>

namespace msg {
// The type selector, the entry labels and the description lines.
inline constexpr int kAutodetectItem = 0;
inline constexpr int kTypeLabel = 1;
inline constexpr int kNumberLabel = 2;
inline constexpr int kLookupLink = 3;
inline constexpr int kNumberLine = 4; // a pattern: "%s" takes the number
inline constexpr int kCountryLine = 5;
inline constexpr int kInfoLine = 6;
// Menu captions.
inline constexpr int kOptionsItem = 7;
inline constexpr int kAboutItem = 9;
inline constexpr int kHelpItem = 10;
// NoTypeDetected (11) to CheckDigitCorrected (15): symbology/types.h.
inline constexpr int kTotalChecks = 16;
// Hints, "short|long".
inline constexpr int kAboutCloseHint = 28;
inline constexpr int kMinimizeHint = 29;
inline constexpr int kCloseHint = 30;
inline constexpr int kCheckHint = 31;
inline constexpr int kTypeHint = 32;
inline constexpr int kResultHint = 33;
inline constexpr int kTrayBalloon = 34;
inline constexpr int kSaveHint = 35;
inline constexpr int kSaveFilter = 36; // "description|pattern" pairs
inline constexpr int kUseTrayIconItem = 37;
inline constexpr int kUseTrayIconHint = 38;
inline constexpr int kAboutHint = 39;
inline constexpr int kLanguageHint = 40;
inline constexpr int kHelpHint = 41;
// BadCharsUPCA (42), BadCharsEAN8 (43): symbology/types.h.
inline constexpr int kProductLabel = 44;
inline constexpr int kSaveProductHint = 45;
inline constexpr int kPictureHint = 46;
inline constexpr int kProductHint = 47;
inline constexpr int kNumberHint = 48;
// BadCharsUPCE (49): symbology/types.h.
inline constexpr int kPrintHint = 50;
inline constexpr int kPrinterSetupItem = 51;
inline constexpr int kPrinterSetupHint = 52;
inline constexpr int kMenuHint = 53;
// Description lines of books, serials and printed music.
inline constexpr int kIsbnLabel = 60;        // in front of the hyphenated ISBN-13
inline constexpr int kIsbn10Label = 61;      // in front of the hyphenated ISBN-10
inline constexpr int kIsbnAgencyLabel = 62;  // in front of the group's language or country area
inline constexpr int kIsbnUnassigned = 63;   // the ISBN lies outside the agency's ranges
inline constexpr int kIssnLabel = 64;        // in front of the ISSN
inline constexpr int kIssnVariantLabel = 65; // in front of the issue or variant digits
inline constexpr int kIsmnLabel = 66;        // in front of the ISMN's M- form
// What screen readers say of the status line, which has no caption.
inline constexpr int kStatusLineDescription = 120;
// Reading barcodes from pictures.
inline constexpr int kOpenPictureItem = 80;
inline constexpr int kOpenPictureHint = 81;
inline constexpr int kScanSourceLine = 82; // where a number was read, before ": file"
inline constexpr int kScanPage = 83;       // ", page " before a PDF page number
inline constexpr int kScanNotFound = 84;   // a pattern: "%s" takes the file name
inline constexpr int kScanCannotRead =
    85;                                   // a pattern: "%s" takes the file name; the reason follows
inline constexpr int kScanEmptyFile = 86; // reason: the file is empty
inline constexpr int kScanNotAPicture = 87; // reason: no picture or PDF, or damaged or locked
inline constexpr int kScanTooLarge = 88;    // reason, a pattern: "%s" takes "width x height"
inline constexpr int kScanPickSymbol = 89;  // above the list of several symbols read
// Add-ons (EAN-2, EAN-5).
inline constexpr int kAddOnEan2Line = 90;    // a pattern: "%s" takes the add-on's digits
inline constexpr int kAddOnEan5Line = 91;    // a pattern: "%s" takes the add-on's digits
inline constexpr int kAddOnWrongLength = 92; // message: an add-on of neither 2 nor 5 digits
// Export for print and Copy picture.
inline constexpr int kExportForPrintItem = 100; // menu caption; also the dialog's title
inline constexpr int kExportForPrintHint = 101; // menu item and the dialog's save button
inline constexpr int kCopyPictureItem = 102;
inline constexpr int kCopyPictureHint = 103;
inline constexpr int kExportFormatLabel = 104;
inline constexpr int kExportResolutionLabel = 105;
inline constexpr int kExportMagnificationLabel = 106;
inline constexpr int kExportBarWidthReductionLabel = 107;
inline constexpr int kExportLightMarginsLabel = 108;
// A pattern: "%s" takes the X-dimension a raster prints at ("0.339 mm"),
// shown when the magnification cannot be met exactly at the resolution.
inline constexpr int kExportXDimensionAdjusted = 109;
// Prefix texts in the language applied last, and where lookups go.
inline constexpr int kLanguageCode = 380;      // ISO 639-1 code of the language: country names
inline constexpr int kPrefixKindLabel = 381;   // in front of a kind of prefix (coupons, books...)
inline constexpr int kPrefixIssuerLabel = 382; // in front of the GS1 Global Office
inline constexpr int kNameRestricted = 383;
inline constexpr int kNameCoupons = 384;
inline constexpr int kNameRefund = 385;
inline constexpr int kNameDemonstration = 386;
inline constexpr int kNameSerials = 387;
inline constexpr int kNameBooks = 388;
inline constexpr int kNameMusic = 389;
inline constexpr int kNameNotUsed = 390;
inline constexpr int kNameGlobalOffice = 391;
inline constexpr int kNameKosovo = 392;
inline constexpr int kAgencyEnglish = 393;
inline constexpr int kAgencyFrench = 394;
inline constexpr int kAgencyGerman = 395;
inline constexpr int kInfoRegion = 396;
inline constexpr int kInfoCompany = 397;
inline constexpr int kInfoRegionInStore = 398;
inline constexpr int kInfoCompany8 = 399;
inline constexpr int kInfoCoupons = 400;
inline constexpr int kInfoCouponsCurrency = 401;
inline constexpr int kInfoRefund = 402;
inline constexpr int kInfoDemonstration = 403;
inline constexpr int kInfoDemonstration8 = 404;
inline constexpr int kInfoFutureMember = 405;
inline constexpr int kInfoFutureMemberBrunei = 406;
inline constexpr int kInfoNoMember = 407;
inline constexpr int kInfoNotUsed8 = 408;
inline constexpr int kInfoSerials = 409;
inline constexpr int kInfoBooks = 410;
inline constexpr int kInfoBooksAndMusic = 411;
inline constexpr int kInfoMusic = 412;
inline constexpr int kLookupHintGs1 = 413;         // the link's hint: Verified by GS1
inline constexpr int kLookupHintOpenLibrary = 414; // the link's hint: Open Library (ISBN)
inline constexpr int kLookupHintIssnPortal = 415;  // the link's hint: the ISSN Portal (ISSN)
// zintarra-check --column on a line with fewer fields: "%s" takes how many it has.
inline constexpr int kColumnMissing = 416;
// The window (340-379).
inline constexpr int kTypeLine = 340; // in front of the detected type; empty: entry 1 and ": "
// A pattern: "%s" takes what a fixed type's mask had no room for.
inline constexpr int kAddOnLeftOut = 341;
inline constexpr int kScanSourcePdf = 342;     // as ScanSourceLine, for a PDF file
inline constexpr int kScanPickSymbolPdf = 343; // as ScanPickSymbol, for a PDF file
// Where a symbol lies among the others read: rows, columns, and the middle.
inline constexpr int kPlaceTop = 344;
inline constexpr int kPlaceMiddle = 345;
inline constexpr int kPlaceBottom = 346;
inline constexpr int kPlaceLeft = 347;
inline constexpr int kPlaceCentre = 348;
inline constexpr int kPlaceRight = 349;
inline constexpr int kPlaceMiddleCentre = 350;
inline constexpr int kAddressToCopy = 351; // above an address no program could open
// The language's code ("de") for Qt's own dialogs; empty or "en": Qt's English.
inline constexpr int kQtLanguageCode = 352;
// The reader process and the limits of reading pictures.
inline constexpr int kReaderOutOfMemory = 300;   // reason, a pattern: "%s" takes the limit in MiB
inline constexpr int kReaderTimedOut = 301;      // reason, a pattern: "%s" takes the seconds
inline constexpr int kReaderFault = 302;         // reason: a crash in a decoder
inline constexpr int kScanNotAFile = 303;        // reason: a FIFO, a device or a folder
inline constexpr int kScanInflatesTooMuch = 304; // reason, a pattern: "%s" takes the cap in MiB
inline constexpr int kScanLinksNotAFile = 305;   // reason, a pattern: "%s" takes the name linked
inline constexpr int kReaderMissing = 306;    // reason, a pattern: "%s" takes the system's reason
inline constexpr int kScanPagesNotRead = 307; // a pattern: "%s" takes the pages not read
inline constexpr int kScanPastedCannotRead = 308; // a pasted picture unreadable; its reason follows
inline constexpr int kScanPastedName = 309;       // a pasted picture, where a file name would stand

// The list window.
inline constexpr int kListItem = 650; // menu caption; also a dialog's title
inline constexpr int kListHint = 651;
inline constexpr int kListTitle = 652; // a pattern: "%1" takes the file name
inline constexpr int kListLine = 653;
inline constexpr int kListResult = 654;
inline constexpr int kListNumber = 655;
inline constexpr int kListType = 656;
inline constexpr int kListPrefix = 657;
inline constexpr int kListProduct = 658;
inline constexpr int kListMessage = 659;
inline constexpr int kListLink = 660;
inline constexpr int kListNote = 661;
inline constexpr int kListNumberStored = 662;
inline constexpr int kListShow = 663;
inline constexpr int kListAll = 664;
inline constexpr int kListFailed = 665;
inline constexpr int kListCorrected = 666;
inline constexpr int kListFind = 667;
inline constexpr int kListHeader = 668;
inline constexpr int kListSave = 669;
inline constexpr int kListExportPictures = 670;
inline constexpr int kListCancel = 671;
inline constexpr int kListSummary = 672; // a pattern: "%1" valid, "%2" corrected, "%3" failed
inline constexpr int kListChecking = 673;
inline constexpr int kListSaveFilter = 674; // "description|pattern" pairs
inline constexpr int kListColumnHint = 675;
inline constexpr int kListCloseHint = 676;
inline constexpr int kListSortAscending = 677;
inline constexpr int kListSortDescending = 678;
inline constexpr int kListCheckColumn = 679;
inline constexpr int kListSaved = 680; // a pattern: "%1" takes the file name
inline constexpr int kListCannotOpen = 681;
inline constexpr int kListOpenFilter = 682; // "description|pattern" pairs
inline constexpr int kListPicturesFolder = 683;
inline constexpr int kListPicturesWritten = 684; // a pattern: "%1" pictures, "%2" the folder
inline constexpr int kListFindHint = 685;
inline constexpr int kListSaveHint = 686;
inline constexpr int kListExportHint = 687;
inline constexpr int kListCancelled = 688;
inline constexpr int kListPicturesFailed = 689;
// The print check: the menu item, its report window and its figures.
inline constexpr int kPrintCheckItem = 570; // menu caption; also the report window's title
inline constexpr int kPrintCheckHint = 571;
// The print check of the picture or PDF last read, without choosing it again.
inline constexpr int kPrintCheckLastItem = 730;
inline constexpr int kPrintCheckLastHint = 731;
inline constexpr int kPrintCheckSave = 572;   // the report window's button
inline constexpr int kPrintCheckAskDpi = 573; // asked when a picture gives no resolution
inline constexpr int kPcMagnification = 574;
inline constexpr int kPcBarHeight = 575;
inline constexpr int kPcQuietZones = 576;
inline constexpr int kPcBarGain = 577;
inline constexpr int kPcSymbolContrast = 578;
inline constexpr int kPcEdgeContrast = 579;
inline constexpr int kPcModulation = 580;
inline constexpr int kPcDefects = 581;
inline constexpr int kPcDecodability = 582;
inline constexpr int kPcVerdict = 583;
inline constexpr int kPcMagnificationText = 584;
inline constexpr int kPcBarHeightText = 585;
inline constexpr int kPcQuietZonesText = 586;
inline constexpr int kPcBarGainText = 587;
inline constexpr int kPcContrastText = 588;
inline constexpr int kPcEstimateNote = 589;
inline constexpr int kPcPass = 590;
inline constexpr int kPcWarning = 591;
inline constexpr int kPcFail = 592;
inline constexpr int kPcFindings = 593;
inline constexpr int kPcNotMeasured = 594;
inline constexpr int kPcPlace = 595;
inline constexpr int kPcEstimate = 596; // marks a figure as an estimate
inline constexpr int kPcAddOn = 597;
inline constexpr int kPcAddOnText = 598;
// The 2D code window and 2D symbols read from pictures.
inline constexpr int kTwoDItem = 520;
inline constexpr int kTwoDHint = 521;
inline constexpr int kTwoDTitle = 522;
inline constexpr int kTwoDLotLabel = 523;
inline constexpr int kTwoDExpiryLabel = 524;
inline constexpr int kTwoDBestBeforeLabel = 525;
inline constexpr int kTwoDSerialLabel = 526;
inline constexpr int kTwoDWeightLabel = 527;
inline constexpr int kTwoDMoreLabel = 528;
inline constexpr int kTwoDSymbolLabel = 529;
inline constexpr int kTwoDDomainLabel = 530;
inline constexpr int kTwoDElementStringLabel = 531;
inline constexpr int kTwoDUriLabel = 532;
inline constexpr int kTwoDXLabel = 533;
inline constexpr int kTwoDTogetherLabel = 534;
inline constexpr int kTwoDExportButton = 535;
inline constexpr int kTwoDCopyButton = 536;
inline constexpr int kTwoDValid = 537;
inline constexpr int kTwoDNoNumber = 538;
inline constexpr int kTwoDBadWeight = 539;
inline constexpr int kTwoDBadDomain = 540;
inline constexpr int kTwoDExportFailed = 541;
// A pattern: "%s" takes the symbol's name ("QR Code").
inline constexpr int kTwoDReadLine = 542;
inline constexpr int kTwoDNotGs1 = 543;
inline constexpr int kTwoDNoGtin = 544;
// A symbol read as two numbers at one place: "%s" takes the other number.
inline constexpr int kScanUncertain = 745;
// Reason: Ghostscript stopped on an error in a PostScript file; "%s" takes
// the error's name ("undefined").
inline constexpr int kScanPostScriptError = 746;
// As ScanSourceLine, for a PostScript or EPS file.
inline constexpr int kScanSourcePostScript = 747;
// In the list of symbols to pick from, after an uncertain symbol: "%s"
// takes the other number read at its place.
inline constexpr int kScanPickUncertain = 748;
// Asked when the list window closes with edits not saved: "%1" takes the
// list's file name.
inline constexpr int kListUnsavedEdits = 790;
// Asked before the pictures of a list are exported, when some of its
// numbers were corrected: "%1" takes their count.
inline constexpr int kListIncludeCorrected = 791;
// Beside a valid number whose prefix the prefix table does not hold: "%s"
// takes the table's date (YYYY-MM-DD).
inline constexpr int kPrefixUnassigned = 792;
// kGs1LinkTrailingSlash (793) and kGs1LinkNotAKey (794): symbology/gs1text.h.
// The 2D window's "Further AIs" field holds text that does not begin with
// an AI in brackets.
inline constexpr int kTwoDFurtherNoBracket = 795;
// After kExportXDimensionAdjusted: "%1" the magnification printed, "%2" the
// one asked for, in percent.
inline constexpr int kExportPrintsAtMagnification = 796;
// A resolution that prints closer to the magnification asked for: "%1" the
// resolution (a link), "%2" the magnification it prints at.
inline constexpr int kExportCloserResolution = 797;
// A note: an SVG's links to pictures outside itself were left out; "%s"
// takes how many.
inline constexpr int kScanLinksLeftOut = 830;
// Reason: a PostScript file's temporary files outgrew their cap; "%s" takes
// the cap in MiB.
inline constexpr int kScanTempTooLarge = 831;
// Reason: an SVG larger than is drawn; "%s" takes the cap in MiB.
inline constexpr int kScanSvgTooLarge = 832;
// A note: a page too large for the pixel limit was read at a reduced
// resolution; "%s" takes the dots per inch.
inline constexpr int kScanReducedDpi = 833;

// Every named entry, checked below: no two names share an index, and every
// index lies inside the table.
// One name a line, so additions merge cleanly.
// clang-format off
inline constexpr std::array kUsedEntries = {
    kAutodetectItem,
    kTypeLabel,
    kNumberLabel,
    kLookupLink,
    kNumberLine,
    kCountryLine,
    kInfoLine,
    kOptionsItem,
    kAboutItem,
    kHelpItem,
    kNoTypeDetected,
    kFailureLabel,
    kWrongLength,
    kBadCharsEaN13,
    kCheckDigitCorrected,
    kTotalChecks,
    kAboutCloseHint,
    kMinimizeHint,
    kCloseHint,
    kCheckHint,
    kTypeHint,
    kResultHint,
    kTrayBalloon,
    kSaveHint,
    kSaveFilter,
    kUseTrayIconItem,
    kUseTrayIconHint,
    kAboutHint,
    kLanguageHint,
    kHelpHint,
    kBadCharsUpca,
    kBadCharsEaN8,
    kProductLabel,
    kSaveProductHint,
    kPictureHint,
    kProductHint,
    kNumberHint,
    kBadCharsUpce,
    kPrintHint,
    kPrinterSetupItem,
    kPrinterSetupHint,
    kMenuHint,
    kIsbnLabel,
    kIsbn10Label,
    kIsbnAgencyLabel,
    kIsbnUnassigned,
    kIssnLabel,
    kIssnVariantLabel,
    kIsmnLabel,
    kOpenPictureItem,
    kOpenPictureHint,
    kScanSourceLine,
    kScanPage,
    kScanNotFound,
    kScanCannotRead,
    kScanEmptyFile,
    kScanNotAPicture,
    kScanTooLarge,
    kScanPickSymbol,
    kAddOnEan2Line,
    kAddOnEan5Line,
    kAddOnWrongLength,
    kExportForPrintItem,
    kExportForPrintHint,
    kCopyPictureItem,
    kCopyPictureHint,
    kExportFormatLabel,
    kExportResolutionLabel,
    kExportMagnificationLabel,
    kExportBarWidthReductionLabel,
    kExportLightMarginsLabel,
    kExportXDimensionAdjusted,
    kReaderOutOfMemory,
    kReaderTimedOut,
    kReaderFault,
    kScanNotAFile,
    kScanInflatesTooMuch,
    kScanLinksNotAFile,
    kReaderMissing,
    kScanPagesNotRead,
    kStatusLineDescription,
    kGs1MonthFirst,
    kGs1DatePattern,
    kGs1MonthYearPattern,
    kGs1DecimalSeparator,
    kGs1DateTimePattern,
    kGs1TitleFirst,
    kGs1MessageFirst,
    kGs1JoinOr,
    kGs1JoinWith,
    kGs1JoinTo,
    kListItem,
    kListHint,
    kListTitle,
    kListLine,
    kListResult,
    kListNumber,
    kListType,
    kListPrefix,
    kListProduct,
    kListMessage,
    kListLink,
    kListNote,
    kListNumberStored,
    kListShow,
    kListAll,
    kListFailed,
    kListCorrected,
    kListFind,
    kListHeader,
    kListSave,
    kListExportPictures,
    kListCancel,
    kListSummary,
    kListChecking,
    kListSaveFilter,
    kListColumnHint,
    kListCloseHint,
    kListSortAscending,
    kListSortDescending,
    kListCheckColumn,
    kListSaved,
    kListCannotOpen,
    kListOpenFilter,
    kListPicturesFolder,
    kListPicturesWritten,
    kListFindHint,
    kListSaveHint,
    kListExportHint,
    kListCancelled,
    kListPicturesFailed,
    kLanguageCode,
    kPrefixKindLabel,
    kPrefixIssuerLabel,
    kNameRestricted,
    kNameCoupons,
    kNameRefund,
    kNameDemonstration,
    kNameSerials,
    kNameBooks,
    kNameMusic,
    kNameNotUsed,
    kNameGlobalOffice,
    kNameKosovo,
    kAgencyEnglish,
    kAgencyFrench,
    kAgencyGerman,
    kInfoRegion,
    kInfoCompany,
    kInfoRegionInStore,
    kInfoCompany8,
    kInfoCoupons,
    kInfoCouponsCurrency,
    kInfoRefund,
    kInfoDemonstration,
    kInfoDemonstration8,
    kInfoFutureMember,
    kInfoFutureMemberBrunei,
    kInfoNoMember,
    kInfoNotUsed8,
    kInfoSerials,
    kInfoBooks,
    kInfoBooksAndMusic,
    kInfoMusic,
    kLookupHintGs1,
    kLookupHintOpenLibrary,
    kLookupHintIssnPortal,
    kColumnMissing,
    kPrintCheckItem,
    kPrintCheckHint,
    kPrintCheckLastItem,
    kPrintCheckLastHint,
    kPrintCheckSave,
    kPrintCheckAskDpi,
    kPcMagnification,
    kPcBarHeight,
    kPcQuietZones,
    kPcBarGain,
    kPcSymbolContrast,
    kPcEdgeContrast,
    kPcModulation,
    kPcDefects,
    kPcDecodability,
    kPcVerdict,
    kPcMagnificationText,
    kPcBarHeightText,
    kPcQuietZonesText,
    kPcBarGainText,
    kPcContrastText,
    kPcEstimateNote,
    kPcPass,
    kPcWarning,
    kPcFail,
    kPcFindings,
    kPcNotMeasured,
    kPcPlace,
    kPcEstimate,
    kPcAddOn,
    kPcAddOnText,
    kTypeLine,
    kAddOnLeftOut,
    kScanSourcePdf,
    kScanPickSymbolPdf,
    kPlaceTop,
    kPlaceMiddle,
    kPlaceBottom,
    kPlaceLeft,
    kPlaceCentre,
    kPlaceRight,
    kPlaceMiddleCentre,
    kAddressToCopy,
    kQtLanguageCode,
    kTwoDItem,
    kTwoDHint,
    kTwoDTitle,
    kTwoDLotLabel,
    kTwoDExpiryLabel,
    kTwoDBestBeforeLabel,
    kTwoDSerialLabel,
    kTwoDWeightLabel,
    kTwoDMoreLabel,
    kTwoDSymbolLabel,
    kTwoDDomainLabel,
    kTwoDElementStringLabel,
    kTwoDUriLabel,
    kTwoDXLabel,
    kTwoDTogetherLabel,
    kTwoDExportButton,
    kTwoDCopyButton,
    kTwoDValid,
    kTwoDNoNumber,
    kTwoDBadWeight,
    kTwoDBadDomain,
    kTwoDExportFailed,
    kTwoDReadLine,
    kTwoDNotGs1,
    kTwoDNoGtin,
    kScanUncertain,
    kScanPostScriptError,
    kScanSourcePostScript,
    kScanPickUncertain,
    kListUnsavedEdits,
    kListIncludeCorrected,
    kPrefixUnassigned,
    kGs1LinkTrailingSlash,
    kGs1LinkNotAKey,
    kTwoDFurtherNoBracket,
    kExportPrintsAtMagnification,
    kExportCloserResolution,
    kScanLinksLeftOut,
    kScanTempTooLarge,
    kScanSvgTooLarge,
    kScanReducedDpi,
};
// clang-format on

consteval bool entriesInRange() {
    for (int entry : kUsedEntries)
        if (entry < 0 || entry >= kLangStringCount)
            return false;
    return true;
}

consteval bool entriesUnique() {
    for (std::size_t i = 0; i < kUsedEntries.size(); ++i)
        for (std::size_t j = i + 1; j < kUsedEntries.size(); ++j)
            if (kUsedEntries[i] == kUsedEntries[j])
                return false;
    return true;
}

static_assert(entriesInRange(), "a language entry lies outside the message table");
static_assert(entriesUnique(), "two language entry names share one index");
} // namespace msg
