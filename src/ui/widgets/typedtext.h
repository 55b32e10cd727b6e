#pragma once

class QLineEdit;
class QPlainTextEdit;

// Run by each dialog on its boxes before the checks: the box then shows the text as it will be
// kept, look-alikes typed by the input method in their CP932 forms (FoldLookAlikes).
void FoldTypedText(QLineEdit *box);
void FoldTypedText(QPlainTextEdit *box);
void FoldTypedPath(QLineEdit *box);
