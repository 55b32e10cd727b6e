#include "typesettinglogic.h"

#include "textchecks.h"

#include <bind/stringhelpers.h>
#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/readfile.h>

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;

const QString TypeNameLabel = u"BBS タイプ名"_s;
const QString KeyWordEntryLabel = u"追加するキーワード"_s;
const QString KeyWordListLabel = u"登録されているキーワード"_s;
const QString TimeKeyWordLabel = u"投稿日時を識別するキーワード"_s;
const QString CommentLabel = u"コメント"_s;
const QStringList DivisionLabels
    = { u"冒頭記事の上の区切り"_s, u"記事間の区切り"_s, u"末尾記事の下の区切り"_s };

QString DivisionControl(int k) { return u"txtArticleDivision_%1"_s.arg(k); }

std::optional<Refusal> Refuse(const QString &message, const QString &control)
{
    return Refusal { message, control };
}

// The checks in their order: required entries first, then the name's uniqueness.
std::optional<Refusal> CheckRequired(const TypeEntries &e, const BbsTypeList &types, qsizetype editedPosition)
{
    if (e.typeName.isEmpty())
        return Refuse(u"「BBS タイプ名」を入力してください。"_s, u"txtTypeName"_s);
    if (e.keyWords.isEmpty())
        return Refuse(
            u"「記事部分を識別するキーワード」が一件も登録されていません。"_s, u"txtArticleKeyWord"_s);
    if (e.timeKeyWord.isEmpty())
        return Refuse(u"「投稿日時を識別するキーワード」が指定されていません。"_s, u"txtTimeKeyWord"_s);
    for (int k = 0; k < 3; ++k) {
        // A missing entry counts as blank. The refusal names the first blank box, so with only the
        // middle one empty it points to txtArticleDivision_1.
        if (e.divisions.value(k).isEmpty())
            return Refuse(u"「記事の区切りタグ記述」の指定に空欄があります。全て埋めてください。"_s,
                DivisionControl(k));
    }
    for (qsizetype position = 1; position <= types.count(); ++position) {
        // The edited record is passed over, or applying a type under its unchanged name would be
        // refused as a duplicate. Names that differ only in letter case count as different.
        if (position != editedPosition
            && types.at(position).TypeName.compare(e.typeName, Qt::CaseSensitive) == 0)
            return Refuse(u"その BBS タイプ名は既に使われています。\r\n"
                          "別の BBS タイプ名を指定してください。"_s,
                u"txtTypeName"_s);
    }
    return std::nullopt;
}

// Text that type.lst or bbs.lst could not give back as typed after a restart. The date
// keyword is one line of type.lst, unlike the division texts and keywords, whose line breaks
// are kept as lone LFs: a break in it would cut its line in two on the next load.
std::optional<Refusal> CheckStorable(const TypeEntries &e)
{
    // Picks the earliest message in the list. All the checks in the braces have run by then, so
    // the order decides which message shows, not which checks are made.
    const auto first = [](std::initializer_list<std::optional<QString>> checks) -> std::optional<QString> {
        for (const std::optional<QString> &c : checks) {
            if (c)
                return c;
        }
        return std::nullopt;
    };
    if (auto m
        = first({ RefuseLineBreak(e.typeName, TypeNameLabel), RefuseUnstorable(e.typeName, TypeNameLabel) }))
        return Refuse(*m, u"txtTypeName"_s);
    for (int k = 0; k < 3; ++k) {
        // value() returns a temporary; binding it to a const reference keeps it alive to the end
        // of the loop body.
        const QString &text = e.divisions.value(k);
        if (auto m
            = first({ RefuseBackspace(text, DivisionLabels[k]), RefuseUnstorable(text, DivisionLabels[k]) }))
            return Refuse(*m, DivisionControl(k));
    }
    for (const QString &keyWord : e.keyWords) {
        if (auto m = first(
                { RefuseBackspace(keyWord, KeyWordListLabel), RefuseUnstorable(keyWord, KeyWordListLabel) }))
            return Refuse(*m, u"lstArticleKeyWord"_s);
    }
    if (auto m = first({ RefuseLineBreak(e.timeKeyWord, TimeKeyWordLabel),
            RefuseUnstorable(e.timeKeyWord, TimeKeyWordLabel) }))
        return Refuse(*m, u"txtTimeKeyWord"_s);
    // Line breaks are allowed in the comment, so only the check for unstorable text applies.
    if (auto m = RefuseUnstorable(e.comment, CommentLabel))
        return Refuse(*m, u"txtComment"_s);
    return std::nullopt;
}

QString BbsListPath(const StoreFiles &files)
{
    return QDir::toNativeSeparators(QDir(files.programDirectory()).filePath(BbsListFileName));
}

} // namespace

TypeEntries TypeEntriesFromRecord(const BbsTypeRecord &type)
{
    TypeEntries e;
    e.typeName = type.TypeName;
    for (int k = 0; k < 3; ++k)
        e.divisions << RecordTextToBox(type.ArticleDivision.value(k));
    for (const QString &keyWord : type.ArticleKeyWord)
        e.keyWords << RecordTextToBox(keyWord);
    e.blockquote = ChecksQuotations(type);
    e.timeKeyWord = RecordTextToBox(type.TimeKeyWord);
    e.timeAfterBody = PostDateAfterBody(type);
    e.comment = RecordTextToBox(type.Comment);
    return e;
}

BbsTypeRecord TypeFromEntries(const TypeEntries &e)
{
    BbsTypeRecord type;
    type.TypeName = e.typeName;
    for (int k = 0; k < 3; ++k)
        type.ArticleDivision << BoxTextToRecord(e.divisions.value(k));
    for (const QString &keyWord : e.keyWords)
        type.ArticleKeyWord << BoxTextToRecord(keyWord);
    type.BqCheck = FlagText(e.blockquote);
    type.TimeKeyWord = e.timeKeyWord;
    type.TimePosition = e.timeAfterBody ? 1 : 0;
    type.Comment = BoxTextToRecord(e.comment);
    return type;
}

void AppendNewType(BbsTypeList &types)
{
    BbsTypeRecord type;
    // Three empty divisions from the start, one for each box of the dialog.
    type.ArticleDivision = { QString(), QString(), QString() };
    type.BqCheck = FlagText(true);
    type.TimePosition = 0;
    types.append(type);
}

qsizetype EditedTypePosition(bool newTypeMode, int comboIndex, qsizetype typeCount)
{
    // Combo index 0 is position 1. With nothing selected, index -1 gives position 0, which
    // ApplyTypeEntries turns away.
    return newTypeMode ? typeCount : qsizetype(comboIndex) + 1;
}

std::optional<Refusal> CheckTypeEntries(
    const TypeEntries &entries, const BbsTypeList &types, qsizetype editedPosition)
{
    // Missing entries and a used name are reported before unstorable text, so a user with both
    // problems sees the former first.
    if (auto refusal = CheckRequired(entries, types, editedPosition))
        return refusal;
    return CheckStorable(entries);
}

std::optional<QString> AddKeyWord(QStringList &items, QString &entryBox)
{
    if (entryBox.isEmpty())
        return u"追加するキーワードを入力してください。"_s;
    if (items.contains(entryBox, Qt::CaseSensitive))
        return u"そのキーワードは既に登録されています。"_s;
    // Refused here already, so that the list only ever holds what type.lst can keep.
    if (auto m = RefuseBackspace(entryBox, KeyWordEntryLabel))
        return m;
    if (auto m = RefuseUnstorable(entryBox, KeyWordEntryLabel))
        return m;
    items << entryBox;
    // Emptied only on success: a refused keyword stays in the box to be corrected.
    entryBox.clear();
    return std::nullopt;
}

std::optional<QString> EditKeyWord(QStringList &items, int selectedRow, QString &entryBox)
{
    if (selectedRow < 0 || selectedRow >= items.size())
        return u"編集する項目を選択してください。"_s;
    // The keyword moves out of the list and replaces whatever the box held. It returns only
    // through AddKeyWord, and then as the last item.
    entryBox = items.takeAt(selectedRow);
    return std::nullopt;
}

std::optional<QString> CheckKeyWordSelectedForDelete(int selectedRow)
{
    if (selectedRow < 0)
        return u"削除する項目を選択してください。"_s;
    return std::nullopt;
}

IoStatus RenameTypeInBbsListFile(const StoreFiles &files, const QString &oldName, const QString &newName)
{
    const QString path = BbsListPath(files);
    if (files.isProtected(BbsListFileName))
        return IoStatus::failure(
            u"%1 は起動時に読み込めなかったため、BBS タイプ名の変更を書き込みませんでした。"_s.arg(path));
    // Read as at start (a byte order mark passed over); a file gone since is a failure here.
    const QString listPath = QDir(files.programDirectory()).filePath(BbsListFileName);
    const Result<QString> read
        = QFileInfo::exists(listPath) ? ReadListFile(listPath) : ReadFileText(listPath);
    if (!read)
        return IoStatus::failure(read.status().code,
            read.status().message + u"\r\nそのため、BBS タイプ名の変更を書き込めませんでした。"_s);
    const QString from = CrLf + u"BbsType="_s + oldName + CrLf;
    const QString to = CrLf + u"BbsType="_s + newName + CrLf;
    const QString text = ReplaceAll(*read, from, to, Qt::CaseSensitive);
    return WriteProgramFile(files.programDirectory(), BbsListFileName, Cp932::Encode(QString(text + CrLf)));
}

TypeApplyResult ApplyTypeEntries(
    const TypeEntries &e, qsizetype editedPosition, Stores &stores, StoreFiles &files, DialogState &state)
{
    TypeApplyResult result;
    if (editedPosition < 1 || editedPosition > stores.bbsTypeList.count())
        return result;
    BbsTypeRecord &type = stores.bbsTypeList.at(editedPosition);
    const QString oldName = type.TypeName;
    type = TypeFromEntries(e);
    // The name changes below, with the boards that use it.
    type.TypeName = oldName;

    if (oldName.compare(e.typeName, Qt::CaseSensitive) != 0) {
        result.addToCombo = state.NewTypeMode;
        result.renameInCombo = !state.NewTypeMode;
        result.newName = e.typeName;
        for (BbsRecord &board : stores.bbsList) {
            if (board.BbsType.compare(oldName, Qt::CaseSensitive) == 0)
                board.BbsType = e.typeName;
        }
        if (const IoStatus status = RenameTypeInBbsListFile(files, oldName, e.typeName); !status)
            result.failures << status.message;
        type.TypeName = e.typeName;
    }
    state.NewTypeMode = false;
    if (const IoStatus status = files.writeTypeList(); !status)
        result.failures << status.message;
    return result;
}

void CancelTypeDialog(BbsTypeList &types, const DialogState &state)
{
    // The list counts from 1, so count() is the position of the last record, the blank one that
    // AppendNewType added.
    if (state.NewTypeMode && !types.isEmpty())
        types.removeAt(types.count());
}
