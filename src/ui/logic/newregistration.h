#pragma once

#include <guess/workwatch.h>
#include <model/records.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// New registration without widgets: the scan of a directory's saved pages for their titles,
// the proposed output file name and the new board's record.

inline constexpr auto NoDirectoryGivenMessage = "ディレクトリ名を指定してください。";
inline constexpr auto DirectoryNotFoundMessage = "指定されたディレクトリを見つけられませんでした。";
inline constexpr auto NoFilesMessage = "指定したディレクトリ内に、ファイルが存在しません。";
inline constexpr auto NoHtmlFilesMessage
    = "指定されたディレクトリには HTML 形式で記述されたファイルが含まれていません。";
inline constexpr auto ScanningTitlesText = "ディレクトリのファイルから、ページのタイトルを読んでいます。";
inline constexpr auto ContinueWithSettingsMessage = "引き続き、登録する BBS の設定を行なってください。";
// The label by which our own refusals name the directory box.
inline constexpr auto InputDirectoryBoxLabel = "入力元 HTML ログファイルのあるディレクトリ";
inline constexpr auto DefaultOutputStem = "出力ファイル";
inline constexpr qsizetype OutputStemMaxLength = 124;

struct TitleScan
{
    std::optional<QString> refusal; // the message that stops the scan
    QString directory; // the directory listed; the box shows it
    bool listed = false; // the titles below replace the candidates
    QStringList titles; // distinct non-empty titles, in code-point order
    QHash<QString, TextEncoding> encodings; // the page encoding proposed for each title
    bool stopped = false; // the watch asked to stop: nothing else here counts
};

// text with a leading "~" or "~/" standing for home, as a shell reads it; any other text as it
// stands ("~name", another user's home, is not looked up).
QString ExpandHomeDirectory(const QString &text, const QString &home);

// Scans the directory named by boxText, a leading "~" expanded (the directory scanned and
// shown is the expanded one). A path that names something other than a listable
// directory (a file, say) scans its parent instead. A watch counts the files and may stop the
// scan between two of them.
TitleScan ScanTitles(const QString &boxText, WorkWatch *watch = nullptr);

// When a board of this directory and title is registered already (several boards may share a
// directory, and even both, so the user may go on): the question that says so.
std::optional<QString> AlreadyRegisteredQuestion(
    const BbsList &list, const QString &directory, const QString &title);

// The stem of the output file proposed for a board of this page title.
QString ProposeOutputFileName(const QString &title);

// stem cut, at a character's end, so that stem and extension, with the room OutputNameRoom leaves
// for a board with serial files (one may turn them on later), fit a name
// of nameMax and a path of pathMax in directory (lengths as the file system counts them). A
// stem that cannot be cut to fit stays as it is, for the settings dialog to refuse by name.
QString FitOutputStem(const QString &stem, const QString &extension, const QString &directory,
    qsizetype nameMax, qsizetype pathMax);

// The board appended for the chosen title, filled from the settings, its pages in encoding.
BbsRecord NewBoardRecord(const QString &title, const QString &directory, const Settings &settings,
    TextEncoding encoding = TextEncoding::Cp932);
