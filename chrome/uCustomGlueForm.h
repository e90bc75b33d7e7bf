// Base class of the program's top-level windows: glue windows that snap to
// the screen's work area and to each other, and follow the window they are
// glued to.
#pragma once

#include <QWidget>

class TCustomGlueForm : public QWidget {
    Q_OBJECT
public:
    explicit TCustomGlueForm(QWidget* parent = nullptr);
    ~TCustomGlueForm() override;

    // Moves the window to (left, top) through the glue path: the snapping
    // runs on the proposed position, the result is applied, then followers
    // follow. Every position change the program makes goes through here.
    void SetPosition(int left, int top);
};
