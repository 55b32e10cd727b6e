#pragma once

// A program directory in a temporary folder with the stores, shared dialog state and fakes
// that every window test needs.

#include "fakeprompts.h"

#include <ui/forms/appcontext.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

struct UiHarness
{
    QTemporaryDir home;
    Stores stores;
    StoreFiles files { home.path(), stores };
    DialogState state;
    FakePrompts prompts;
    FakePickers pickers;

    AppContext context(MainList *mainList = nullptr)
    {
        return AppContext { stores, files, state, prompts, pickers, mainList };
    }

    QString path(const QString &name) const { return home.filePath(name); }
};

// Runs action on the next modal window that opens (the log window after a bind, say), then
// lets the test go on: for windows opened with exec() inside the code under test. A modal
// window already open when this is called does not count.
inline void OnNextModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QWidget *already = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, action, already] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != already) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

// Clicks the named button of a window.
inline void ClickButton(QWidget *window, const char *name)
{
    if (auto *button = window->findChild<QPushButton *>(QLatin1String(name)))
        button->click();
}

// Leaves a window as the user says: "Esc", "close" (its close box) or the named button.
inline void LeaveWith(QWidget *window, const QString &how)
{
    if (how == u"Esc")
        QTest::keyClick(window, Qt::Key_Escape);
    else if (how == u"close")
        window->close();
    else
        ClickButton(window, how.toLatin1().constData());
}
