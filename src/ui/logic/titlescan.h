#pragma once

#include <model/result.h>
#include <model/textcodec.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The start of a saved page as far as its title: the lines from the file's start up to and
// including the first one that holds "</title>" (letter case disregarded), or to its end.
// Lines end at CR LF or a lone CR, as in the list files. A large log is so read only as far as
// its title.
struct PageStart
{
    QList<QByteArray> lines; // without their line ends
    QByteArray read; // the bytes read for them (at least the file's first chunk), up to a limit
    bool whole = false; // read holds the whole file
};

// A failure when the file cannot be opened or read.
Result<PageStart> ReadPageStart(const QString &path);

// The lines decoded in codec, each followed by lineSeparator. No line end falls inside a
// character in any of the encodings, so each line decodes on its own.
QString LinesThroughTitle(const PageStart &start, QStringView lineSeparator, const TextCodec &codec);

// Both in one.
Result<QString> ReadLinesThroughTitle(
    const QString &path, QStringView lineSeparator, const TextCodec &codec = CodecFor(TextEncoding::Cp932));
