#include "chrome/flatcontrols.h"

#include "chrome/artwork.h"

#include <QIcon>
#include <QImage>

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
    // Every scale of the glyph, so a scaled screen shows the one drawn for it.
    setIcon(chrome::artIcon(glyph));
    setIconSize(QImage(glyph).size());
}
