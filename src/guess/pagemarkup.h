#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

// A saved page's markup as the type guess reads it: its tags, how deep each stands in quoted
// bodies, and the post dates the date reader can read in its text.

struct MarkupTag
{
    qsizetype start = 0; // the "<"
    qsizetype end = 0; // behind the ">"
    QString lower; // the tag's text, letter case folded
    int identity = 0; // tags of one kind share it (links and comments by name only)
    int quoteDepth = 0; // quotations open around the tag ("<blockquote>" itself outside its own)
    // Its text differs from post to post: a link, picture or form field that names one post, or
    // an attribute value that the posts hold in more than one form (a colour a poster chose).
    bool varies = false;
};

struct DateHit
{
    qsizetype start = 0; // the date's first digit
    QString key; // as the date reader reads it
    bool quoted = false; // inside a quoted body
};

class PageMarkup
{
public:
    // kinds numbers the tag kinds; pass the same one for every page of a board.
    PageMarkup(const QString &text, QHash<QString, int> &kinds);

    const QString &text() const { return m_text; }
    const std::vector<MarkupTag> &tags() const { return m_tags; }
    const std::vector<DateHit> &dates() const { return m_dates; }

    // The index of the first tag that starts at or after position (tags().size() when none).
    qsizetype firstTagFrom(qsizetype position) const;

private:
    void readTags(QHash<QString, int> &kinds);
    void readDates();
    void readDashedDates();
    bool quotedAt(qsizetype position) const;
    void markVaryingTags();
    bool insideTag(qsizetype position) const;

    QString m_text;
    std::vector<MarkupTag> m_tags;
    std::vector<DateHit> m_dates;
};

// The tag's name: its text up to the first blank or ">", "<!" for comments and declarations.
QStringView TagName(QStringView lowerTag);
