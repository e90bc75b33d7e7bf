// Flat speed button: a glyph on a flat face that shows a thin border only
// under the pointer or while pressed (the look comes from installFlatLook).
#pragma once

#include <QToolButton>

class TFlatSpeedButton : public QToolButton {
    Q_OBJECT
  public:
    // glyph: a picture such as ":/chrome/tick.png"; may be empty.
    explicit TFlatSpeedButton(const QString& glyph = QString(), QWidget* parent = nullptr);
    void setGlyph(const QString& glyph);
};
