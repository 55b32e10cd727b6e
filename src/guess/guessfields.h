#pragma once

#include "guessdivisions.h"
#include "typedetect.h"

#include <QStringList>

#include <optional>
#include <utility>

// The type guess's other fields, once the division between articles is chosen (see
// typeguess.cpp).

namespace typeguess {

// The divisions' texts as the pages write them, and whether one stands in a quoted body.
struct TypeDraft
{
    QString above;
    QString between;
    QString below;
    bool quoted = false;
};

// The articles as a plan parts them, with the texts the engine will give them.
struct PlannedArticles
{
    std::vector<std::vector<qsizetype>> starts; // per page, positions
    std::vector<std::vector<qsizetype>> ends;
    std::vector<std::vector<QString>> texts;
};

// The division below the last article, where each article ends, and whether a division stands
// in a quoted body.
PlannedArticles PlanArticles(const Plan &plan, const Board &b, TypeDraft &draft);

// The date keyword and its position that read every post date right, or nullopt.
std::optional<std::pair<QString, qint16>> DateKeyWord(
    const PlannedArticles &articles, const Board &b, const TypeDraft &draft);

// The keyword(s) every article holds and no other part of the pages, or nullopt.
std::optional<QStringList> ArticleKeyWords(
    const PlannedArticles &articles, const Board &b, const TypeDraft &draft, const QString &dateKeyWord);

// Where the date's field begins in one line of markup that ends at the date.
QString DateField(QStringView line);

// The engine's cut gives each page's post dates an article each, in order, and nothing more.
bool CutsEachPostDate(const QList<PageCutCheck> &cuts, const std::vector<std::vector<QString>> &keys);

} // namespace typeguess
