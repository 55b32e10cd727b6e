#pragma once

#include <QStringList>

// State the dialogs hand to each other while the program runs; never stored.
struct DialogState
{
    bool NewRegistrationMode = false; // the BBS settings dialog finishes a new registration
    bool NewTypeMode = false; // the BBS type dialog edits a type appended just now
    int DirPickerCaller = 0; // 0 BBS settings, 1 new registration, else environment
    QStringList TitleCandidates; // the titles the new-registration scan found
    qint16 LogWindowFromMenu = 0; // 1: the bind-log window shows bindlog.txt
};
