// The program's hints, in one place: the "short|long" hint of a control,
// the application's current hint that the status line shows, and the hint
// window that shows the tooltips. One event filter on the application
// follows the pointer and the menus for all of them.
#pragma once

#include "chrome/flathint.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QApplication;
class QMenu;
class QWidget;

// The text before the first "|", or the whole hint when it has none.
QString shortHint(const QString& hint);
// The text after the first "|", or the whole hint when it has none.
QString longHint(const QString& hint);
// The text a tooltip shows for a hint. Every tooltip of the program takes
// its text from here.
QString hintToolTip(const QString& hint);

// The dynamic property that holds a widget's or an action's full hint.
inline constexpr char kHintProperty[] = "zinHint";

// Gives a widget or an action its hint: the full hint in the property
// kHintProperty, the tooltip from HintToolTip, the status tip the long form.
void setHint(QWidget* w, const QString& hint);
void setHint(QAction* a, const QString& hint);
// The full hint given by SetHint (empty when none). A widget given only a
// tooltip has that as its hint.
QString hint(const QObject* o);
// The widget whose hint speaks for w: w itself, or its nearest parent within
// the same window that has a hint; nullptr when none has.
QWidget* hintOwner(QWidget* w);

// The application's hints. It follows the current hint: the hint of the
// widget under the pointer (through HintOwner), or of the highlighted item
// while a menu is open; empty over anything without a hint. With the hint
// window on, that window shows the tooltips in place of Qt's.
class THints : public QObject {
    Q_OBJECT
  public:
    explicit THints(QObject* parent = nullptr);

    // The program's instance, made and installed on the application at the
    // first call.
    static THints* application();
    // Installs this object's one event filter on the application.
    void install(QApplication* app);

    QString currentHint() const { return hint_; }

    // The show-hint hook: asked with the hint before a tooltip shows; false
    // keeps it hidden. Forgotten when context is destroyed.
    using TShowHintHook = std::function<bool(const QString& hint)>;
    void setShowHintHook(QObject* context, TShowHintHook hook);

    // Shows the tooltips in the flat hint window (off: Qt's own tooltips).
    void setHintWindowEnabled(bool enabled);
    TFlatHint* flatHint() { return &flatHint_; }

  signals:
    void hintChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool mayShow(const QString& hint) const;
    void pointerEntered(QWidget* w);
    void pointerLeft(QObject* watched);
    void menuHovered(QAction* action);
    void update();

    QPointer<QWidget> underPointer_;
    QPointer<QMenu> menu_;
    QPointer<QAction> menuAction_;
    QString hint_;
    QPointer<QObject> source_; // the control or menu item the hint is from
    QPointer<QObject> hookContext_;
    TShowHintHook showHintHook_;
    bool hintWindowEnabled_ = false;
    TFlatHint flatHint_;
};
