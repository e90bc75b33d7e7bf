#include "chrome/chromelook.h"

#include "chrome/artwork.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace chrome {
namespace {

// The sans that exists on every Debian desktop (fonts-dejavu-core).
const QString kWindowFamily = QStringLiteral("DejaVu Sans");

constexpr int kMenuIconColumn = 24;
constexpr int kMenuItemHeight = 20;
constexpr int kMenuSeparatorHeight = 5;
constexpr int kMenuTextGap = 6;
constexpr int kMenuArrowColumn = 14;

// Flat borders of the edits, the memo, combo boxes and speed buttons.
const char* const kFlatSheet = R"(
QLineEdit, QPlainTextEdit, QTextEdit {
    border: 1px solid #7f7f7f;
    background: palette(base);
}
QComboBox {
    border: 1px solid #000000;
    background: palette(base);
    padding: 0px 0px 0px 3px;
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 15px;
    border: none;
    border-left: 1px solid #7f7f7f;
    background: palette(button);
}
QComboBox::down-arrow { image: url(:/chrome/combo_arrow.png); }
QComboBox QAbstractItemView {
    border: 1px solid #000000;
    background: palette(base);
    selection-background-color: palette(highlight);
}
QToolButton {
    border: 1px solid transparent;
    background: transparent;
    padding: 0px;
}
QToolButton:hover { border: 1px solid #7f7f7f; }
QToolButton:pressed, QToolButton:checked { border: 1px solid #404040; background: #c4c1bc; }
QToolButton:focus { border: 1px dotted #404040; }
QToolButton::menu-indicator { image: none; width: 0px; }
)";

// Row insets of a quarter ellipse: for each row from the top of a corner, the
// number of pixels left out at the start of that row.
int cornerInset(int row, double a, double b) {
    const double dy = b - (row + 0.5);
    if (dy <= 0.0) {
        return 0;
    }
    const double t = std::max(0.0, 1.0 - (dy / b) * (dy / b));
    const double dx = a * std::sqrt(t);
    return std::max(0, static_cast<int>(std::ceil(a - dx - 0.5)));
}

} // namespace

void disableScaling() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

QByteArray roundedScaleFactors(const QByteArray& factors) {
    // A list such as "2", "1.5", "1.25;2" or "DP-1=1.5;HDMI-1=1": every
    // number is rounded, names stay.
    QList<QByteArray> parts = factors.split(';');
    for (QByteArray& part : parts) {
        const qsizetype eq = part.indexOf('=');
        bool ok = false;
        const double value = part.mid(eq + 1).toDouble(&ok);
        if (ok && value > 0)
            part = part.left(eq + 1) + QByteArray::number(std::max(1L, std::lround(value)));
    }
    return parts.join(';');
}

void useWholeScaleFactors() {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // Factors given in the environment are applied as they stand; round them
    // the same way.
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
        if (qEnvironmentVariableIsSet(name))
            qputenv(name, roundedScaleFactors(qgetenv(name)));
}

QFont windowFont(bool bold) {
    QFont f(kWindowFamily);
    f.setPixelSize(11);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont menuFont() {
    return windowFont(false);
}

QFont captionFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    f.setBold(true);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QRegion roundOutlineRegion(QSize size, int cornerWidth, int cornerHeight) {
    // The platform's rounded-rectangle regions leave the last column and row
    // of the box out; the outline follows that, so a window of width w shows
    // columns 0 to w - 2.
    const int w = size.width() - 1;
    const int h = size.height() - 1;
    if (w <= 0 || h <= 0) {
        return {};
    }
    const double a = std::min(cornerWidth, w) / 2.0;
    const double b = std::min(cornerHeight, h) / 2.0;
    QRegion region;
    int runStart = 0;
    int runInset = -1;
    auto flush = [&](int endRow) {
        if (runInset >= 0 && endRow > runStart && w - 2 * runInset > 0) {
            region += QRect(runInset, runStart, w - 2 * runInset, endRow - runStart);
        }
    };
    for (int y = 0; y < h; ++y) {
        const int fromTop = y;
        const int fromBottom = h - 1 - y;
        const int inset = cornerInset(std::min(fromTop, fromBottom), a, b);
        if (inset != runInset) {
            flush(y);
            runStart = y;
            runInset = inset;
        }
    }
    flush(h);
    return region;
}

void applyRoundOutline(QWidget* window) {
    window->setMask(roundOutlineRegion(window->size()));
}

void applyWindowChrome(QWidget* window, QSize clientSize) {
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setFixedSize(clientSize);
    applyRoundOutline(window);
}

QLabel* addBackgroundPicture(QWidget* window, const QString& resource, const QString& name) {
    auto* label = new QLabel(window);
    label->setObjectName(name);
    // The picture drawn for the screen's scale; it covers the same window
    // pixels at every scale.
    label->setPixmap(artPixmap(resource, window->devicePixelRatioF()));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(0, 0, window->width(), window->height());
    label->lower();
    return label;
}

TFlatStyle::TFlatStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TFlatStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (qobject_cast<QMenu*>(widget) != nullptr) {
        widget->setFont(menuFont());
    }
}

int TFlatStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_Menu_Scrollable:
    case SH_Menu_AllowActiveAndDisabled:
        return 0;
    case SH_Menu_FlashTriggeredItem:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int TFlatStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                            const QWidget* widget) const {
    switch (metric) {
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 1;
    case PM_SmallIconSize:
        if (qobject_cast<const QMenu*>(widget) != nullptr) {
            return 16;
        }
        break;
    case PM_SubMenuOverlap:
        return 0;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize TFlatStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
    if (type == CT_MenuItem) {
        if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
                return {kMenuIconColumn + 20, kMenuSeparatorHeight};
            }
            const QFontMetrics fm(menuFont());
            QString text = mi->text;
            int shortcutWidth = 0;
            const qsizetype tab = text.indexOf(QLatin1Char('\t'));
            if (tab >= 0) {
                shortcutWidth = fm.horizontalAdvance(text.mid(tab + 1)) + 2 * kMenuTextGap;
                text = text.left(tab);
            }
            const int textWidth = fm.horizontalAdvance(QString(text).remove(QLatin1Char('&')));
            return {kMenuIconColumn + kMenuTextGap + textWidth + shortcutWidth + kMenuArrowColumn,
                    kMenuItemHeight};
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void TFlatStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    if (element == PE_PanelMenu || element == PE_FrameMenu) {
        const QRect r = option->rect;
        if (element == PE_PanelMenu) {
            painter->fillRect(r, option->palette.base());
            painter->fillRect(QRect(r.left(), r.top(), kMenuIconColumn + 1, r.height()),
                              option->palette.button());
        }
        painter->setPen(option->palette.color(QPalette::Dark));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    if (element == PE_FrameLineEdit) {
        painter->setPen(QColor(127, 127, 127));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

namespace {

// The highlight of the selected item: a tinted fill with a border.
void drawMenuSelection(QPainter* painter, const QPalette& pal, const QRect& r) {
    QColor fill = pal.color(QPalette::Highlight);
    fill.setAlpha(90);
    painter->fillRect(r, pal.base());
    painter->fillRect(r, fill);
    painter->setPen(pal.color(QPalette::Highlight));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r.adjusted(0, 0, -1, -1));
}

// A checked item: a tinted box in the icon column, holding a small tick (a
// dot for exclusive items) unless the item has an icon.
void drawMenuCheck(QPainter* painter, const QStyleOptionMenuItem& mi, const QRect& column) {
    const QPalette& pal = mi.palette;
    const QRect box = column.adjusted(2, 2, -2, -2);
    QColor fill = pal.color(QPalette::Highlight);
    fill.setAlpha(60);
    painter->fillRect(box, pal.base());
    painter->fillRect(box, fill);
    painter->setPen(pal.color(QPalette::Highlight));
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    if (!mi.icon.isNull()) {
        return;
    }
    painter->setPen(QPen(pal.color(QPalette::Text), 1));
    const QPoint c = box.center();
    if (mi.checkType == QStyleOptionMenuItem::Exclusive) {
        painter->setBrush(pal.color(QPalette::Text));
        painter->drawEllipse(c, 2, 2);
        return;
    }
    for (int i = 0; i < 2; ++i) {
        painter->drawLine(c.x() - 3, c.y() - 1 + i, c.x() - 1, c.y() + 1 + i);
        painter->drawLine(c.x() - 1, c.y() + 1 + i, c.x() + 3, c.y() - 3 + i);
    }
}

// The caption, the shortcut at the right and the submenu arrow.
void drawMenuText(QPainter* painter, const QStyleOptionMenuItem& mi, const QRect& column,
                  const QColor& textColour) {
    const QRect r = mi.rect;
    painter->setPen(textColour);
    QString text = mi.text;
    QString shortcut;
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        shortcut = text.mid(tab + 1);
        text = text.left(tab);
    }
    const QRect textRect(column.right() + 1 + kMenuTextGap, r.top(),
                         r.width() - kMenuIconColumn - kMenuTextGap - kMenuArrowColumn, r.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text);
    if (!shortcut.isEmpty()) {
        painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, shortcut);
    }
    if (mi.menuItemType == QStyleOptionMenuItem::SubMenu) {
        const int cx = r.right() - kMenuArrowColumn / 2;
        const int cy = r.center().y();
        painter->setBrush(textColour);
        painter->setPen(Qt::NoPen);
        const QPoint arrow[3] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
        painter->drawPolygon(arrow, 3);
    }
}

// One menu item: the background and icon column, then the selection, the
// check, the icon and the text.
void drawMenuItem(QPainter* painter, const QStyleOptionMenuItem& mi) {
    const QPalette& pal = mi.palette;
    const QRect r = mi.rect;
    const QRect column(r.left(), r.top(), kMenuIconColumn, r.height());
    // Backgrounds keep their colours on disabled items; only the text greys.
    const QColor columnColour = pal.color(QPalette::Active, QPalette::Button);
    painter->fillRect(r, pal.color(QPalette::Active, QPalette::Base));
    painter->fillRect(column, columnColour);

    if (mi.menuItemType == QStyleOptionMenuItem::Separator) {
        const int y = r.top() + r.height() / 2;
        painter->setPen(columnColour);
        painter->drawLine(column.right() + kMenuTextGap, y, r.right(), y);
        return;
    }
    const bool enabled = (mi.state & QStyle::State_Enabled) != 0;
    if (enabled && (mi.state & QStyle::State_Selected) != 0) {
        drawMenuSelection(painter, pal, r);
    }
    if (mi.checkType != QStyleOptionMenuItem::NotCheckable && mi.checked) {
        drawMenuCheck(painter, mi, column);
    }
    if (!mi.icon.isNull()) {
        const QPixmap pm = mi.icon.pixmap(16, 16, enabled ? QIcon::Normal : QIcon::Disabled);
        painter->drawPixmap(column.left() + (column.width() - 16) / 2,
                            r.top() + (r.height() - 16) / 2, pm);
    }
    // Disabled items take a muted colour in place of the inactive caption
    // colour Qt's palette does not carry.
    drawMenuText(painter, mi, column,
                 enabled ? pal.color(QPalette::Text)
                         : pal.color(QPalette::Disabled, QPalette::WindowText));
}

} // namespace

void TFlatStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == CE_MenuEmptyArea) {
        return;
    }
    const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || mi == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setFont(menuFont());
    drawMenuItem(painter, *mi);
    painter->restore();
}

void installFlatLook(QApplication& app) {
    auto* style = new TFlatStyle;
    app.setStyle(style);
    QPalette pal = style->standardPalette();
    pal.setColor(QPalette::Window, kFaceColor);
    pal.setColor(QPalette::Button, kFaceColor);
    app.setPalette(pal);
    QApplication::setFont(windowFont());
    QApplication::setFont(menuFont(), "QMenu");
    app.setStyleSheet(QString::fromLatin1(kFlatSheet));
}

} // namespace chrome
