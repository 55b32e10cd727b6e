#pragma once

#include "foldedsearch.h"

#include <QString>
#include <QStringView>

#include <optional>

// Post date/time keys: 14 digits yyyymmddhhmmss as a rule, "empty" when unreadable.
inline constexpr auto EmptyDateKey = "empty";

// Reads only as much of the article behind the keyword as the date needs.
QString ReadPostDateKey(QStringView articleText, const QString &timeKeyWord, qint16 timePosition);

// ReadPostDateKey for many articles of one BBS type, the keyword search prepared once.
class PostDateReader
{
public:
    PostDateReader(const QString &timeKeyWord, qint16 timePosition);
    QString read(QStringView articleText) const;

private:
    // The key of one candidate text behind an occurrence, nullopt when it holds no date.
    using CandidateReader = std::optional<QString> (*)(QStringView);
    // The index behind which a candidate can begin and still hold a date, -1 when none can.
    using StartBound = qsizetype (*)(QStringView);
    QString readCandidates(
        QStringView articleText, CandidateReader readCandidate, StartBound lastPossibleStart) const;

    QString m_keyWord;
    qint16 m_timePosition;
    FoldedMatcher m_matcher;
};
bool NormalizeDateText(QString &text);
// The key of a normalised text that begins with the first digit of its date.
QString ReadKeyOfDateText(QStringView dateText);
// The key the reader reads behind a keyword that ends right in front of text, when text begins
// with a date as later boards print it ("2004-11-01 19:30:00" and its kin); nullopt when it begins
// with none, or when the older forms read another date from it, which the reader then takes.
std::optional<QString> ReadDashedKeyOfText(QStringView text);
QString WeekdayOfText(const QString &text);
QString YearFromWeekday(const QString &month, const QString &day, const QString &weekday);
