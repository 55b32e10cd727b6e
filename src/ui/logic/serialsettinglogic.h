#pragma once

#include "refusal.h"

#include <model/records.h>

#include <QString>

#include <optional>

// The serial file settings dialog's checks and stores, free of widgets.

inline constexpr auto SerialUnexpectedErrorMessage = "予期せぬエラーです。各記入項目を再確認してください。";

// What the dialog's controls hold.
struct SerialEntries
{
    SerialSizeRule makeRule = SerialSizeRule::ArticleCount; // optMakeRule_0, optMakeRule_1
    QString serialArticleSize;
    QString outputArticleSize;
    QString serialByteSize;
    QString outputByteSize;
    int nameRule1 = -1; // optSerialNameRule_1: 0..2, or -1 when none is chosen
    int nameRule2 = -1; // optSerialNameRule_2: 0..3, or -1

    bool operator==(const SerialEntries &) const = default;
};

// The board as the dialog opens on it.
SerialEntries SerialEntriesFromBoard(const BbsRecord &board);

// The checks of the two boxes that the chosen rule uses: empty, not a number, too small.
std::optional<Refusal> CheckSerialEntries(const SerialEntries &entries);

// Every box whose value has a fraction gets the next whole number above it, as its text.
void RoundUpSizes(SerialEntries &entries);

// Stores checked and rounded entries: first the common serial settings, then every board
// that follows them (the edited one included), then the edited board becomes one with
// settings of its own. False when a size does not fit the common settings' 16 bits: the
// common values stored before it keep their new values, and no board has changed.
bool ApplySerialEntries(const SerialEntries &entries, qsizetype boardPosition, Stores &stores);
