// Three-state bitmap button: BitmapUp normally, BitmapOver while the pointer
// is over an opaque pixel, BitmapDown while the left button, pressed over an
// opaque pixel, is held. White, the colour of the corner pixels, is
// transparent: it is not drawn and does not react to the mouse. Releasing the
// left button over an opaque pixel is a click.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QRegion>

#include <array>

class TJetButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit TJetButton(QWidget* parent = nullptr);

    // A button from the pictures ":/chrome/<name>_up.png", "_over" and
    // "_down" ("min" and "close" are built in).
    static TJetButton* fromResources(const QString& name, QWidget* parent = nullptr);

    // The button takes the size of BitmapUp; its transparent colour is the
    // colour of BitmapUp's top-left pixel.
    void setBitmaps(const QImage& up, const QImage& over, const QImage& down);

    // Whether a point in button pixels lies on the face.
    bool isOpaqueAt(QPoint pos) const;
    bool isOver() const { return over_; }

    QImage BitmapUp;
    QImage BitmapOver;
    QImage BitmapDown;

    QSize sizeHint() const override;

  protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void setOver(bool over);

    QRegion faceMask_;
    QPixmap shownUp_;
    QPixmap shownOver_;
    QPixmap shownDown_;
    // The resources of the pictures (":/chrome/close_"), whose 2x and 3x
    // versions are drawn on a scaled screen; empty for pictures set directly.
    QString resourceBase_;
    std::array<QPixmap, 3> scaledShown_;
    int scaledFor_ = 1;
    bool over_ = false;
};
