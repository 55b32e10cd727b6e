#pragma once

#include <QFile>
#include <QStringDecoder>

#include <cstdio>
#include <functional>
#include <memory>

// A standard stream that shows on a console. The program writes UTF-8 everywhere; a Windows
// console shows text in its own code page (CP932 on a Japanese system), so the UTF-8 is decoded
// here and handed on whole through the wide console API. A character split between two writes
// waits for its rest. The stream's handle stays the console's, so terminal checks still see it.
class ConsoleFile : public QFile
{
public:
    using Sink = std::function<bool(QStringView)>;
    explicit ConsoleFile(Sink sink);

protected:
    qint64 writeData(const char *data, qint64 length) override;

private:
    Sink m_sink;
    QStringDecoder m_decoder { QStringDecoder::Utf8 };
};

// The wide console writer for stream when it is a Windows console; empty otherwise (a pipe, a
// file, any stream on other systems).
ConsoleFile::Sink ConsoleSinkFor(FILE *stream);

// stream opened for writing: a ConsoleFile on a Windows console, a plain QFile (UTF-8 bytes as
// written) everywhere else.
std::unique_ptr<QFile> OpenStandardStream(FILE *stream);
