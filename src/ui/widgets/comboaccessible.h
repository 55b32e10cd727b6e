#pragma once

// Where Qt names a drop-down list by the entry it shows (its own choice on Unix desktops, leaving
// the label to a relation that not every reader follows), the program's combo boxes are named by
// their accessible name, their label's text, and keep the entry as their value. Installed once.
void NameCombosByTheirLabels();
