#pragma once

#include "typesettinglogic.h"

#include <guess/typedetect.h>
#include <guess/typeguess.h>
#include <model/records.h>

#include <QString>
#include <QStringList>

#include <optional>

// Knowing a board's type from its pages, for the BBS settings dialog ("ページから判定", and a
// new registration's first choice) and the BBS type dialog ("ページで確認"), free of widgets.

// Where a board's pages are: the settings dialog's boxes as they stand.
struct BoardPagesSource
{
    QString inputDir;
    QString title;
    QString outputFile; // passed over, as the bind does
    TextEncoding encoding = TextEncoding::Cp932; // the pages' encoding
};

// Where a stored board's pages are.
BoardPagesSource PagesSourceOf(const BbsRecord &board);

// The board's pages and how each registered type cuts them.
struct BoardTypeCheck
{
    bool listed = false; // the input directory could be listed
    QStringList pages;
    BbsTypeDetection detection;
    qsizetype distinctArticles = 0; // of the best fit, as a bind would keep them
    // With no page of the title in the chosen encoding: one in which pages of it are found.
    std::optional<TextEncoding> otherEncoding;
    bool stopped = false; // the watch asked to stop: nothing here counts
};

// A watch follows the reading and the cutting, and may stop them.
BoardTypeCheck DetectBoardType(
    const BoardPagesSource &source, const BbsTypeList &types, WorkWatch *watch = nullptr);

// An encoding other than source.encoding in which some page of the directory has the title.
std::optional<TextEncoding> EncodingThatFindsTitle(
    const BoardPagesSource &source, WorkWatch *watch = nullptr);

// What the dialog says when no page of the title is found, naming the encoding that finds some.
QString NoBoardPagesText(const std::optional<TextEncoding> &otherEncoding);

inline constexpr auto NoBoardPagesLine
    = "入力元ディレクトリに、この BBS のタイトルのページが見つかりません。";
inline constexpr auto DetectionStoppedLine
    = "BBS タイプの判定を中止しました。［ページから判定］で判定し直せます。";
inline constexpr auto JudgingTypeText = "この BBS のページを読んで、BBS タイプを判定しています。";
inline constexpr auto CheckingWithPagesText = "この BBS のページを、画面の設定で切り出しています。";
inline constexpr auto NoTypeFitsLine
    = "登録されている BBS "
      "タイプでは、このページを切り出せません。［ページから判定］で新しいタイプを割り出せます。";

// The line under the type box: which type cuts the pages and into how many distinct articles
// ("この BBS のページは「tcup」で 3 ページ、重複を除いて 1,042 件の記事に切り出せます。"), or that none
// does, or that there are no pages.
QString DetectionLine(const BoardTypeCheck &check, const BbsTypeList &types);

// The question that offers a worked-out type, and the message when none could be worked out.
QString GuessOfferQuestion(const BbsTypeGuess &guess, const QStringList &pages);
QString GuessFailureMessage(const BbsTypeGuess &guess);

// The name proposed for a type worked out from a board's pages: its page title, made unique
// among the types.
QString ProposeGuessedTypeName(const QString &title, const BbsTypeList &types);

// The post dates the pages hold against the articles a type cuts, and the difference named.
QString PostsAgainstArticles(qsizetype posts, qsizetype articles);

// "ページで確認": what cutting the board's pages with the type gives, as a message.
// Nullopt when the watch stopped it.
std::optional<QString> CheckWithPagesReport(
    const BoardPagesSource &source, const BbsTypeRecord &type, WorkWatch *watch = nullptr);

// ページから判定 as one piece of work: the registered types first, and where none fits, a type
// worked out from the pages.
struct TypeJudgement
{
    BoardTypeCheck check;
    std::optional<BbsTypeGuess> guess; // only when pages were read and no registered type fits
    QString offer; // the question that offers the guessed type, when it has one
};
TypeJudgement JudgeBoardType(
    const BoardPagesSource &source, const BbsTypeList &types, WorkWatch *watch = nullptr);
