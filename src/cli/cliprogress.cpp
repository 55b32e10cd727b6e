#include "cliprogress.h"

#include <QFileDevice>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int BoardSteps = 100; // as the engine counts a board's share of the bar

} // namespace

bool WritesToTerminal(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    if (!file || file->handle() < 0)
        return false;
#ifdef Q_OS_WIN
    return _isatty(file->handle()) != 0;
#else
    return ::isatty(file->handle()) == 1;
#endif
}

TerminalProgress::TerminalProgress(QIODevice &device, QStringList boardNames)
    : m_device(device)
    , m_names(std::move(boardNames))
{
}

TerminalProgress::~TerminalProgress() { finish(); }

void TerminalProgress::setRange(int, int) { }

void TerminalProgress::setValue(int value)
{
    if (value <= 0 || m_names.isEmpty())
        return;
    const int board = std::min((value - 1) / BoardSteps, int(m_names.size()) - 1);
    const int percent = std::min(value - board * BoardSteps, BoardSteps);
    if (board == m_board && percent == m_percent)
        return;
    if (board != m_board)
        finish();
    m_board = board;
    m_percent = percent;
    // "\x1b[K" clears what a longer earlier text of the line left behind.
    write(
        u"\r[%1/%2] %3  %4%\x1b[K"_s.arg(board + 1).arg(m_names.size()).arg(m_names.at(board)).arg(percent));
}

void TerminalProgress::finish()
{
    if (m_board < 0)
        return;
    write(u"\n"_s);
    m_board = -1;
    m_percent = -1;
}

void TerminalProgress::write(const QString &text)
{
    m_device.write(text.toUtf8());
    // The line has to show now, not when the buffer fills.
    if (auto *file = qobject_cast<QFileDevice *>(&m_device))
        file->flush();
}
