#pragma once

#include <QString>

#include <optional>

class QWidget;

// The file and directory pickers. A picker returns the chosen path, or nullopt for Cancel
// and the close box; the dialog that opened it writes its own box.
class Pickers
{
public:
    virtual ~Pickers() = default;
    // startText: the opener's box; defaultDirectory: where to start when it names nothing.
    virtual std::optional<QString> pickDirectory(
        QWidget *opener, const QString &startText, const QString &defaultDirectory)
        = 0;
    // outputFileName and title: the BBS settings dialog's boxes.
    virtual std::optional<QString> pickFile(
        QWidget *opener, const QString &outputFileName, const QString &title, const QString &defaultDirectory)
        = 0;
};
