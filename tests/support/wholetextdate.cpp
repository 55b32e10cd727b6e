/*
 * Finds the date that follows a keyword and turns it into a key. WholeTextPostDateKey takes the
 * text behind one occurrence of the keyword after another, and Normalize decides whether it holds
 * a date and cuts it to start there. The first candidate accepted goes to ReadKeyOfDateText; when
 * none is left, the result is EmptyDateKey. Positions in the helpers count from 1, with 0 for not
 * found.
 */
#include "wholetextdate.h"

#include "plaintext.h"

#include <bind/htmlhelpers.h>
#include <bind/postdate.h>
#include <bind/stringhelpers.h>

using namespace Qt::Literals::StringLiterals;

namespace {

qsizetype InStr(qsizetype start, const QString &s, const QString &find)
{
    const qsizetype at = s.indexOf(find, start - 1);
    return at < 0 ? 0 : at + 1;
}

bool IsDigit(const QString &s, qsizetype pos)
{
    return pos >= 1 && pos <= s.size() && s[pos - 1] >= u'0' && s[pos - 1] <= u'9';
}

bool Normalize(QString &text)
{
    QString s = StripTags(text);
    s = ReplaceAll(s, u"\r\n"_s, u" "_s, Qt::CaseSensitive);
    s = ReplaceAll(s, u"\r"_s, u" "_s, Qt::CaseSensitive);
    s = ReplaceAll(s, u"\n"_s, u" "_s, Qt::CaseSensitive);
    while (s.contains(u"  "_s))
        s = ReplaceAll(s, u"  "_s, u" "_s, Qt::CaseSensitive);
    while (s.startsWith(u' '))
        s.remove(0, 1);
    while (s.endsWith(u' '))
        s.chop(1);
    // Runs of blanks are already single here, so removing one blank on either side of a mark is
    // enough.
    for (const QString &sep : { u"/"_s, u":"_s, u"年"_s, u"月"_s, u"日"_s, u"時"_s, u"分"_s, u"秒"_s, u"("_s,
             u")"_s, u"（"_s, u"）"_s }) {
        s = ReplaceAll(s, u" "_s + sep, sep, Qt::CaseSensitive);
        s = ReplaceAll(s, sep + u" "_s, sep, Qt::CaseSensitive);
    }
    text = s;

    qsizetype pos = 1;
    while (true) {
        const qsizetype at = LeastPositive(qint32(InStr(pos, text, u"/"_s)),
            qint32(InStr(pos, text, u"月"_s)), qint32(InStr(pos, text, u"年"_s)));
        // 0 means no mark is left; 1 means the text opens with a mark, which ends the search too.
        if (at <= 1)
            return false;
        qsizetype before = 0;
        while (IsDigit(text, at - 1 - before))
            ++before;
        qsizetype behind = 0;
        while (IsDigit(text, at + 1 + behind))
            ++behind;
        // In "ID:2004/05/06" the first slash is at 8 with four digits before and two behind, so
        // mid(3) keeps "2004/05/06".
        if ((before == 1 || before == 2 || before == 4) && (behind == 1 || behind == 2)) {
            text = text.mid(at - 1 - before);
            return true;
        }
        pos = at + 1;
    }
}

} // namespace

QString WholeTextPostDateKey(const QString &text, const QString &keyWord, qint16 timePosition)
{
    const QString empty = QString::fromLatin1(EmptyDateKey);
    if (keyWord.isEmpty() || !text.contains(keyWord, Qt::CaseInsensitive))
        return empty;
    if (timePosition == 0) {
        qsizetype start = 1;
        while (true) {
            const qsizetype at = text.indexOf(keyWord, start - 1, Qt::CaseInsensitive);
            if (at < 0)
                return empty;
            QString candidate = text.mid(at + keyWord.size());
            if (Normalize(candidate))
                return ReadKeyOfDateText(candidate);
            start = at + 1 + keyWord.size() + 1;
        }
    }
    QString s = text;
    while (true) {
        const qsizetype at = s.lastIndexOf(keyWord, -1, Qt::CaseInsensitive);
        if (at <= 0)
            return empty;
        QString candidate = s.mid(at + keyWord.size());
        if (Normalize(candidate))
            return ReadKeyOfDateText(candidate);
        // Cuts the text just before this keyword, so the next candidate ends where the failed
        // one's keyword began.
        s = s.left(at);
    }
}
