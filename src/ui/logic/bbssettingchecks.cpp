#include "bbssettingchecks.h"

#include "textchecks.h"
#include "titlescan.h"

#include <bind/htmlhelpers.h>
#include <bind/serialnames.h>

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString NameLabel = u"登録名"_s;
const QString InputLabel = u"入力元 HTML ログファイルのあるディレクトリ"_s;
const QString OutputLabel = u"出力ファイル名"_s;
const QString CommentLabel = u"コメント"_s;

// A one-line value of bbs.lst: a line break would cut it (a name, its section line) short.
std::optional<QString> RefuseOneLine(const QString &text, const QString &label)
{
    if (auto refusal = RefuseLineBreak(text, label))
        return refusal;
    return RefuseUnstorable(text, label);
}

std::optional<Refusal> Refuse(const QString &message, const char *control)
{
    return Refusal { message, QLatin1String(control) };
}

std::optional<Refusal> Refuse(const char *message, const char *control)
{
    return Refuse(QString::fromUtf8(message), control);
}

} // namespace

// A title that does not close counts as another title; a file that cannot be read is refused
// by name.
std::optional<Refusal> CheckOutputTitle(
    const QString &outputFileName, const QString &title, const QString &pageEncoding)
{
    const std::optional<TextEncoding> encoding = PageEncodingOf(pageEncoding);
    if (!encoding)
        return std::nullopt; // nothing can be read in it; the check before this one refuses it
    const QFileInfo info(outputFileName);
    // An output file that is missing or still empty has no title that could contradict the
    // board's, so a new board is not held up.
    if (!info.isFile() || info.size() == 0)
        return std::nullopt;
    const Result<QString> start = ReadLinesThroughTitle(outputFileName, u"", CodecFor(*encoding));
    if (!start)
        return Refuse(
            u"出力ファイル %1\r\n別の出力ファイル名を指定するか、ファイルを確認してください。"_s.arg(
                start.status().message),
            "txtOutputFileName");
    const std::optional<QString> fileTitle = ReadPageTitle(*start);
    if (!fileTitle || !SameBbsTitle(*fileTitle, title))
        return Refuse(TitleMismatchMessage, "txtOutputFileName");
    return std::nullopt;
}

bool HasInvalidOutputCharacters(const QString &outputFileName, PathStyle style)
{
    const QString name = FileNameOf(outputFileName, style);
    if (name.contains(u'/') || name.contains(u'\\'))
        return true;
    const QString invalid = u":,;*?\"<>|"_s;
    for (qsizetype i = std::max(qsizetype(2), RootLength(outputFileName, style)); i < outputFileName.size();
         ++i) {
        if (invalid.contains(outputFileName.at(i)))
            return true;
    }
    return false;
}

std::optional<Refusal> CheckBbsSetting(const BbsSettingEntries &e, const QString &title)
{
    if (e.registeredName.isEmpty())
        return Refuse(EmptyNameMessage, "txtRegisteredName");
    if (auto refusal = RefuseOneLine(e.registeredName, NameLabel))
        return Refuse(*refusal, "txtRegisteredName");
    if (e.typeIndex < 0)
        return Refuse(NoTypeMessage, "cboType");
    // A value of bbs.lst that names no encoding the program knows is shown as it stands, and
    // nothing is stored until the user chooses one.
    if (!PageEncodingOf(e.pageEncoding))
        return Refuse(u"文字コード「%1」は扱えません。\r\n「%2」で選び直してください。"_s.arg(
                          e.pageEncoding, QString::fromUtf8(PageEncodingLabel)),
            "cboPageEncoding");
    if (e.inputDirName.isEmpty())
        return Refuse(EmptyInputDirectoryMessage, "txtInputDirName");
    if (auto refusal = RefuseOneLine(e.inputDirName, InputLabel))
        return Refuse(*refusal, "txtInputDirName");
    if (!QFileInfo::exists(e.inputDirName))
        return Refuse(MissingInputDirectoryMessage, "txtInputDirName");
    if (e.outputFileName.isEmpty())
        return Refuse(EmptyOutputFileMessage, "txtOutputFileName");
    if (auto refusal = RefuseOneLine(e.outputFileName, OutputLabel))
        return Refuse(*refusal, "txtOutputFileName");
    if (HasInvalidOutputCharacters(e.outputFileName))
        return Refuse(InvalidOutputCharactersMessage, "txtOutputFileName");
    // A name too long to be written would be accepted here and fail every bind.
    if (const std::optional<PathLengthProblem> problem
        = CheckPathLength(e.outputFileName, OutputNameRoom(e.makeSerial)))
        return Refuse(OutputPathTooLongMessage(*problem), "txtOutputFileName");
    if (auto refusal = RefuseUnstorable(e.comment, CommentLabel))
        return Refuse(*refusal, "txtComment");
    return CheckOutputTitle(e.outputFileName, title, e.pageEncoding);
}

QString OutputPathTooLongMessage(const PathLengthProblem &problem)
{
    QString what;
    switch (problem.part) {
    case PathLengthProblem::Part::FileName:
        what = u"「%1」のファイル名が長すぎるため、ファイルを作成できません。"_s.arg(OutputLabel);
        break;
    case PathLengthProblem::Part::DirectoryName:
        what = u"「%1」のパスにあるディレクトリ名「%2」が長すぎるため、ファイルを作成できません。"_s.arg(
            OutputLabel, problem.name);
        break;
    case PathLengthProblem::Part::WholePath:
        what = u"「%1」のパスが長すぎるため、ファイルを作成できません。"_s.arg(OutputLabel);
        break;
    }
    // Limit and length share one unit, so %2 appears twice: with limit 255 and length 300 the line
    // asks for 255 at most and reports 300 now.
    return what
        + u"\r\n%1 %2 までにしてください（いまは %3 %2 です）。"_s.arg(
            QString::number(problem.limit), NativeLengthUnit(), QString::number(problem.length));
}

bool StoreBbsSetting(const BbsSettingEntries &e, Stores &stores, qsizetype position)
{
    BbsRecord &board = stores.bbsList[position];
    // Compared here because the next assignment overwrites the old name.
    const bool renamed = board.RegisteredName != e.registeredName;
    board.RegisteredName = e.registeredName;
    // The index counts from 0 and the type list from 1, so entry 0 is type 1. The board keeps the
    // type's name, not its position, and TypeUsers searches for that name.
    board.BbsType = stores.bbsTypeList[e.typeIndex + 1].TypeName;
    board.InputDirName = e.inputDirName;
    board.OutputFileName = e.outputFileName;
    board.Comment = e.comment;
    board.MakeSerial = FlagText(e.makeSerial);
    board.PageEncoding = e.pageEncoding;
    // This lies in the shared settings, so the board stored last decides: log.HTML gives 1,
    // log.htm gives 0.
    stores.settings.ExtensionPreference = e.outputFileName.endsWith(u".html", Qt::CaseInsensitive) ? 1 : 0;
    return renamed;
}

QStringList TypeUsers(const BbsList &boards, const QString &typeName)
{
    QStringList users;
    for (const BbsRecord &board : boards) {
        if (board.BbsType == typeName)
            users << board.RegisteredName;
    }
    return users;
}

// Expects at least one user; for an empty list the text would still say that boards use the type.
QString TypeInUseMessage(const QStringList &users)
{
    QString text = u"選択されている BBS タイプは、以下の BBS が使用しています。\r\n\r\n"_s;
    for (const QString &name : users)
        text += u'\u3000' + name + QLatin1String("\r\n");
    text += u"\r\n\r\nまだ使用されている BBS タイプは削除できません。"_s;
    return text;
}

int ComboIndexAfterDelete(int deletedIndex, int count)
{
    if (count <= 0)
        return -1;
    // The entry after the deleted one has moved into its place: with 3 left, deleting entry 1
    // selects 1, and deleting entry 3 selects 2.
    return deletedIndex < count ? deletedIndex : count - 1;
}
