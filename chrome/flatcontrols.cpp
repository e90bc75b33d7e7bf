#include "chrome/flatcontrols.h"

#include <QIcon>
#include <QPixmap>

TFlatSpeedButton::TFlatSpeedButton(const QString& glyph, QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setGlyph(glyph);
}

void TFlatSpeedButton::setGlyph(const QString& glyph) {
    if (glyph.isEmpty()) {
        setIcon(QIcon());
        return;
    }
    const QPixmap pm(glyph);
    setIcon(QIcon(pm));
    setIconSize(pm.size());
}
