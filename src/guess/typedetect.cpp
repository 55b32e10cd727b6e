#include "typedetect.h"

#include <bind/dedupsort.h>
#include <bind/htmlhelpers.h>
#include <bind/postdate.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

PageCutCheck CheckPage(const QString &pageText, const BbsTypeRecord &type)
{
    PageCut cut = CutPage(SharedText(pageText), type, QString(), ArticleSource::InputPage, std::nullopt);
    PageCutCheck check;
    check.outcome = cut.outcome;
    check.articles = std::move(cut.articles);
    // Parts that are no articles go to the tail in the order met: the tail is the page's own end
    // only when none of them stood between two articles.
    check.cutWhole = check.outcome == ExtractOutcome::Done && !check.articles.isEmpty()
        && QStringView(pageText).endsWith(cut.tail);
    return check;
}

bool NewestFirst(const QList<ArticleRecord> &articles)
{
    const QString empty = QString::fromLatin1(EmptyDateKey);
    const QString *previous = nullptr;
    for (const ArticleRecord &a : articles) {
        if (a.DateKey == empty || a.DateKey.isEmpty())
            continue;
        if (previous && a.DateKey > *previous)
            return false;
        previous = &a.DateKey;
    }
    return true;
}

} // namespace

QList<PageCutCheck> CutPagesWithType(const QStringList &pages, const BbsTypeRecord &type, WorkWatch *watch)
{
    QList<PageCutCheck> cuts;
    cuts.reserve(pages.size());
    for (const QString &page : pages) {
        if (StopRequested(watch))
            break;
        cuts.append(CheckPage(page, type));
        Step(watch);
    }
    return cuts;
}

ArticlesAsBound BindOrderOfCuts(const QList<PageCutCheck> &cuts)
{
    // Through the bind's own merge steps, so that what is shown is what a bind would write:
    // page order says nothing of age, since file names need not sort by date.
    QList<ArticleRecord> articles;
    for (const PageCutCheck &cut : cuts)
        articles += cut.articles;
    RemoveDuplicateArticles(articles);
    SortArticlesNewestFirst(articles);
    // A dropped duplicate is left empty, with the empty key, which sorts last.
    while (!articles.isEmpty() && articles.back().Text.isEmpty())
        articles.removeLast();
    ArticlesAsBound bound;
    bound.distinct = articles.size();
    if (!articles.isEmpty()) {
        bound.newest = articles.front();
        bound.oldest = articles.back();
    }
    return bound;
}

TypeFit FitOfCuts(const QList<PageCutCheck> &cuts)
{
    const QString empty = QString::fromLatin1(EmptyDateKey);
    TypeFit fit;
    for (const PageCutCheck &cut : cuts) {
        ++fit.pages;
        fit.pagesCutWhole += cut.cutWhole ? 1 : 0;
        fit.articles += cut.articles.size();
        for (const ArticleRecord &a : cut.articles)
            fit.datedArticles += a.DateKey != empty && !a.DateKey.isEmpty() ? 1 : 0;
        fit.pagesNewestFirst += NewestFirst(cut.articles) ? 1 : 0;
    }
    return fit;
}

TypeFit ScoreBbsType(const QStringList &pages, const BbsTypeRecord &type)
{
    return FitOfCuts(CutPagesWithType(pages, type));
}

BbsTypeDetection DetectBbsType(const QStringList &pages, const BbsTypeList &types, WorkWatch *watch)
{
    BbsTypeDetection detection;
    Begin(watch, WorkWatch::Phase::Judging, qint64(pages.size()) * types.count());
    for (qsizetype position = 1; position <= types.count(); ++position) {
        const TypeFit fit = FitOfCuts(CutPagesWithType(pages, types.at(position), watch));
        if (StopRequested(watch)) {
            detection = BbsTypeDetection();
            detection.stopped = true;
            return detection;
        }
        detection.fits.append(fit);
        if (fit.fits() && (!detection.best || fit.articles > detection.fits.at(*detection.best - 1).articles))
            detection.best = position;
    }
    return detection;
}

QString ShownDateKey(const QString &key)
{
    const bool digits = std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits && key.size() == 14)
        return u"%1/%2/%3 %4:%5:%6"_s.arg(key.first(4), key.sliced(4, 2), key.sliced(6, 2), key.sliced(8, 2),
            key.sliced(10, 2), key.sliced(12, 2));
    if (digits && key.size() == 10)
        return u"%1/%2 %3:%4:%5"_s.arg(
            key.first(2), key.sliced(2, 2), key.sliced(4, 2), key.sliced(6, 2), key.sliced(8, 2));
    return key;
}

QString ArticleFirstLine(QStringView articleText, qsizetype maxChars)
{
    QString text = StripTags(articleText);
    static const std::pair<const char16_t *, const char16_t *> entities[] = { { u"&lt;", u"<" },
        { u"&gt;", u">" }, { u"&quot;", u"\"" }, { u"&nbsp;", u" " }, { u"&amp;", u"&" } };
    for (const auto &[entity, character] : entities)
        text.replace(QString::fromUtf16(entity), QString::fromUtf16(character), Qt::CaseInsensitive);
    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        for (const QStringView piece : line.tokenize(u'\r')) {
            const QString shown = piece.trimmed().toString();
            if (shown.isEmpty())
                continue;
            if (shown.size() <= maxChars)
                return shown;
            return shown.first(maxChars - (shown.at(maxChars - 1).isHighSurrogate() ? 1 : 0)) + u"…"_s;
        }
    }
    return QString();
}
