// Caption areas of a borderless window: the parts of the window surface that
// act as its title bar. The area is described by a region text, one command a
// line: "R left,top,right,bottom" a rectangle (right and bottom excluded),
// "X" to join the next shape by exclusive-or; other shapes are added to the
// area. A left-button drag inside the area moves the window, a right click
// opens the given menu at the pointer.
//
// The area is a transparent child that lies over every other child of the
// window and is cut to the area's shape, so inside the area the caption takes
// precedence over the controls that lie there.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <optional>

class TCaptionRegion : public QWidget {
    Q_OBJECT
  public:
    // window: the top-level window whose caption this is. regionText: the
    // Region text. menu: opened by a right click inside the area, or none.
    TCaptionRegion(QWidget* window, const QString& regionText, QMenu* menu = nullptr);

    // Parses a Region text; none when a line is not understood.
    static std::optional<QRegion> parseRegion(const QString& text);

    // Replaces the area; false (and an empty area) for a text that does not parse.
    bool setRegion(const QString& text);
    QString Region() const { return regionText_; }
    QRegion area() const { return area_; }

    void setMenu(QMenu* menu) { Menu = menu; }
    QMenu* menu() const { return Menu; }

    // Whether a point in window pixels lies in the caption area.
    bool containsPoint(QPoint windowPoint) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void updateShape();

    QPointer<QMenu> Menu;
    QString regionText_;
    QRegion area_;
    bool dragging_ = false;
    QPoint pressGlobal_;
    QPoint pressWindowPos_;
};
