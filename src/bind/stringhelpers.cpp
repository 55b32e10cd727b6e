#include "stringhelpers.h"

QString SwapPrefix(QStringView s, const QString &p, const QString &r)
{
    if (s.isEmpty() || p.isEmpty() || !s.startsWith(p, Qt::CaseInsensitive))
        return QString();
    return r + s.sliced(p.size());
}

QString ReplaceAll(const QString &s, const QString &f, const QString &r, Qt::CaseSensitivity cs)
{
    if (s.isEmpty() || f.isEmpty())
        return QString();
    qsizetype hit = s.indexOf(f, 0, cs);
    if (hit < 0)
        return s;

    // Built in one pass: the searched text is always the original s, so what r inserts is
    // never searched again, and large pages are not copied once per occurrence.
    const QStringView source(s);
    QString result;
    result.reserve(s.size());
    qsizetype from = 0;
    while (hit >= 0) {
        result += source.sliced(from, hit - from);
        result += r;
        from = hit + f.size();
        hit = s.indexOf(f, from, cs);
    }
    result += source.sliced(from);
    return result;
}
