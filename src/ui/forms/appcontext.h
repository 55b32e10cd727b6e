#pragma once

#include <model/records.h>
#include <ui/logic/dialogstate.h>
#include <ui/logic/storefiles.h>

class MainList;
class Pickers;
class Prompts;

// What every window gets through its constructor: the stores with their files, the shared
// dialog state, the message boxes and pickers, and the main window's list.
struct AppContext
{
    Stores &stores;
    StoreFiles &files;
    DialogState &state;
    Prompts &prompts;
    Pickers &pickers;
    MainList *mainList = nullptr;
};
