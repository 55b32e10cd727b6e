#include "wholetextdate.h"

#include "plaintext.h"

#include <bind/htmlhelpers.h>
#include <bind/postdate.h>
#include <bind/stringhelpers.h>

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <optional>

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
        if (at <= 1)
            return false;
        qsizetype before = 0;
        while (IsDigit(text, at - 1 - before))
            ++before;
        qsizetype behind = 0;
        while (IsDigit(text, at + 1 + behind))
            ++behind;
        if ((before == 1 || before == 2 || before == 4) && (behind == 1 || behind == 2)) {
            text = text.mid(at - 1 - before);
            return true;
        }
        pos = at + 1;
    }
}

// The texts behind the keyword's occurrences, in the order they are tried: from the front, the
// character right behind an occurrence never starting the next one; from the back, each cut at
// the one behind it, one at the very start never tried.
QStringList Candidates(const QString &text, const QString &keyWord, qint16 timePosition)
{
    QStringList candidates;
    if (keyWord.isEmpty())
        return candidates;
    if (timePosition == 0) {
        for (qsizetype start = 1;;) {
            const qsizetype at = text.indexOf(keyWord, start - 1, Qt::CaseInsensitive);
            if (at < 0)
                return candidates;
            candidates << text.mid(at + keyWord.size());
            start = at + 1 + keyWord.size() + 1;
        }
    }
    for (QString s = text;;) {
        const qsizetype at = s.lastIndexOf(keyWord, -1, Qt::CaseInsensitive);
        if (at <= 0)
            return candidates;
        candidates << s.mid(at + keyWord.size());
        s = s.left(at);
    }
}

// The first "yyyy-mm-dd hh:mm[:ss]" (or with "." in the date, or "T" before the time) of a
// normalised text that names a real date and time.
std::optional<QString> DashedKey(const QString &text)
{
    static const QRegularExpression form(
        u"(?<![0-9])([0-9]{4})([-.])([0-9]{1,2})\\2([0-9]{1,2})[ T]([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?(?![0-9:])"_s);
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch m = form.match(text, from);
        if (!m.hasMatch())
            return std::nullopt;
        const auto number = [&](int field) { return m.captured(field).toInt(); };
        if (QDate(number(1), number(3), number(4)).isValid()
            && QTime(number(5), number(6), number(7)).isValid()) {
            const auto two = [&](int field) { return m.captured(field).rightJustified(2, u'0'); };
            return m.captured(1) + two(3) + two(4) + two(5) + m.captured(6)
                + (m.captured(7).isEmpty() ? u"00"_s : m.captured(7));
        }
        from = m.capturedStart() + 1;
    }
}

} // namespace

QString WholeTextPostDateKey(const QString &text, const QString &keyWord, qint16 timePosition)
{
    const QString empty = QString::fromLatin1(EmptyDateKey);
    const QStringList candidates = Candidates(text, keyWord, timePosition);
    for (QString candidate : candidates) {
        if (Normalize(candidate))
            return ReadKeyOfDateText(candidate);
    }
    for (QString candidate : candidates) {
        Normalize(candidate);
        if (const std::optional<QString> key = DashedKey(candidate))
            return *key;
    }
    return empty;
}
