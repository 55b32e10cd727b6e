#include "typedetect.h"

#include "postdate.h"

namespace {

PageCutCheck CheckPage(const QString &pageText, const BbsTypeRecord &type)
{
    PageCut cut = CutPage(pageText, type, QString(), ArticleSource::InputPage, std::nullopt);
    PageCutCheck check;
    check.outcome = cut.outcome;
    check.articles = std::move(cut.articles);
    check.page = cut.page.isNull() ? pageText : std::move(cut.page);
    // Parts that are no articles go to the tail in the order met: the tail is the page's own end
    // only when none of them stood between two articles.
    check.cutWhole = check.outcome == ExtractOutcome::Done && !check.articles.isEmpty()
        && QStringView(pageText).endsWith(cut.tail);
    return check;
}

// Date keys are compared as text and equal neighbours pass. A page with no dated article, or none
// at all, counts as newest first.
bool NewestFirst(const QList<ArticleRecord> &articles)
{
    const QString empty = QString::fromLatin1(EmptyDateKey);
    const QString *previous = nullptr;
    for (const ArticleRecord &a : articles) {
        // An undated article is skipped, so the next dated one is held against the last dated one
        // above it.
        if (a.DateKey == empty || a.DateKey.isEmpty())
            continue;
        if (previous && a.DateKey > *previous)
            return false;
        previous = &a.DateKey;
    }
    return true;
}

} // namespace

QList<PageCutCheck> CutPagesWithType(const QStringList &pages, const BbsTypeRecord &type)
{
    QList<PageCutCheck> cuts;
    cuts.reserve(pages.size());
    for (const QString &page : pages)
        cuts.append(CheckPage(page, type));
    return cuts;
}

// Works on cuts already made, so a caller that also inspects the articles need not cut twice.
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

BbsTypeDetection DetectBbsType(const QStringList &pages, const BbsTypeList &types)
{
    BbsTypeDetection detection;
    // Positions count from 1, while fits is indexed from 0, hence the - 1 below.
    for (qsizetype position = 1; position <= types.count(); ++position) {
        const TypeFit fit = ScoreBbsType(pages, types.at(position));
        detection.fits.append(fit);
        // Strictly more articles are needed to replace the best: fitting types with 12, 15 and 15
        // articles give position 2. Without pages nothing fits and best stays unset.
        if (fit.fits() && (!detection.best || fit.articles > detection.fits.at(*detection.best - 1).articles))
            detection.best = position;
    }
    return detection;
}
