// Hints in the "short|long" form: the tooltip shows the short form, the
// status line the long form; a hint without "|" shows whole in both.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QApplication;
class QMenu;
class QWidget;

// The text before the first "|", or the whole hint when it has none.
QString ShortHint(const QString& hint);
// The text after the first "|", or the whole hint when it has none.
QString LongHint(const QString& hint);
// The text a tooltip shows for a hint. Every tooltip of the program takes
// its text from here.
QString HintToolTip(const QString& hint);

// The dynamic property that holds a widget's or an action's full hint.
inline constexpr char kHintProperty[] = "zinHint";

// Gives a widget or an action its hint: the full hint in the property
// kHintProperty, the tooltip from HintToolTip, the status tip the long form.
void SetHint(QWidget* w, const QString& hint);
void SetHint(QAction* a, const QString& hint);
// The full hint given by SetHint (empty when none).
QString Hint(const QObject* o);

// Follows the application's current hint: the full hint of the widget under
// the pointer (or of its nearest parent in the same window that has one),
// or of the highlighted item while a menu is open; empty over anything
// without a hint. Install it once on the application.
class THintTracker : public QObject {
    Q_OBJECT
  public:
    explicit THintTracker(QObject* parent = nullptr);
    void install(QApplication* app);
    QString currentHint() const { return hint; }

  signals:
    void hintChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void menuHovered(QAction* action);
    void update();

    QPointer<QWidget> underPointer;
    QPointer<QMenu> menu;
    QPointer<QAction> menuAction;
    QString hint;
};
