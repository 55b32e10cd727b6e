#pragma once

// The names of a board's serial files: the next one to write, and whether a name is one of them.

#include <QString>

#include <optional>

// Names the serial files of one output file, listing its directory once: each name has one
// more than the largest number in use, those it gave before included, written as serialNameRule
// says (its first character the digits, its second the separator).
class SerialNamer
{
public:
    SerialNamer(const QString &outputFileName, const QString &serialNameRule);
    // The full path of the next serial file. fallback: no listed name begins with the stem, and
    // the name is the fallback one, the same every time.
    QString next(bool &fallback);

private:
    QString m_dirPrefix;
    QString m_stem;
    QString m_ext;
    QString m_separator;
    int m_digitRule = 0;
    std::optional<QString> m_largest; // none: nothing listed to number from
};

// Whether path is a name the namer gives serial files of outputFileName under serialNameRule:
// beside the output file, its stem, the rule's separator, a number from 1 written with the rule's
// digits, its extension; or the fallback name.
bool IsSerialFileName(const QString &path, const QString &outputFileName, const QString &serialNameRule);

// The most a serial file's name adds to its output file's: the longest separator and a number of
// up to five digits (99,999 serial files; beyond, a serial file that cannot be named so keeps its
// articles in the output file).
inline constexpr qsizetype SerialNameRoom = 1 + 5;

// The room an output file's name must leave below the file system's limit: the writer's
// temporary name beside it, and with serial files that of the longest serial file's name. The
// settings dialog, the name proposed for a new board and the bind all measure by it.
qsizetype OutputNameRoom(bool makesSerial);
