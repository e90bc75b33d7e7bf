#include "app/platform/maskedit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

constexpr QChar kSpace = QLatin1Char(' ');
constexpr int kUnlimited = 32767; // QLineEdit's own default maximum length

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TEditMaskPicture::TEditMaskPicture(const QString& mask) {
    const qsizetype n = mask.size();
    qsizetype i = 0;
    for (; i < n && mask[i] != QLatin1Char(';'); ++i) {
        if (mask[i] == QLatin1Char('\\')) {
            if (++i == n)
                break;
            cells.push_back({false, mask[i]});
        } else if (mask[i] == QLatin1Char('9')) {
            cells.push_back({true, QChar()});
        } else {
            cells.push_back({false, mask[i]});
        }
    }
    if (i >= n)
        return;
    const qsizetype keepEnd = mask.indexOf(QLatin1Char(';'), i + 1);
    const QString keep = mask.mid(i + 1, keepEnd < 0 ? -1 : keepEnd - i - 1);
    keepLiterals = keep != QLatin1String("0");
    if (keepEnd >= 0 && keepEnd + 1 < n)
        blankChar = mask[keepEnd + 1];
}

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent) {
    // Anything that still changes the text behind the mask's back (a drop,
    // a platform shortcut) is undone, so the field never leaves its mask.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (masked() && text() != shownText())
            restoreDisplay();
    });
}

void TMaskEdit::setEditMask(const QString& mask) {
    if (mask == editMask_)
        return;
    QString chars;
    if (masked()) {
        for (int i = 0; i < picture.length(); ++i)
            if (picture.cell(i).isDigit)
                chars += cells[static_cast<size_t>(i)];
    } else {
        chars = text();
    }
    while (chars.endsWith(kSpace))
        chars.chop(1);

    editMask_ = mask;
    picture = TEditMaskPicture(mask);
    if (!masked()) {
        cells.clear();
        setMaxLength(kUnlimited);
        QLineEdit::setText(chars);
        return;
    }
    showCells(layIn(chars));
}

QString TMaskEdit::editMask() const {
    return editMask_;
}

QString TMaskEdit::value() const {
    if (!masked())
        return text();
    QString value;
    for (int i = 0; i < picture.length(); ++i)
        if (picture.cell(i).isDigit || picture.keepsLiterals())
            value += cells[static_cast<size_t>(i)];
    return value;
}

void TMaskEdit::setValue(const QString& text) {
    if (!masked()) {
        QLineEdit::setText(text);
        return;
    }
    showCells(layIn(text));
}

QString TMaskEdit::shownText() const {
    QString shown;
    for (int i = 0; i < picture.length(); ++i) {
        const QChar c = cells[static_cast<size_t>(i)];
        shown += picture.cell(i).isDigit && c == kSpace ? picture.blank() : c;
    }
    return shown;
}

void TMaskEdit::showCells(int cursor) {
    // Lift the limit first: a shorter old limit would cut the new text.
    setMaxLength(kUnlimited);
    QLineEdit::setText(shownText());
    setMaxLength(picture.length());
    setCursorPosition(cursor);
}

int TMaskEdit::layIn(const QString& chars) {
    cells.assign(static_cast<size_t>(picture.length()), kSpace);
    for (int i = 0; i < picture.length(); ++i)
        if (!picture.cell(i).isDigit)
            cells[static_cast<size_t>(i)] = picture.cell(i).literal;
    int position = 0;
    for (const QChar c : chars) {
        position = nextDigitCell(position);
        if (position < 0)
            break; // beyond the mask's length
        cells[static_cast<size_t>(position)] = isAsciiDigit(c) ? c : kSpace;
        ++position;
    }
    const int cursor = nextDigitCell(position < 0 ? picture.length() : position);
    return cursor < 0 ? picture.length() : cursor;
}

int TMaskEdit::nextDigitCell(int from) const {
    for (int i = from; i < picture.length(); ++i)
        if (picture.cell(i).isDigit)
            return i;
    return -1;
}

int TMaskEdit::previousDigitCell(int before) const {
    for (int i = std::min(before, picture.length()) - 1; i >= 0; --i)
        if (picture.cell(i).isDigit)
            return i;
    return -1;
}

void TMaskEdit::blankRange(int from, int to) {
    for (int i = std::max(from, 0); i < std::min(to, picture.length()); ++i)
        if (picture.cell(i).isDigit)
            cells[static_cast<size_t>(i)] = kSpace;
}

bool TMaskEdit::removeSelection() {
    if (!hasSelectedText())
        return false;
    const int start = selectionStart();
    blankRange(start, selectionEnd());
    showCells(start);
    return true;
}

void TMaskEdit::typeText(const QString& typed) {
    removeSelection();
    int position = cursorPosition();
    QString leftOver;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (nextDigitCell(position) < 0) {
            leftOver = typed.mid(i); // the field is full up to its end
            position = -1;
            break;
        }
        if (!isAsciiDigit(c))
            continue; // a digit position takes digits only
        position = nextDigitCell(position);
        cells[static_cast<size_t>(position)] = c;
        ++position;
    }
    if (position >= 0) {
        const int next = nextDigitCell(position);
        position = next < 0 ? picture.length() : next;
    } else {
        position = picture.length();
    }
    showCells(position);
    if (!leftOver.isEmpty())
        emit textLeftOver(leftOver);
}

void TMaskEdit::backspace() {
    if (removeSelection())
        return;
    const int position = previousDigitCell(cursorPosition());
    if (position < 0)
        return;
    cells[static_cast<size_t>(position)] = kSpace;
    showCells(position);
}

void TMaskEdit::deleteForward() {
    if (removeSelection())
        return;
    const int cursor = cursorPosition();
    const int position = nextDigitCell(cursor);
    if (position < 0)
        return;
    cells[static_cast<size_t>(position)] = kSpace;
    showCells(cursor);
}

void TMaskEdit::deleteSpan(const QKeyEvent* event) {
    if (removeSelection())
        return;
    const int cursor = cursorPosition();
    if (event->matches(QKeySequence::DeleteStartOfWord)) {
        blankRange(0, cursor);
        showCells(std::max(nextDigitCell(0), 0));
        return;
    }
    if (event->matches(QKeySequence::DeleteCompleteLine))
        blankRange(0, picture.length());
    else
        blankRange(cursor, picture.length());
    showCells(cursor);
}

void TMaskEdit::settleCursor(int oldPosition) {
    // A literal cannot be edited, so the cursor never rests in front of one:
    // it moves on in the direction it came from.
    if (hasSelectedText())
        return;
    const int cursor = cursorPosition();
    if (cursor >= picture.length() || picture.cell(cursor).isDigit)
        return;
    int target = cursor < oldPosition ? previousDigitCell(cursor) : -1;
    if (target < 0)
        target = nextDigitCell(cursor);
    setCursorPosition(target < 0 ? picture.length() : target);
}

void TMaskEdit::pasteClipboard() {
    if (masked())
        typeText(QGuiApplication::clipboard()->text());
    else
        pasteUnmasked(QGuiApplication::clipboard()->text());
}

void TMaskEdit::pasteUnmasked(const QString& text) {
    insert(pasteFilter_ ? pasteFilter_(text) : text);
}

void TMaskEdit::cutSelection() {
    if (!hasSelectedText())
        return;
    copy();
    removeSelection();
}

void TMaskEdit::restoreDisplay() {
    const int cursor = std::min(cursorPosition(), picture.length());
    showCells(cursor);
}

void TMaskEdit::keyPressEvent(QKeyEvent* event) {
    if (filtersPastes() && event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        event->accept();
        return;
    }
    if (!masked() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
    } else if (event->matches(QKeySequence::Cut)) {
        cutSelection();
    } else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // Every change rewrites the whole field, so there is no history.
    } else if (event->matches(QKeySequence::DeleteStartOfWord) ||
               event->matches(QKeySequence::DeleteEndOfWord) ||
               event->matches(QKeySequence::DeleteEndOfLine) ||
               event->matches(QKeySequence::DeleteCompleteLine)) {
        deleteSpan(event);
    } else if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
        backspace();
    } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        deleteForward();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QLineEdit reports returnPressed and leaves the event unaccepted.
        QLineEdit::keyPressEvent(event);
        return;
    } else if (!event->text().isEmpty() && event->text().front().isPrint() &&
               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        typeText(event->text());
    } else {
        // Cursor movement, selection and copying are QLineEdit's own.
        const int oldPosition = cursorPosition();
        QLineEdit::keyPressEvent(event);
        if (text() != shownText())
            restoreDisplay();
        settleCursor(oldPosition);
        return;
    }
    event->accept();
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!masked() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (!event->commitString().isEmpty())
        typeText(event->commitString());
    event->accept();
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!masked()) {
        // QLineEdit's own menu, its Paste going through the filter.
        QMenu* menu = createStandardContextMenu();
        QAction* paste = nullptr;
        const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* action : menu->actions())
            if (action->text().startsWith(pasteText))
                paste = action;
        if (paste && filtersPastes()) {
            disconnect(paste, &QAction::triggered, this, nullptr);
            connect(paste, &QAction::triggered, this, [this] {
                pasteClipboard();
                emit pastedWithoutKey();
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
        return;
    }
    // QLineEdit's own menu inserts and deletes text; under a mask the menu
    // offers the mask's overwrite editing instead, worded like Qt's menu.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](const char* name, const char* text, QKeySequence::StandardKey key,
                                  bool enabled, auto slot) {
        QString caption = QCoreApplication::translate("QLineEdit", text);
        if (key != QKeySequence::UnknownKey)
            caption += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    const bool selected = hasSelectedText();
    const bool writable = !isReadOnly();
    const bool canPaste = !QGuiApplication::clipboard()->text().isEmpty();
    add("edit-cut", "Cu&t", QKeySequence::Cut, writable && selected, &TMaskEdit::cutSelection);
    add("edit-copy", "&Copy", QKeySequence::Copy, selected, &QLineEdit::copy);
    add("edit-paste", "&Paste", QKeySequence::Paste, writable && canPaste, [this] {
        pasteClipboard();
        emit pastedWithoutKey();
    });
    add("edit-delete", "Delete", QKeySequence::UnknownKey, writable && selected,
        &TMaskEdit::removeSelection);
    menu->addSeparator();
    add("select-all", "Select All", QKeySequence::SelectAll, !text().isEmpty(),
        &QLineEdit::selectAll);
    menu->popup(event->globalPos());
    event->accept();
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection, where the system keeps one.
    if (filtersPastes() && event->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        pasteUnmasked(QGuiApplication::clipboard()->text(QClipboard::Selection));
        emit pastedWithoutKey();
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TMaskEdit::dropEvent(QDropEvent* event) {
    if (!filtersPastes() || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData filtered;
    filtered.setText(pasteFilter_(event->mimeData()->text()));
    QDropEvent drop(event->position(), event->possibleActions(), &filtered, event->buttons(),
                    event->modifiers(), event->type());
    drop.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&drop);
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
    emit pastedWithoutKey();
}
