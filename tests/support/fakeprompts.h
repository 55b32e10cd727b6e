#pragma once

// The one fake for message boxes and pickers, shared by every window test: it records what
// the program asked and answers from queues instead of blocking.

#include <ui/widgets/pickers.h>
#include <ui/widgets/prompts.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FakePrompts final : public Prompts
{
public:
    struct Shown
    {
        QString text;
        QString caption; // as passed: empty means the program's title
        MessageIcon icon = MessageIcon::None;
        bool question = false;
    };

    QList<Shown> shown;
    QList<bool> answers; // for askOkCancel, taken from the front; OK when empty
    QStringList opened; // files handed to the viewer
    bool viewerStarts = true; // false: the viewer fails, as on a desktop without one

    void showMessage(QWidget *, const QString &text, MessageIcon icon, const QString &caption) override
    {
        shown.append({ text, caption, icon, false });
    }

    bool askOkCancel(QWidget *, const QString &text, const QString &caption) override
    {
        shown.append({ text, caption, MessageIcon::None, true });
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    void openInViewer(QWidget *, const QString &path, std::function<void()> failed) override
    {
        opened << path;
        if (!viewerStarts)
            failed();
    }

    QStringList texts() const
    {
        QStringList list;
        for (const Shown &s : shown)
            list << s.text;
        return list;
    }

    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }
};

class FakePickers final : public Pickers
{
public:
    struct Request
    {
        QString startText;
        QString title; // file picker only
        QString defaultDirectory;
    };

    QList<std::optional<QString>> directoryAnswers; // taken from the front; Cancel when empty
    QList<std::optional<QString>> fileAnswers;
    QList<Request> directoryRequests;
    QList<Request> fileRequests;

    std::optional<QString> pickDirectory(
        QWidget *, const QString &startText, const QString &defaultDirectory) override
    {
        directoryRequests.append({ startText, QString(), defaultDirectory });
        return directoryAnswers.isEmpty() ? std::nullopt : directoryAnswers.takeFirst();
    }

    std::optional<QString> pickFile(QWidget *, const QString &outputFileName, const QString &title,
        const QString &defaultDirectory) override
    {
        fileRequests.append({ outputFileName, title, defaultDirectory });
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.takeFirst();
    }
};
