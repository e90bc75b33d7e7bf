// Base class of the program's top-level windows: glue windows that snap to
// the screen's work area and to each other, and follow the window they are
// glued to.
//
// Qt tells a window about a position change only after it happened, so the
// class builds the path itself: every position change the program makes
// (a drag through a caption area, the main window taking the others along, a
// follower following, SetPosition) runs the snapping on the proposed
// position, moves the window to the result and then lets the followers
// follow. The logic lives in chrome::glue::TGlueWindow; this class is the Qt shell.
#pragma once

#include "chrome/gluelogic.h"

#include <QPoint>
#include <QWidget>

class TCustomGlueForm : public QWidget, public chrome::glue::TGlueWindow {
    Q_OBJECT
  public:
    explicit TCustomGlueForm(QWidget* parent = nullptr);
    ~TCustomGlueForm() override;

    // Moves the window to (left, top) through the glue path: the snapping
    // runs on the proposed position, the result is applied, then followers
    // follow. Every position change the program makes goes through here.
    void setPosition(int left, int top);

    // The window this one is glued to, as a window of this class.
    TCustomGlueForm* glueFormWindow() const;

    // A drag of the whole window, as a caption area runs it: the press point
    // and every later pointer position in screen pixels. Each step is a move
    // of the whole window (edge code 9) through the glue path.
    void beginCaptionDrag(QPoint globalPress);
    void captionDragTo(QPoint globalPointer);
    void endCaptionDrag();
    bool isCaptionDragging() const { return dragging_; }

    // Shows the window application-modal and returns once it is closed.
    void showModal();

    // The registry of all glue windows of the process, in creation order.
    static chrome::glue::TGlueRegistry& registry();

    chrome::glue::TWindowPos bounds() const override;
    bool isMain() const override;

    // Moves the window as little as it takes to lie wholly on the available
    // area of the screen under its centre (the primary screen when none
    // is); a window larger than the area keeps its top-left corner, with
    // the caption, on it.
    void moveOntoScreen();

  signals:
    void closed();

  protected:
    void applyBounds(const chrome::glue::TWindowPos& pos) override;
    void closeEvent(QCloseEvent* event) override;
    // Before the window shows, it is moved onto the available area of its
    // screen (a stored position from a larger or unscaled desktop, a
    // centred window that is larger than half the screen).
    void showEvent(QShowEvent* event) override;

  private:
    bool dragging_ = false;
    QPoint dragPress_;
    QPoint dragStartPos_;
};
