#pragma once

#include <QString>

inline constexpr auto NoLogRecordedText = "ログは記録されていません。";
inline constexpr auto LogReadFailedText = "ログの読み込みに失敗しました。";
// The window shows the newest entries only: the first this many bytes of bindlog.txt.
inline constexpr qsizetype ResultLogWindowByteCap = 32768;

// The first maxBytes bytes of text in CP932, cut before a character that would not fit whole
// (a double-byte character is never shown in half).
QString LeadingCp932Bytes(const QString &text, qsizetype maxBytes);

// What the bind-log window shows: the bind's result log, or (fromMenu) the stored log.
QString ResultLogWindowText(bool fromMenu, const QString &resultLog, const QString &programDirectory);
