#pragma once

#include "articles.h"
#include "bindcontext.h"
#include "bindjournal.h"

#include <model/records.h>

#include <optional>

// Where the progress bar moves while the files are written: from start towards end, in
// proportion to what has been written. end <= start leaves it alone.
struct ProgressSpan
{
    int start = 0;
    int end = 0;
};

// Writes state.MergedArticles into serial files (oldest first) and the output file.
// True when every write succeeded. The serial files are all named in journal (one in memory
// when null) before the first is written, and removed again when the output file cannot be
// written; a journal that cannot be written fails the board before any file, with its lines.
bool WriteOutputAndSerials(BindContext &ctx, BoardBindState &state, const BbsRecord &board,
    const BbsTypeRecord &type, SerialJournal *journal = nullptr, ProgressSpan progress = {});

// The file a write makes: the board's output file (replaced), or its next serial file (always a
// new file).
enum class ArticleFileKind { Output, Serial };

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
