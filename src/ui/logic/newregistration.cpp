#include "newregistration.h"

#include "encodingproposal.h"
#include "textchecks.h"
#include "titlescan.h"

#include <bind/dirlisting.h>
#include <bind/htmlhelpers.h>
#include <bind/serialnames.h>
#include <bind/stringhelpers.h>
#include <model/pathcheck.h>
#include <model/pathhelpers.h>

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The page's title, read in the encoding proposed for the page.
struct FileTitle
{
    QString title;
    EncodingProposal encoding;
};

std::optional<FileTitle> ReadFileTitle(const QString &path)
{
    if (QFileInfo(path).size() == 0)
        return std::nullopt;
    // A page that cannot be read adds no title; the scan goes on with the others.
    const Result<PageStart> start = ReadPageStart(path);
    if (!start)
        return std::nullopt;
    const EncodingProposal encoding = ProposePageEncoding(*start);
    const std::optional<QString> title
        = ReadPageTitle(LinesThroughTitle(*start, u"\r\n", CodecFor(encoding.encoding)));
    if (!title)
        return std::nullopt;
    return FileTitle { *title, encoding };
}

// Each title once, empty ones dropped, in order of code points (exact, no locale).
QStringList DistinctSortedTitles(const QStringList &titles)
{
    QStringList result;
    for (const QString &title : titles) {
        if (!title.isEmpty() && !result.contains(title))
            result << title;
    }
    std::sort(result.begin(), result.end(),
        [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    return result;
}

std::optional<QString> RefuseDirectoryText(const QString &text)
{
    const QString label = QString::fromUtf8(InputDirectoryBoxLabel);
    if (auto refusal = RefuseLineBreak(text, label))
        return refusal;
    return RefuseUnstorable(text, label);
}

} // namespace

QString ExpandHomeDirectory(const QString &text, const QString &home)
{
    if (text == u"~")
        return home;
    if (!text.startsWith(u"~/"))
        return text;
    return (home.endsWith(u'/') ? home.chopped(1) : home) + text.sliced(1);
}

TitleScan ScanTitles(const QString &typedText, WorkWatch *watch)
{
    // Linux users type "~" for home; the board stores the path it stands for.
    const QString boxText = ExpandHomeDirectory(typedText, QDir::homePath());
    TitleScan scan;
    scan.directory = boxText;
    if (boxText.isEmpty()) {
        scan.refusal = QString::fromUtf8(NoDirectoryGivenMessage);
        return scan;
    }
    // The path becomes the board's InputDirName: it must come back from bbs.lst as typed.
    if ((scan.refusal = RefuseDirectoryText(boxText)))
        return scan;
    if (!QFileInfo::exists(boxText)) {
        scan.refusal = QString::fromUtf8(DirectoryNotFoundMessage);
        return scan;
    }
    Begin(watch, WorkWatch::Phase::Listing, 0);
    Result<QStringList> names = ListLogFiles(boxText);
    if (!names) {
        scan.directory = ParentDirectoryOrRoot(boxText);
        names = ListLogFiles(scan.directory);
    }
    if (!names) {
        // Neither the path nor its parent can be listed: say so, and why, rather than claim it
        // is empty.
        scan.refusal = names.status().message;
        return scan;
    }
    if (names->isEmpty()) {
        scan.refusal = QString::fromUtf8(NoFilesMessage);
        return scan;
    }

    QStringList titles;
    QHash<QString, QList<EncodingProposal>> proposals;
    Begin(watch, WorkWatch::Phase::Reading, names->size());
    for (const QString &name : std::as_const(*names)) {
        if (StopRequested(watch)) {
            scan.stopped = true;
            return scan;
        }
        Step(watch);
        // A file that cannot be read or whose title does not close adds nothing.
        if (const std::optional<FileTitle> file = ReadFileTitle(JoinPath(scan.directory, name))) {
            titles << file->title;
            proposals[file->title] << file->encoding;
        }
    }
    scan.listed = true;
    scan.titles = DistinctSortedTitles(titles);
    // Files that disagree on the encoding: those with the chosen title decide.
    for (const QString &title : std::as_const(scan.titles))
        scan.encodings.insert(title, ProposalForTitle(proposals.value(title)));
    if (scan.titles.isEmpty())
        scan.refusal = QString::fromUtf8(NoHtmlFilesMessage);
    return scan;
}

std::optional<QString> AlreadyRegisteredQuestion(
    const BbsList &list, const QString &directory, const QString &title)
{
    QStringList names;
    for (const BbsRecord &b : list) {
        if (b.BbsTitle == title && (b.InputDirName == directory || SameFile(b.InputDirName, directory)))
            names << u"「%1」"_s.arg(b.RegisteredName);
    }
    if (names.isEmpty())
        return std::nullopt;
    return u"このディレクトリの、このタイトルの BBS は、既に %1 として登録されています。\r\n"
           "続けて、もう一つ登録しますか？"_s.arg(names.join(u"、"_s));
}

QString ProposeOutputFileName(const QString &title)
{
    // Characters a file name cannot hold become their full-width forms.
    static const std::pair<const char16_t *, const char16_t *> replacements[] = {
        { u"\\", u"￥" },
        { u"/", u"／" },
        { u":", u"：" },
        { u",", u"，" },
        { u";", u"；" },
        { u"*", u"＊" },
        { u"?", u"？" },
        { u"\"", u"'" },
        { u"<", u"＜" },
        { u">", u"＞" },
        { u"|", u"｜" },
    };
    QString stem = title;
    for (const auto &[from, to] : replacements)
        stem = ReplaceAll(stem, QString::fromUtf16(from), QString::fromUtf16(to), Qt::CaseSensitive);

    // Control characters go; every other character stays. NUL goes as well: the system
    // would end the path at it and so name another file.
    stem.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return u <= 0x1F || (u >= 0x7F && u <= 0x9F);
    });

    qsizetype first = 0;
    qsizetype last = stem.size();
    while (first < last && stem.at(first) == u' ')
        ++first;
    while (last > first && stem.at(last - 1) == u' ')
        --last;
    stem = stem.sliced(first, last - first);

    if (stem.isEmpty())
        return QString::fromUtf8(DefaultOutputStem);
    if (stem.size() > OutputStemMaxLength) {
        qsizetype cut = OutputStemMaxLength;
        if (stem.at(cut - 1).isHighSurrogate())
            --cut; // never half a character
        stem.truncate(cut);
    }
    return stem;
}

QString FitOutputStem(const QString &stem, const QString &extension, const QString &directory,
    qsizetype nameMax, qsizetype pathMax)
{
    const qsizetype fixed = NativeLength(extension) + OutputNameRoom(true);
    const qsizetype budget
        = qMin(nameMax - fixed, pathMax - NativeLength(JoinPath(directory, QString())) - fixed);
    if (NativeLength(stem) <= budget)
        return stem;
    // Whole characters only: a base letter keeps its marks, a pair of surrogates stays whole.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype fits = 0;
    qsizetype length = 0;
    for (qsizetype start = 0, end = characters.toNextBoundary(); end > 0;
         start = end, end = characters.toNextBoundary()) {
        length += NativeLength(stem.sliced(start, end - start));
        if (length > budget)
            break;
        fits = end;
    }
    return fits > 0 ? stem.left(fits) : stem;
}

BbsRecord NewBoardRecord(
    const QString &title, const QString &directory, const Settings &settings, TextEncoding encoding)
{
    BbsRecord board;
    board.RegisteredName = title;
    board.BbsTitle = title;
    const QString extension = ProposesHtml(settings) ? u".html"_s : u".htm"_s;
    board.InputDirName = directory;
    const PathLimits limits = PathLimitsFor(directory);
    const QString stem
        = FitOutputStem(ProposeOutputFileName(title), extension, directory, limits.nameMax, limits.pathMax);
    board.OutputFileName = JoinPath(directory, stem + extension);
    board.SerialMode = settings.SerialMode + u'0';
    board.SerialArticleSize = settings.SerialArticleSize;
    board.OutputArticleSize = settings.OutputArticleSize;
    board.SerialByteSize = settings.SerialByteSize;
    board.OutputByteSize = settings.OutputByteSize;
    board.SerialNameRule = settings.SerialNameRule;
    board.PageEncoding = StoredPageEncoding(encoding);
    return board;
}
