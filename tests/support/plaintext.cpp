/*
 * Three independent helpers without shared state: choosing the nearest position found, shifting
 * text between two strings, and stripping markup and blanks for comparison.
 */
#include "plaintext.h"

#include <algorithm>
#include <array>

qint32 LeastPositive(qint32 a, qint32 b, qint32 c)
{
    std::array<qint32, 3> v { a, b, c };
    std::sort(v.begin(), v.end());
    if (v[0] > 0)
        return v[0];
    if (v[1] > 0)
        return v[1];
    // Sorted and with nothing positive before it, this is the answer either way: -3, -1, -2 gives
    // -1.
    return v[2];
}

void MoveLeadingText(QString &a, QString &b, qsizetype n)
{
    n = std::max<qsizetype>(n, 0);
    if (b.size() > n) {
        a += QStringView(b).first(n);
        b.remove(0, n); // dropping a prefix of an unshared QString moves no characters
    } else {
        a += b;
        b.clear();
    }
}

QString NormalisedText(QStringView text, qsizetype atMost)
{
    QString out;
    bool inTag = false;
    for (const QChar c : text) {
        // Counts kept characters, so tags and blanks use up none of the limit.
        if (out.size() >= atMost)
            break;
        if (inTag) {
            inTag = c != u'>';
            continue;
        }
        if (c == u'<') {
            inTag = true;
            continue;
        }
        if (c == u'\b' || c == u' ' || c == u'\r' || c == u'\n' || c == u'\t')
            continue;
        out += c;
    }
    return out;
}
