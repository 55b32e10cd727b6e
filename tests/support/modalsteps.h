#pragma once

// Steps on modal windows that the code under test opens with exec(), by objectName: for
// roads through several dialogs, where the next window opens while the last is still open.

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

// Runs action once the active modal window is the one named, then lets the test go on.
inline void OnModal(const QString &objectName, std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer(qApp);
    timer->setObjectName(u"modalStep"_s);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, objectName, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == objectName && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

// Drops the steps still waiting (a test that failed half-way): their captures are gone.
inline void CancelModalSteps()
{
    for (QTimer *timer : qApp->findChildren<QTimer *>(u"modalStep"_s, Qt::FindDirectChildrenOnly))
        delete timer;
}

template <typename T> T *Child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

// Waits until the work on pages that a click started (its progress line, frmPageWork) has ended
// and its outcome is shown; false when it does not end in time.
inline bool WaitForPageWork(int timeoutMs = 60000)
{
    return QTest::qWaitFor(
        [] {
            const QWidgetList widgets = QApplication::allWidgets();
            return std::none_of(widgets.cbegin(), widgets.cend(),
                [](const QWidget *w) { return w->objectName() == u"frmPageWork" && w->isVisible(); });
        },
        timeoutMs);
}

// Clicks the named button of a window, then waits for the work on pages it started.
inline bool ClickAndWait(QWidget *window, const char *name)
{
    if (auto *button = window->findChild<QAbstractButton *>(QLatin1String(name)))
        button->click();
    return WaitForPageWork();
}
