#pragma once

#include <QStringList>

// The dialog whose box the directory picker writes into.
enum class PickerCaller { BbsSetting, NewRegistration, Environment };

// State the dialogs hand to each other while the program runs; never stored.
struct DialogState
{
    bool NewRegistrationMode = false; // the BBS settings dialog finishes a new registration
    bool NewTypeMode = false; // the BBS type dialog edits a type appended just now
    PickerCaller DirPickerCaller = PickerCaller::BbsSetting;
    QStringList TitleCandidates; // the titles the new-registration scan found
    bool LogWindowFromMenu = false; // the bind-log window shows bindlog.txt, not the last bind's log
};
