#include "boardpages.h"

#include <bind/dirlisting.h>
#include <bind/htmlhelpers.h>
#include <bind/pagefile.h>
#include <model/pathhelpers.h>

Result<BoardPages> ReadBoardPages(const QString &dir, const std::optional<QString> &title,
    const QString &outputFileName, TextEncoding encoding, WorkWatch *watch)
{
    return ReadBoardPages(dir, title, QStringList { outputFileName }, encoding, watch);
}

Result<BoardPages> ReadBoardPages(const QString &dir, const std::optional<QString> &title,
    const QStringList &skippedFiles, TextEncoding encoding, WorkWatch *watch)
{
    Begin(watch, WorkWatch::Phase::Listing, 0);
    const Result<QStringList> names = ListLogFiles(dir);
    if (!names)
        return names.status();
    BoardPages result;
    Begin(watch, WorkWatch::Phase::Reading, names->size());
    for (qsizetype i = names->size() - 1; i >= 0; --i, Step(watch)) {
        if (StopRequested(watch)) {
            result.stopped = true;
            return result;
        }
        const QString path = JoinPath(dir, names->at(i));
        if (PassedOverAsPage(path, skippedFiles))
            continue;
        Result<PageFile> read = ReadPageFile(path, CodecFor(encoding));
        if (!read) {
            result.unreadable << path;
            continue;
        }
        if (title) {
            const std::optional<QString> pageTitle = ReadPageTitle(read->text);
            if (!pageTitle || !SameBbsTitle(*pageTitle, *title))
                continue;
        }
        result.pages.append({ path, std::move(read->text) });
    }
    return result;
}

QStringList PageTexts(const BoardPages &pages)
{
    QStringList texts;
    texts.reserve(pages.pages.size());
    for (const BoardPage &page : pages.pages)
        texts << page.text;
    return texts;
}
