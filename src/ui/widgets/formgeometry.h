#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

// Twips on the widget's own screen: round(1440 / logical dpi) twips to a pixel.
int TwipsPerPixelOf(const QWidget *widget);
int Twips(const QWidget *widget, double twips);
QSize TwipsSize(const QWidget *widget, double width, double height);
QRect TwipsRect(const QWidget *widget, double left, double top, double width, double height);

// The forms' fonts, asked for by name; fontconfig gives the installed Japanese Gothic.
QFont FormFont(); // "ＭＳ Ｐゴシック" 9.75 pt
QFont FixedFont(); // "ＭＳ ゴシック" 9.75 pt

// A fixed-size modal dialog without minimise and maximise buttons and without a task-bar
// entry (it has a parent). Its size is at least the one given in twips and never clips its
// layout's contents.
void MakeFixedDialog(QDialog *dialog, double widthTwips, double heightTwips);

// Opens dialog 600 twips below and 800 right of opener's top-left corner, pulled back so
// that it ends on the opener's screen. (On Wayland the compositor places windows.)
void PlaceBelowRight(QWidget *dialog, const QWidget *opener);
// The window manager tells a window's frame only once it has shown it: a window placed before
// is moved back onto its screen then, if its frame reaches past an edge.
void KeepFrameOnScreen(QWidget *window);
// Centres box on opener.
void PlaceCentred(QWidget *box, const QWidget *opener);
