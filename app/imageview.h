// The picture control of the main window: shows the symbol picture that
// the check draws, one picture pixel per window pixel (a whole square of
// screen pixels on a scaled screen), without smoothing.
#pragma once

#include "symbology/canvas.h"

#include <QWidget>

class TImageView : public QWidget {
    Q_OBJECT
  public:
    TImageView(const TImage& image, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const TImage& image_;
};
