// The borderless look shared by the program's windows: the rounded outline,
// the fonts, and the flat style of controls, menus and hints.
#pragma once

#include <QColor>
#include <QFont>
#include <QProxyStyle>
#include <QRegion>
#include <QSize>

class QApplication;
class QLabel;
class QWidget;

namespace chrome {

// Corner ellipses of the windows' rounded outline.
inline constexpr int kRoundCornerSize = 39;

inline constexpr QColor kFaceColor{214, 211, 206};
inline constexpr QColor kLinkColor{48, 48, 48};
inline constexpr QColor kHintStripColor{232, 231, 227};
// The colour of a window title in the caption band, as the artwork draws it.
inline constexpr QColor kCaptionColor{32, 32, 32};

// The windows are laid out in pixels for 96 dpi. On a scaled screen they
// grow by the screen's scale rounded to a whole number (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS, Xft.dpi or the platform's scale; 1.5 gives 2,
// 1.25 gives 1), so that every window pixel is a whole square of screen
// pixels and the pictures drawn for 2x and 3x fit it exactly. Call before the
// QApplication is built.
void useWholeScaleFactors();
// The numbers of a scale factor list rounded to whole numbers, at least 1.
QByteArray roundedScaleFactors(const QByteArray& factors);

// Keeps the windows at one screen pixel per window pixel whatever the
// screen's scale (for pixel-exact tests). Call before the QApplication is
// built.
void disableScaling();

// The windows' font: the sans that stands in for an 8-point bitmap sans,
// 11 pixels high whatever the screen resolution.
QFont windowFont(bool bold = false);
// The menus' font, standing in for an 8-point "Tahoma".
QFont menuFont();
// The font of a window title in the caption band: the artwork's title font
// (bold, 13 pixels, drawn without smoothing), for titles that follow the
// language and so are not part of the artwork.
QFont captionFont();

// A rounded rectangle from (0, 0) to (size.width, size.height) whose corners
// are quarter ellipses of cornerWidth x cornerHeight pixels, built row by row
// so that it matches a pixel-exact region.
QRegion roundOutlineRegion(QSize size, int cornerWidth = kRoundCornerSize,
                           int cornerHeight = kRoundCornerSize);

// Cuts the window to its rounded outline: outside it nothing is drawn and
// the window gets no mouse input. The windows never change size, so this is
// done once after the size is fixed.
void applyRoundOutline(QWidget* window);

// Makes a top-level window borderless at a fixed client size and cuts it to
// its rounded outline: everything a window of the program needs before its
// controls are placed.
void applyWindowChrome(QWidget* window, QSize clientSize);

// Puts a background picture (for example ":/chrome/main_back.png") at the
// window's top-left corner at its natural size, below every other control;
// the parts beyond the client area are not shown. The label is named name.
QLabel* addBackgroundPicture(QWidget* window, const QString& resource, const QString& name);

// Installs the flat look on the whole program: the flat style (menus with an
// icon column, hint timings) and the flat borders of edits, the memo, combo
// boxes and speed buttons. Call once after the QApplication is built.
void installFlatLook(QApplication& app);

// The flat style: owner-drawn looking menus with a 24-pixel column for
// icons and check marks, in the system colours, and flat frames.
class TFlatStyle : public QProxyStyle {
    Q_OBJECT
  public:
    TFlatStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
};

} // namespace chrome
