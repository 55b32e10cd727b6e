#include "consolefile.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

ConsoleFile::ConsoleFile(Sink sink)
    : m_sink(std::move(sink))
{
}

qint64 ConsoleFile::writeData(const char *data, qint64 length)
{
    const QString text = m_decoder(QByteArrayView(data, length));
    if (!text.isEmpty() && !m_sink(text))
        return -1;
    return length;
}

ConsoleFile::Sink ConsoleSinkFor(FILE *stream)
{
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return {};
    return [handle](QStringView text) {
        while (!text.isEmpty()) {
            DWORD written = 0;
            const auto chunk = DWORD(std::min<qsizetype>(text.size(), 8192));
            if (!WriteConsoleW(handle, text.utf16(), chunk, &written, nullptr) || written == 0)
                return false;
            text = text.sliced(written);
        }
        return true;
    };
#else
    Q_UNUSED(stream);
    return {};
#endif
}

std::unique_ptr<QFile> OpenStandardStream(FILE *stream)
{
    std::unique_ptr<QFile> file;
    if (ConsoleFile::Sink sink = ConsoleSinkFor(stream))
        file = std::make_unique<ConsoleFile>(std::move(sink));
    else
        file = std::make_unique<QFile>();
    file->open(stream, QIODevice::WriteOnly);
    return file;
}
