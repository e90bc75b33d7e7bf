// A hyperlink label: a caption, a target address and an enabled state. A
// click on an enabled label opens the address with the system's handler
// (the browser for web addresses, the mail program for mailto: links).
#pragma once

#include <QLabel>
#include <QString>

class TLinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TLinkLabel(const QString& caption, QWidget* parent = nullptr);

    void setLink(const QString& link) { link_ = link; }
    const QString& link() const { return link_; }

  signals:
    // Emitted for a click on the enabled label, before the link is opened.
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void applyLook();

    QString link_;
    bool hovered_ = false;
    bool pressed_ = false;
};
