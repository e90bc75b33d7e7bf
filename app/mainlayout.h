// The main window's tables: where each control sits, and which language
// entry gives it its caption or hint. The builders (app/mainwindowbuild.cpp)
// place every control from kMainLayout and SetLanguage relabels from
// kRelabelRows; the window tests read the same tables.
#pragma once

#include "data/langids.h"

#include <QRect>

#include <array>
#include <string_view>

// A control's place in its parent, by object name. A null size places the
// control only (labels size themselves to their caption, the bitmap buttons
// to their pictures); any other size is the control's fixed size.
struct TControlPlace {
    const char* Name;
    QRect Geometry;
};

// clang-format off
inline constexpr std::array kMainLayout = {
    // On the window.
    TControlPlace{"Splitter",       {8, 300, 444, 2}},
    TControlPlace{"labHint",        {16, 305, 0, 13}}, // as wide as its text
    TControlPlace{"btnMenu",        {88, 6, 23, 22}},
    TControlPlace{"btnMin",         {404, 8, 0, 0}},
    TControlPlace{"btnClose",       {428, 8, 0, 0}},
    TControlPlace{"Panel",          {8, 48, 445, 250}},
    // On Panel.
    TControlPlace{"labType",        {5, 8, 0, 0}},
    TControlPlace{"cbType",         {56, 5, 117, 19}},
    TControlPlace{"labNumber",      {179, 8, 0, 0}},
    TControlPlace{"edNumber",       {244, 5, 165, 19}}, // the longest value: 13 digits, a space, 5
    TControlPlace{"btnCheck",       {414, 2, 25, 25}},
    TControlPlace{"labProduct",     {5, 36, 0, 0}},
    TControlPlace{"edProduct",      {56, 33, 354, 19}},
    TControlPlace{"btnSaveProduct", {414, 30, 25, 25}},
    TControlPlace{"PanelImage",     {0, 56, 120, 71}}, // its width follows the symbology
    TControlPlace{"Image",          {1, 1, 118, 69}},  // on PanelImage
    TControlPlace{"memo",           {124, 58, 317, 168}}, // 12 lines
    TControlPlace{"btnSave",        {2, 129, 25, 25}},
    TControlPlace{"btnPrint",       {29, 129, 25, 25}},
    TControlPlace{"FlatSpeedButton1", {56, 129, 25, 25}},
    TControlPlace{"edLink",         {124, 233, 0, 0}}, // sized to its caption
};
// clang-format on

// The row of the control of that name; nullptr when the table has none.
constexpr const TControlPlace* findMainLayoutPlace(std::string_view name) {
    for (const TControlPlace& place : kMainLayout)
        if (name == place.Name)
            return &place;
    return nullptr;
}

// What a language entry labels on a control: its caption (label text, menu
// item text), its hint ("short|long"), or only what screen readers say of it
// (its accessible description).
enum class TLabelPart { Caption, Hint, Description };

// A control (widget, menu action or submenu, by object name) and the entry
// that labels it.
struct TRelabelRow {
    const char* Name;
    int Entry;
    TLabelPart Part;
};

// clang-format off
inline constexpr std::array kRelabelRows = {
    TRelabelRow{"labType",        msg::kTypeLabel,        TLabelPart::Caption},
    TRelabelRow{"labNumber",      msg::kNumberLabel,      TLabelPart::Caption},
    TRelabelRow{"labProduct",     msg::kProductLabel,     TLabelPart::Caption},
    TRelabelRow{"edLink",         msg::kLookupLink,       TLabelPart::Caption},
    TRelabelRow{"edLink",         msg::kLookupLink,       TLabelPart::Hint},
    TRelabelRow{"btnMenu",        msg::kMenuHint,         TLabelPart::Hint},
    TRelabelRow{"btnMin",         msg::kMinimizeHint,     TLabelPart::Hint},
    TRelabelRow{"btnClose",       msg::kCloseHint,        TLabelPart::Hint},
    TRelabelRow{"cbType",         msg::kTypeHint,         TLabelPart::Hint},
    TRelabelRow{"edNumber",       msg::kNumberHint,       TLabelPart::Hint},
    TRelabelRow{"btnCheck",       msg::kCheckHint,        TLabelPart::Hint},
    TRelabelRow{"edProduct",      msg::kProductHint,      TLabelPart::Hint},
    TRelabelRow{"btnSaveProduct", msg::kSaveProductHint,  TLabelPart::Hint},
    TRelabelRow{"Image",          msg::kPictureHint,      TLabelPart::Hint},
    TRelabelRow{"memo",           msg::kResultHint,       TLabelPart::Hint},
    TRelabelRow{"labHint",        msg::kStatusLineDescription, TLabelPart::Description},
    TRelabelRow{"btnSave",        msg::kSaveHint,         TLabelPart::Hint},
    TRelabelRow{"btnPrint",       msg::kPrintHint,        TLabelPart::Hint},
    // The popup menu.
    TRelabelRow{"mnOpenPicture",  msg::kOpenPictureItem,  TLabelPart::Caption},
    TRelabelRow{"mnOpenPicture",  msg::kOpenPictureHint,  TLabelPart::Hint},
    TRelabelRow{"mnPrintCheck",   msg::kPrintCheckItem,   TLabelPart::Caption},
    TRelabelRow{"mnPrintCheck",   msg::kPrintCheckHint,   TLabelPart::Hint},
    TRelabelRow{"mnPrintCheckLast", msg::kPrintCheckLastItem, TLabelPart::Caption},
    TRelabelRow{"mnPrintCheckLast", msg::kPrintCheckLastHint, TLabelPart::Hint},
    TRelabelRow{"mnOptions",      msg::kOptionsItem,      TLabelPart::Caption},
    TRelabelRow{"mnLanguage",     msg::kLanguageHint,     TLabelPart::Hint},
    TRelabelRow{"mnUseTrayIcon",  msg::kUseTrayIconItem,  TLabelPart::Caption},
    TRelabelRow{"mnUseTrayIcon",  msg::kUseTrayIconHint,  TLabelPart::Hint},
    TRelabelRow{"mnPrinterSetup", msg::kPrinterSetupItem, TLabelPart::Caption},
    TRelabelRow{"mnPrinterSetup", msg::kPrinterSetupHint, TLabelPart::Hint},
    TRelabelRow{"mnCheckList", msg::kListItem, TLabelPart::Caption},
    TRelabelRow{"mnCheckList", msg::kListHint, TLabelPart::Hint},
    TRelabelRow{"mnExportForPrint", msg::kExportForPrintItem, TLabelPart::Caption},
    TRelabelRow{"mnExportForPrint", msg::kExportForPrintHint, TLabelPart::Hint},
    TRelabelRow{"mnCopyPicture",  msg::kCopyPictureItem,  TLabelPart::Caption},
    TRelabelRow{"mnCopyPicture",  msg::kCopyPictureHint,  TLabelPart::Hint},
    TRelabelRow{"mnTwoD",         msg::kTwoDItem,         TLabelPart::Caption},
    TRelabelRow{"mnTwoD",         msg::kTwoDHint,         TLabelPart::Hint},
    TRelabelRow{"mnAbout",        msg::kAboutItem,        TLabelPart::Caption},
    TRelabelRow{"mnAbout",        msg::kAboutHint,        TLabelPart::Hint},
    TRelabelRow{"actHelp",        msg::kHelpItem,         TLabelPart::Caption},
    TRelabelRow{"actHelp",        msg::kHelpHint,         TLabelPart::Hint},
};
// clang-format on
