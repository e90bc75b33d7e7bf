// A one-line edit with an edit mask of fixed digit positions and literals.
#pragma once

#include <QLineEdit>
#include <QString>
#include <vector>

// A parsed edit mask. Notation: "picture;keep-literals;blank", for example
// "9999999999999;1;_" or "\09999999;1;_".
//   picture: "9" is a position that takes one decimal digit and may stay
//            blank; "\" makes the next character a literal; every other
//            character is a literal as well.
//   keep-literals: "1" (or the field left out) puts the literals into the
//            value, "0" leaves them out.
//   blank:   the character shown in a blank position ("_" when left out).
// The empty mask means no mask: free text of any length.
class TEditMaskPicture {
  public:
    struct TCell {
        bool isDigit;  // a digit position; otherwise a literal
        QChar literal; // the literal's character
    };

    TEditMaskPicture() = default;
    explicit TEditMaskPicture(const QString& mask);

    bool isEmpty() const { return cells.empty(); }
    int length() const { return static_cast<int>(cells.size()); }
    const TCell& cell(int index) const { return cells[static_cast<size_t>(index)]; }
    bool keepsLiterals() const { return keepLiterals; }
    QChar blank() const { return blankChar; }

  private:
    std::vector<TCell> cells;
    bool keepLiterals = true;
    QChar blankChar = QLatin1Char('_');
};

// The number field. Under a mask the field always holds the mask's full
// length: digit positions hold a digit or are blank, literals are fixed.
// Editing overwrites: a typed digit replaces the position at the cursor,
// a deleted digit leaves a blank, and the cursor steps over literals.
// Enter and Return are passed on like in a plain QLineEdit, so the window's
// key handling still sees them.
//
// Use SetValue, not QLineEdit::setText, to put text into a masked field.
class TMaskEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TMaskEdit(QWidget* parent = nullptr);

    // Applies a new mask to the field. The characters of the current value,
    // without the old mask's literals and without trailing blanks, are laid
    // into the new mask's positions from the left; the new literals stand at
    // their places and the remaining positions stay blank. A position takes
    // a digit only: any other character leaves its position blank.
    // Characters beyond the new mask's length are dropped, as the field
    // holds at most that many. The empty mask removes the mask and keeps the
    // characters as free text.
    void setEditMask(const QString& mask);
    QString editMask() const;

    // The value: under a mask always the full length, a space for each blank
    // position, the literals included (unless the mask leaves them out);
    // without a mask the text as typed.
    QString value() const;

    // Puts text into the field. Under a mask the characters are laid into
    // the digit positions from the left like typing (a literal of the mask
    // is not expected in the text); a character that is no digit leaves
    // its position blank.
    void setValue(const QString& text);

    // What text pasted or dropped into the field becomes while it has no
    // mask (the window gives the number field's rule); none: the text as it
    // is. Under a mask only digits go into the positions anyway.
    using TPasteFilter = QString (*)(const QString& pasted);
    void setPasteFilter(TPasteFilter filter) { pasteFilter_ = filter; }

  signals:
    // Text was pasted by the context menu, the middle button or a drop: no
    // key release follows such a paste, as one follows a paste by a key.
    void pastedWithoutKey();
    // Typing or pasting under a mask left text over: what came after the
    // field's last position was full (an add-on after a whole number). Sent
    // after the field shows the new value.
    void textLeftOver(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool masked() const { return !picture.isEmpty(); }
    QString shownText() const;
    void showCells(int cursor);
    int layIn(const QString& chars);
    void typeText(const QString& text);
    void blankRange(int from, int to);
    bool removeSelection();
    void backspace();
    void deleteForward();
    void deleteSpan(const QKeyEvent* event);
    void settleCursor(int oldPosition);
    int nextDigitCell(int from) const;
    int previousDigitCell(int before) const;
    void pasteClipboard();
    void pasteUnmasked(const QString& text);
    bool filtersPastes() const { return !masked() && !isReadOnly() && pasteFilter_; }
    void cutSelection();
    void restoreDisplay();

    QString editMask_;
    TEditMaskPicture picture;
    // One entry per mask position: the digit or a space (blank) at a digit
    // position, the literal's character at a literal.
    std::vector<QChar> cells;
    TPasteFilter pasteFilter_ = nullptr;
};
