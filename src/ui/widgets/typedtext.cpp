/*
 * Rewrites the text of an edit box with its look-alike characters folded, leaving the cursor where
 * it was. A box whose text needs no folding is not touched, so it keeps its undo history and emits
 * no change signal.
 */
#include "typedtext.h"

#include <ui/logic/textchecks.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// Each look-alike is replaced by one character, so the cursor keeps its place.
void SetKeepingCursor(QLineEdit *box, const QString &text)
{
    if (text == box->text())
        return;
    const int cursor = box->cursorPosition();
    box->setText(text);
    box->setCursorPosition(cursor);
}

} // namespace

void FoldTypedText(QLineEdit *box) { SetKeepingCursor(box, FoldLookAlikes(box->text())); }

void FoldTypedPath(QLineEdit *box) { SetKeepingCursor(box, FoldLookAlikesInPath(box->text())); }

void FoldTypedText(QPlainTextEdit *box)
{
    const QString text = box->toPlainText();
    const QString folded = FoldLookAlikes(text);
    if (folded == text)
        return;
    // Read before setPlainText, which puts the cursor back at the start.
    const int cursor = box->textCursor().position();
    box->setPlainText(folded);
    QTextCursor moved = box->textCursor();
    moved.setPosition(cursor);
    box->setTextCursor(moved);
}
