// The program's hint window: a widget's tooltip in bold on white with a
// black border, and a narrow strip on the side facing the pointer that holds
// a black arrow. Driven by the application's hints (chrome/hints.h), it
// replaces Qt's tooltips for every widget: 500 ms before the first hint,
// 25 ms when the pointer moves on to a neighbouring control while a hint is
// showing, hidden after 5000 ms. The tooltip is shown as it stands: whoever
// sets it decides which part of a hint it carries.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// The window that shows one hint.
class TFlatHintWindow : public QWidget {
    Q_OBJECT
  public:
    TFlatHintWindow();

    // Lays the hint out for text shown near the pointer at globalPointer.
    void showHint(const QString& text, QPoint globalPointer);
    QString text() const { return text_; }
    // The strip with the arrow is on the left (pointer to the left of the
    // window) or on the right.
    bool stripOnLeft() const { return stripOnLeft_; }

    static constexpr int kStripWidth = 9;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    bool stripOnLeft_ = true;
};

// When the hint window shows which hint: told where the pointer goes, it
// times the window.
class TFlatHint : public QObject {
    Q_OBJECT
  public:
    static constexpr int kHintPause = 500;
    static constexpr int kHintShortPause = 25;
    static constexpr int kHintHidePause = 5000;

    explicit TFlatHint(QObject* parent = nullptr);

    // The pointer entered a control whose hint is owner's (nullptr: none).
    void enter(QWidget* owner);
    // The pointer left w.
    void leave(QWidget* w);
    // A click, a key or the wheel: the hint goes away.
    void dismiss();

    // Asked with the tooltip before it shows; false keeps it hidden.
    std::function<bool(const QString& toolTip)> MayShow;

    TFlatHintWindow* window() { return &window_; }

  private:
    void showPending();
    void hideHint();

    TFlatHintWindow window_;
    QTimer showTimer_;
    QTimer hideTimer_;
    QPointer<QWidget> pending_;
    QPointer<QWidget> current_;
    QElapsedTimer sinceHidden_;
    bool wasShowing_ = false;
};
