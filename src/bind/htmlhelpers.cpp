/*
 * Plain scans over UTF-16 text with no shared state: one drops markup, one cuts out the title, and
 * one compares titles after reducing both to what CP932 can hold. Tags inside a title are kept,
 * since the title reader does not call StripTags.
 */
#include "htmlhelpers.h"

#include <model/cp932.h>

QString StripTags(QStringView s)
{
    // The output never outgrows the input, so one uninitialized buffer is enough; only the part
    // written survives the truncation.
    QString result(s.size(), Qt::Uninitialized);
    QChar *out = result.data();
    bool inTag = false;
    for (const QChar c : s) {
        if (inTag) {
            if (c == u'>')
                inTag = false;
        } else if (c == u'<') {
            // Without a later ">" everything from here on is dropped, while a ">" outside a tag
            // stays as text.
            inTag = true;
        } else if (c != u'\b') {
            *out++ = c;
        }
    }
    result.truncate(out - result.constData());
    return result;
}

namespace {

// The title as bbs.lst gives it back, character by character: every character CP932 holds
// stays, an escape too (it stands for its byte), and any other code point becomes one "?".
QString StoredTitle(const QString &title)
{
    QString stored;
    stored.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title[i];
        if (Cp932::Holds(c.unicode())) {
            stored += c;
            continue;
        }
        stored += u'?';
        if (c.isHighSurrogate() && i + 1 < title.size() && title[i + 1].isLowSurrogate())
            ++i;
    }
    return stored;
}

} // namespace

bool SameBbsTitle(const QString &pageTitle, const QString &bbsTitle)
{
    // Converting both sides lets "a😀" match a stored "a?".
    return pageTitle == bbsTitle || StoredTitle(pageTitle) == StoredTitle(bbsTitle);
}

std::optional<QString> ReadPageTitle(QStringView s)
{
    static constexpr QStringView open = u"<title>";
    static constexpr QStringView close = u"</title>";
    const qsizetype openAt = s.indexOf(open, 0, Qt::CaseInsensitive);
    if (openAt < 0)
        return QString();
    const qsizetype start = openAt + open.size();
    const qsizetype closeAt = s.indexOf(close, start, Qt::CaseInsensitive);
    if (closeAt < 0)
        return std::nullopt;

    const QStringView title = s.sliced(start, closeAt - start);
    QString result;
    result.reserve(title.size());
    for (const QChar c : title) {
        if (c != u'\r' && c != u'\n')
            result += c;
    }
    return result;
}
