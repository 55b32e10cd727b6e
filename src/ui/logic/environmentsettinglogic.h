#pragma once

#include "refusal.h"

#include <model/records.h>

#include <QString>

#include <optional>

// The environment settings dialog's stores, free of widgets.

// What the dialog's controls hold.
struct EnvironmentEntries
{
    bool saveWindowPosition = false;
    bool showBindLog = false;
    QString logHistory;
    bool autoDelete = false;
    QString defaultDirectory;

    bool operator==(const EnvironmentEntries &) const = default;
};

EnvironmentEntries EnvironmentEntriesFromSettings(const Settings &settings);

// Stores the entries field by field, checking each where its turn comes. A refusal stops
// there: what was stored before it stays in the settings, as a refused OK leaves it.
std::optional<Refusal> StoreEnvironmentEntries(const EnvironmentEntries &entries, Settings &settings);
