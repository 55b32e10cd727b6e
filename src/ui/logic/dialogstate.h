#pragma once

#include <QStringList>

// State the dialogs hand to each other while the program runs; never stored. A picker returns
// its path to the dialog that opened it, and the bind-log window gets its text from its opener:
// neither needs a note of who asked.
struct DialogState
{
    bool NewRegistrationMode = false; // the BBS settings dialog finishes a new registration
    // The BBS type dialog edits a type appended just now. A mode its opening, Apply and Cancel
    // read; whether it stored anything, its opener asks the dialog.
    bool NewTypeMode = false;
    QStringList TitleCandidates; // the titles the new-registration scan found
};
