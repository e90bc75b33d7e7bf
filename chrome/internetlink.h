// Hyperlink label: dark grey text, red and underlined (FocusFont) while the
// pointer is over it, a hand pointer, and a click opens its Link through the
// Opener (the desktop's default handler unless the program gives its own
// shell path). A disabled label does not react.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

#include <optional>

class TInternetLink : public QLabel {
    Q_OBJECT
  public:
    explicit TInternetLink(QWidget* parent = nullptr);
    TInternetLink(const QString& text, const QString& link, QWidget* parent = nullptr);

    QString Link;
    // Opens a link; true when something took it.
    using TOpener = bool (*)(const QString& link);
    static bool openWithDesktop(const QString& link);
    TOpener Opener = &openWithDesktop;
    // The font shown while the pointer is over the label (red is its
    // colour); without one, the label's own font underlined.
    void setFocusFont(const QFont& font) { FocusFont = font; }
    QColor FocusColor{255, 0, 0};
    QColor NormalColor{48, 48, 48};

    bool isHot() const { return hot_; }

  signals:
    // After the link was handed to the desktop; opened tells whether that worked.
    void linkOpened(const QString& link, bool opened);

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // With the keyboard focus the link looks as under the pointer, and Enter
    // or Space opens it.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void setHot(bool hot);
    void open();

    std::optional<QFont> FocusFont;
    QFont normalFont_;
    bool hot_ = false;
};
