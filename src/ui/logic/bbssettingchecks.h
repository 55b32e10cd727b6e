#pragma once

#include "refusal.h"

#include <model/pathcheck.h>
#include <model/records.h>

#include <model/pathhelpers.h>

#include <QString>
#include <QStringList>

#include <optional>

// The BBS settings dialog without widgets: the checks of OK and Apply, what they store, and
// the rules of the type delete button.

inline constexpr auto EmptyNameMessage = "登録名は空欄にできません。";
inline constexpr auto NoTypeMessage = "BBS のタイプを指定してください。";
inline constexpr auto EmptyInputDirectoryMessage
    = "入力元 HTML ログファイルのあるディレクトリをフルパスで指定してください。";
inline constexpr auto MissingInputDirectoryMessage
    = "指定された、入力元 HTML ログファイルのあるディレクトリは存在しません。";
inline constexpr auto EmptyOutputFileMessage = "出力ファイル名を、フルパスで指定してください。";
inline constexpr auto InvalidOutputCharactersMessage
    = "出力ファイル名のパスに不正な文字が使われています。\r\n"
      "\r\n"
      "/ : , ; * ? \" < > |\r\n"
      "\r\n"
      "は使えません。";
inline constexpr auto TitleMismatchMessage = "指定された出力ファイルのページタイトルと、\r\n"
                                             "現在選択している BBS のページタイトルが一致しません。\r\n"
                                             "別の出力ファイル名を指定してください。";
inline constexpr auto NoTypeSelectedMessage = "項目が選択されていません。";
// The label of the page encoding's drop-down list.
inline constexpr auto PageEncodingLabel = "文字コード";
inline constexpr auto DeleteTypeQuestion = "選択されている BBS タイプを削除してよろしいですか？\r\n"
                                           "（この削除は Undo できません）";

// What the dialog's boxes hold when OK or Apply is pressed.
struct BbsSettingEntries
{
    QString registeredName;
    int typeIndex = -1; // cboType's entry, counted from 0 (BbsTypeList position - 1); -1 none
    QString inputDirName;
    QString outputFileName;
    bool makeSerial = false;
    QString comment; // record form: CR LF between lines
    QString pageEncoding; // as BbsRecord::PageEncoding holds it: empty for Shift_JIS
};

// The first refusal, in the dialog's order, or nullopt when everything may be stored.
// title: the board's page title (txtTitle).
std::optional<Refusal> CheckBbsSetting(const BbsSettingEntries &entries, const QString &title);

// The title check alone: an existing output file of some length must carry the board's page
// title, read in the page encoding (as PageEncoding holds it). Run again when the encoding
// changes.
std::optional<Refusal> CheckOutputTitle(
    const QString &outputFileName, const QString &title, const QString &pageEncoding);

// The output file name past its root (its first two characters at least) may not hold these
// characters. Separators are allowed ("/", and "\" on Windows); a "/" or "\" inside the file
// name itself is not, on either system, so a name reads the same on both.
bool HasInvalidOutputCharacters(const QString &outputFileName, PathStyle style = NativePathStyle);

// Our refusal of an output file name the file system cannot hold, naming the box.
QString OutputPathTooLongMessage(const PathLengthProblem &problem);

// Stores the entries into the board at position and sets ExtensionPreference from the output
// file name. The page title and the serial fields are left alone. True when the registered
// name changed, so that the main list renames its item.
bool StoreBbsSetting(const BbsSettingEntries &entries, Stores &stores, qsizetype position);

// The registered names of the boards whose stored BbsType is typeName, in list order.
QStringList TypeUsers(const BbsList &boards, const QString &typeName);
QString TypeInUseMessage(const QStringList &users);
// The combo entry selected after deleting entry deletedIndex, leaving count entries; -1 none.
int ComboIndexAfterDelete(int deletedIndex, int count);
