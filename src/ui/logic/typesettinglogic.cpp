#include "typesettinglogic.h"

#include "textchecks.h"

#include <bind/texthelpers.h>
#include <model/cp932.h>
#include <model/listfiles.h>
#include <model/readfile.h>

#include <QDir>

namespace {

const QString CrLf = QStringLiteral("\r\n");

const QString TypeNameLabel = QStringLiteral("BBS タイプ名");
const QString KeyWordEntryLabel = QStringLiteral("追加するキーワード");
const QString KeyWordListLabel = QStringLiteral("登録されているキーワード");
const QString TimeKeyWordLabel = QStringLiteral("投稿日時を識別するキーワード");
const QString CommentLabel = QStringLiteral("コメント");
const QStringList DivisionLabels = { QStringLiteral("冒頭記事の上の区切り"), QStringLiteral("記事間の区切り"),
    QStringLiteral("末尾記事の下の区切り") };

QString DivisionControl(int k) { return QStringLiteral("txtArticleDivision_%1").arg(k); }

std::optional<Refusal> Refuse(const QString &message, const QString &control)
{
    return Refusal { message, control };
}

// The checks in their order: required entries first, then the name's uniqueness.
std::optional<Refusal> CheckRequired(const TypeEntries &e, const BbsTypeList &types, qsizetype editedPosition)
{
    if (e.typeName.isEmpty())
        return Refuse(QStringLiteral("「BBS タイプ名」を入力してください。"), QStringLiteral("txtTypeName"));
    if (e.keyWords.isEmpty())
        return Refuse(QStringLiteral("「記事部分を識別するキーワード」が一件も登録されていません。"),
            QStringLiteral("txtArticleKeyWord"));
    if (e.timeKeyWord.isEmpty())
        return Refuse(QStringLiteral("「投稿日時を識別するキーワード」が指定されていません。"),
            QStringLiteral("txtTimeKeyWord"));
    for (int k = 0; k < 3; ++k) {
        if (e.divisions.value(k).isEmpty())
            return Refuse(
                QStringLiteral("「記事の区切りタグ記述」の指定に空欄があります。全て埋めてください。"),
                DivisionControl(k));
    }
    for (qsizetype position = 1; position <= types.count(); ++position) {
        if (position != editedPosition
            && types.at(position).TypeName.compare(e.typeName, Qt::CaseSensitive) == 0)
            return Refuse(QStringLiteral("その BBS タイプ名は既に使われています。\r\n"
                                         "別の BBS タイプ名を指定してください。"),
                QStringLiteral("txtTypeName"));
    }
    return std::nullopt;
}

// Text that type.lst or bbs.lst could not give back as typed after a restart. The date
// keyword is one line of type.lst, unlike the division texts and keywords, whose line breaks
// are kept as lone LFs: a break in it would cut its line in two on the next load.
std::optional<Refusal> CheckStorable(const TypeEntries &e)
{
    const auto first = [](std::initializer_list<std::optional<QString>> checks) -> std::optional<QString> {
        for (const std::optional<QString> &c : checks) {
            if (c)
                return c;
        }
        return std::nullopt;
    };
    if (auto m
        = first({ RefuseLineBreak(e.typeName, TypeNameLabel), RefuseUnstorable(e.typeName, TypeNameLabel) }))
        return Refuse(*m, QStringLiteral("txtTypeName"));
    for (int k = 0; k < 3; ++k) {
        const QString &text = e.divisions.value(k);
        if (auto m
            = first({ RefuseBackspace(text, DivisionLabels[k]), RefuseUnstorable(text, DivisionLabels[k]) }))
            return Refuse(*m, DivisionControl(k));
    }
    for (const QString &keyWord : e.keyWords) {
        if (auto m = first(
                { RefuseBackspace(keyWord, KeyWordListLabel), RefuseUnstorable(keyWord, KeyWordListLabel) }))
            return Refuse(*m, QStringLiteral("lstArticleKeyWord"));
    }
    if (auto m = first({ RefuseLineBreak(e.timeKeyWord, TimeKeyWordLabel),
            RefuseUnstorable(e.timeKeyWord, TimeKeyWordLabel) }))
        return Refuse(*m, QStringLiteral("txtTimeKeyWord"));
    if (auto m = RefuseUnstorable(e.comment, CommentLabel))
        return Refuse(*m, QStringLiteral("txtComment"));
    return std::nullopt;
}

QString BbsListPath(const StoreFiles &files)
{
    return QDir::toNativeSeparators(QDir(files.programDirectory()).filePath(QLatin1String(BbsListFileName)));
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
    e.blockquote = type.BqCheck.compare(QLatin1String("1"), Qt::CaseSensitive) == 0;
    e.timeKeyWord = RecordTextToBox(type.TimeKeyWord);
    e.timeAfterBody = type.TimePosition != 0;
    e.comment = RecordTextToBox(type.Comment);
    return e;
}

void AppendNewType(BbsTypeList &types)
{
    BbsTypeRecord type;
    type.ArticleDivision = { QString(), QString(), QString() };
    type.BqCheck = QStringLiteral("1");
    type.TimePosition = 0;
    types.append(type);
}

qsizetype EditedTypePosition(bool newTypeMode, int comboIndex, qsizetype typeCount)
{
    return newTypeMode ? typeCount : qsizetype(comboIndex) + 1;
}

std::optional<Refusal> CheckTypeEntries(
    const TypeEntries &entries, const BbsTypeList &types, qsizetype editedPosition)
{
    if (auto refusal = CheckRequired(entries, types, editedPosition))
        return refusal;
    return CheckStorable(entries);
}

std::optional<QString> AddKeyWord(QStringList &items, QString &entryBox)
{
    if (entryBox.isEmpty())
        return QStringLiteral("追加するキーワードを入力してください。");
    if (items.contains(entryBox, Qt::CaseSensitive))
        return QStringLiteral("そのキーワードは既に登録されています。");
    // Refused here already, so that the list only ever holds what type.lst can keep.
    if (auto m = RefuseBackspace(entryBox, KeyWordEntryLabel))
        return m;
    if (auto m = RefuseUnstorable(entryBox, KeyWordEntryLabel))
        return m;
    items << entryBox;
    entryBox.clear();
    return std::nullopt;
}

std::optional<QString> EditKeyWord(QStringList &items, int selectedRow, QString &entryBox)
{
    if (selectedRow < 0 || selectedRow >= items.size())
        return QStringLiteral("編集する項目を選択してください。");
    entryBox = items.takeAt(selectedRow);
    return std::nullopt;
}

std::optional<QString> CheckKeyWordSelectedForDelete(int selectedRow)
{
    if (selectedRow < 0)
        return QStringLiteral("削除する項目を選択してください。");
    return std::nullopt;
}

IoStatus RenameTypeInBbsListFile(const StoreFiles &files, const QString &oldName, const QString &newName)
{
    const QString path = BbsListPath(files);
    if (files.isProtected(QLatin1String(BbsListFileName)))
        return IoStatus::failure(
            QStringLiteral("%1 は起動時に読み込めなかったため、BBS タイプ名の変更を書き込みませんでした。")
                .arg(path));
    const FileText read
        = ReadFileText(QDir(files.programDirectory()).filePath(QLatin1String(BbsListFileName)));
    if (!read.status)
        return IoStatus::failure(read.status.code,
            read.status.message + QStringLiteral("\r\nそのため、BBS タイプ名の変更を書き込めませんでした。"));
    const QString from = CrLf + QStringLiteral("BbsType=") + oldName + CrLf;
    const QString to = CrLf + QStringLiteral("BbsType=") + newName + CrLf;
    const QString text = ReplaceAll(read.text, from, to, Qt::CaseSensitive);
    return WriteProgramFile(
        files.programDirectory(), QLatin1String(BbsListFileName), Cp932::encode(text + CrLf));
}

TypeApplyResult ApplyTypeEntries(
    const TypeEntries &e, qsizetype editedPosition, Stores &stores, StoreFiles &files, DialogState &state)
{
    TypeApplyResult result;
    if (editedPosition < 1 || editedPosition > stores.bbsTypeList.count())
        return result;
    BbsTypeRecord &type = stores.bbsTypeList.at(editedPosition);
    type.ArticleDivision.clear();
    for (int k = 0; k < 3; ++k)
        type.ArticleDivision << BoxTextToRecord(e.divisions.value(k));
    type.ArticleKeyWord.clear();
    for (const QString &keyWord : e.keyWords)
        type.ArticleKeyWord << BoxTextToRecord(keyWord);
    type.TimeKeyWord = e.timeKeyWord;
    type.TimePosition = e.timeAfterBody ? 1 : 0;
    type.BqCheck = e.blockquote ? QStringLiteral("1") : QStringLiteral("0");
    type.Comment = BoxTextToRecord(e.comment);

    if (type.TypeName.compare(e.typeName, Qt::CaseSensitive) != 0) {
        const QString oldName = type.TypeName;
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
    if (state.NewTypeMode && !types.isEmpty())
        types.removeAt(types.count());
}
