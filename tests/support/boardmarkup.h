#pragma once

// Saved pages of boards in many markups: the four built-in types' scripts and scripts that no
// built-in type knows (a table per post, definition lists, rules with quoted rules in the
// bodies, comment markers, dates behind the bodies, numbered anchors). Headers and footers
// repeat the posts' own markup where such scripts do. Deterministic for a seed.

#include "datewords.h"

#include <QDateTime>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace boards {

// A new markup needs a case in MarkupName and in Page, a place in one of the two lists below, and
// a look at ExpectedKey, whose default takes it for one that prints seconds.
enum class Markup {
    Tcup,
    MiniBbs,
    AaaTypeA,
    WideNet,
    TablePerPost,
    DefinitionList,
    RulesAndQuotes,
    CommentMarkers,
    DateAfterBody,
    NumberedAnchors,
};

// The names of the built-in markups are type names too: tcup, MiniBBS v8 and わいどねっと are the
// strings Article in the bind fixtures compares with, so they must match character for character.
// The names of the other markups are plain labels.
inline QString MarkupName(Markup m)
{
    switch (m) {
    case Markup::Tcup:
        return u"tcup"_s;
    case Markup::MiniBbs:
        return u"MiniBBS v8"_s;
    case Markup::AaaTypeA:
        return u"AAA! BBS タイプ A"_s;
    case Markup::WideNet:
        return u"わいどねっと"_s;
    case Markup::TablePerPost:
        return u"table per post"_s;
    case Markup::DefinitionList:
        return u"definition list"_s;
    case Markup::RulesAndQuotes:
        return u"rules and quotes"_s;
    case Markup::CommentMarkers:
        return u"comment markers"_s;
    case Markup::DateAfterBody:
        return u"date after body"_s;
    case Markup::NumberedAnchors:
        return u"numbered anchors"_s;
    }
    // Reached only by a value that is no enumerator, since each enumerator returns above.
    return QString();
}

inline const QList<Markup> &BuiltInMarkups()
{
    static const QList<Markup> list { Markup::Tcup, Markup::MiniBbs, Markup::AaaTypeA, Markup::WideNet };
    return list;
}

// Together with BuiltInMarkups this holds each enumerator once, so a loop over both lists covers
// the whole enum.
inline const QList<Markup> &UnknownMarkups()
{
    static const QList<Markup> list { Markup::TablePerPost, Markup::DefinitionList, Markup::RulesAndQuotes,
        Markup::CommentMarkers, Markup::DateAfterBody, Markup::NumberedAnchors };
    return list;
}

// A post before any markup is applied. Some pages leave parts out: definition lists and comment
// markers print no title, and quoted shows only in the Tcup, AaaTypeA, WideNet and RulesAndQuotes
// pages.
struct Post
{
    int number = 0;
    QString title;
    QString name;
    QDateTime when;
    QStringList lines;
    QStringList quoted; // lines of an earlier post, quoted
};

// count posts, newest first, numbered down from count; a few minutes to a few hours apart.
inline QList<Post> Posts(int count, quint32 seed)
{
    static const QStringList names { u"たろう"_s, u"はなこ"_s, u"じろう"_s, u"Mika"_s, u"名無し"_s,
        u"管理人"_s };
    // In CP932 the characters 表, 能 and ソ have the backslash code as their second byte, so the
    // third entry catches code that treats such text byte by byte.
    static const QStringList words { u"こんにちは。"_s, u"よろしくお願いします。"_s, u"表示・能力・ソフト"_s,
        u"昨日の件ですが、"_s, u"了解です。"_s, u"URL も見ました。"_s, u"ありがとうございます！"_s,
        u"また来ます。"_s, u"テスト投稿です。"_s };
    // Each post draws in a fixed order: name, number of lines, one word per line, then the gap to
    // the next post. Adding or moving a draw changes the posts that follow for the same seed.
    QRandomGenerator rng(seed);
    QList<Post> posts;
    // A fixed start instead of the current time, so that the dates repeat from run to run.
    QDateTime when(QDate(2000, 2, 20), QTime(23, 50, 10));
    for (int i = 0; i < count; ++i) {
        Post p;
        p.number = count - i;
        p.title = i % 3 == 0 ? u"Re: 話題 %1"_s.arg(p.number) : u"話題 %1"_s.arg(p.number);
        p.name = names[int(rng.bounded(names.size()))];
        p.when = when;
        // bounded(4) gives 0 to 3, so a post has one to four lines. Each line ends in the post's
        // number, which keeps bodies distinct even when the same words are drawn.
        for (int n = 1 + int(rng.bounded(4)); n > 0; --n)
            p.lines << words[int(rng.bounded(words.size()))] + u" (%1)"_s.arg(p.number);
        // The posts at index 1, 5, 9 and so on quote the post one number lower, the next older
        // one. The quoted text is built from that number, not copied from the older post's lines.
        if (i % 4 == 1)
            p.quoted = { u"以前の投稿 %1 です。"_s.arg(p.number - 1), u"二行目。"_s };
        posts << p;
        // bounded excludes its limit, so the step back is 60 to 10859 seconds. It is never zero,
        // which keeps the list strictly newest first, and a full minute at least tells posts apart
        // even where a markup prints no seconds.
        when = when.addSecs(-qint64(60 + rng.bounded(3 * 3600)));
    }
    return posts;
}

namespace detail {

    using datewords::EnglishWeekday;
    using datewords::KanjiWeekday;
    using datewords::Two;

    // Both values go in with one arg call, so a percent sign inside extra is not taken for a place
    // marker.
    inline QString Head(const QString &title, const QString &extra)
    {
        return u"<html><head><title>%1</title></head>\n<body bgcolor=\"#ffffff\">\n<h2>%1</h2>\n%2\n"_s.arg(
            title, extra);
    }

    // The separator lands between the subject and the text area. Callers that pass a rule put one
    // into the header, so a rule in those pages does not always start a post.
    inline QString Form(const QString &separator)
    {
        return u"<form method=post action=\"bbs.cgi\">\n名前 <input type=text name=\"name\" size=20><br>\n"
               "題名 <input type=text name=\"subject\" size=30><br>\n%1\n"
               "<textarea name=\"value\" rows=5 cols=60></textarea><br>\n<input type=submit value=\"投稿\">"
               "</form>\n"_s.arg(separator);
    }

    inline QString Body(const Post &p, const QString &lineBreak) { return p.lines.join(lineBreak); }

    // The page of each markup; Page below picks one.

    inline QString TcupPage(const QString &title, const QList<Post> &posts)
    {
        QString page
            = Head(title, Form(u"<hr>"_s)) + u"<hr><font size=\"2\">管理者：<b>たろう</b></font>\n"_s;
        for (const Post &p : posts) {
            const QDate d = p.when.date();
            const QTime t = p.when.time();
            QString body = Body(p, u"<br>"_s);
            // The join separator carries the quote mark for the second line onwards, and the
            // prefix supplies it for the first. An empty line then parts the quote from the post's
            // own text.
            if (!p.quoted.isEmpty())
                body = u"&gt; "_s + p.quoted.join(u"<br>&gt; "_s) + u"<br><br>"_s + body;
            // The date has no year, and the day is padded with a space, not a zero: 5 February
            // begins 2月 5日. A rule opens each post and the footer as well.
            page += u"<hr><font size=\"4\" color=\"#ff0000\"><b>%1</b></font>　投稿者：<b>%2</b> "
                    "<font size=\"2\">　投稿日：%3月%4日(%5)%6時%7分%8秒</font><p>"
                    "<blockquote>%9</blockquote>\n"_s.arg(p.title, p.name, QString::number(d.month()),
                        QString::number(d.day()).rightJustified(2, u' '), KanjiWeekday(d), Two(t.hour()),
                        Two(t.minute()), Two(t.second()), body);
        }
        page += u"<hr>\n<center><a href=\"http://www.example.com/\">teacup</a></center>\n</body></html>\n"_s;
        return page;
    }

    inline QString MiniBbsPage(const QString &title, const QList<Post> &posts)
    {
        QString page = Head(title, Form(u"<hr>"_s)) + u"<hr size=5>\n"_s;
        bool first = true;
        for (const Post &p : posts) {
            const QDate d = p.when.date();
            const QTime t = p.when.time();
            // The header already ends in this rule, so it is added from the second post on. The
            // footer starts with a rule without a size.
            if (!first)
                page += u"<hr size=5>\n"_s;
            first = false;
            // Qt reads %10 as the tenth marker, not as marker 1 followed by a zero.
            page += u"<font size=+1 color=\"#0000aa\"><b>%1</b></font>　投稿者：<b>%2</b><br>\n"
                    "<i><b>投稿日</b> : %3/%4/%5(%6) %7:%8:%9</i><br><br>\n%10<br>\n"_s.arg(p.title, p.name,
                        Two(d.year() % 100), Two(d.month()), Two(d.day()), KanjiWeekday(d), Two(t.hour()),
                        Two(t.minute()), Two(t.second()), Body(p, u"<br>\n"_s));
        }
        page += u"<hr>\n<div align=right><a href=\"http://www.example.com/\">MiniBBS v8</a></div>\n"
                "</body></html>\n"_s;
        return page;
    }

    inline QString AaaTypeAPage(const QString &title, const QList<Post> &posts)
    {
        QString page = Head(title, Form(u"<hr>"_s))
            + u"<font size=-1>過去ログは<a href=\"getlog.cgi\">ここ</a>。</font>\n"_s;
        for (const Post &p : posts) {
            const QDate d = p.when.date();
            const QTime t = p.when.time();
            // Lines in the pre block are parted by a bare carriage return, so a reader that splits
            // only at line feeds sees the whole body as one line.
            QString body = Body(p, u"\r"_s);
            if (!p.quoted.isEmpty())
                body = u"&gt; "_s + p.quoted.join(u"\r&gt; "_s) + u"\r"_s + body;
            // Goes into each post twice, as the visible date and inside the query of the link
            // behind it.
            const QString date = u"%1月%2日(%3)%4時%5分%6秒"_s.arg(QString::number(d.month()),
                QString::number(d.day()), KanjiWeekday(d), Two(t.hour()), Two(t.minute()), Two(t.second()));
            page += u"<hr><font size=+1 color=\"#ffffee\"><b>%1</b></font>　投稿者：<b>%2</b></font>\n"
                    "<font size=-1>　投稿日：%3　<a "
                    "href=\"bbs.cgi?action=search1&search=%3&id=%4\">■</a></font><p>\n"
                    "<blockquote><pre>%5</pre><p>\n\n</blockquote>\n"_s.arg(
                        p.title, p.name, date, QString::number(p.number), body);
        }
        page += u"</form><hr><p>\n<font size=-1><i>以上です。</i></font>\n"
                "<h4 align=right><hr size=5>script is Free.</h4>\n</body></html>\n"_s;
        return page;
    }

    inline QString WideNetPage(const QString &title, const QList<Post> &posts)
    {
        QString page = Head(title, Form(u"<br>"_s)) + u"<hr size=\"4\">\n"_s;
        bool first = true;
        for (const Post &p : posts) {
            const QDate d = p.when.date();
            const QTime t = p.when.time();
            if (!first)
                page += u"<hr>\n"_s;
            first = false;
            QString body = Body(p, u"<br>"_s);
            // Here a rule also stands between the quoted lines. It is followed by a quote mark,
            // while the rule between posts is followed by a line feed.
            if (!p.quoted.isEmpty())
                body = u"<blockquote>&gt; "_s + p.quoted.join(u"<br><hr>&gt; "_s) + u"</blockquote>"_s + body;
            // The date comes after the body, with an English weekday, and the post ends in
            // carriage return and line feed, unlike the rule that follows it.
            page += u"<font size=+1><b>%1</b></font>　%2 さん<blockquote>%3</blockquote>"
                    "<i>%4/%5/%6 (%7) %8:%9:%10</i>\r\n"_s.arg(p.title, p.name, body, Two(d.year() % 100),
                        Two(d.month()), Two(d.day()), EnglishWeekday(d), Two(t.hour()), Two(t.minute()),
                        Two(t.second()));
        }
        page += u"<hr>\n<p align=center>WideNet BBS</p>\n</body></html>\n"_s;
        return page;
    }

    inline QString TablePerPostPage(const QString &title, const QList<Post> &posts)
    {
        // The header has a table and rules of its own, so neither alone shows where a post begins.
        QString page
            = u"<HTML><HEAD><TITLE>%1</TITLE></HEAD>\n<BODY>\n<H1>%1</H1>\n<HR>\n"
              "<TABLE BORDER=0><TR><TD>お名前</TD><TD><INPUT NAME=FROM></TD></TR></TABLE>\n<HR>\n"_s.arg(
                  title);
        for (const Post &p : posts) {
            const QDate d = p.when.date();
            const QTime t = p.when.time();
            // Two tables make one post, the second holding the body. The number is used again in
            // the host comment behind the body, so that comment differs from post to post.
            page += u"<TABLE BORDER=1><TR><TD BGCOLOR=\"#000000\">\n<FONT "
                    u"COLOR=\"#FFFFFF\">No.%1</FONT></TD>\n"
                    "<TD>\n<FONT size = 4 COLOR=\"#FF0000\"><b>%2</b></FONT></TD><TD BGCOLOR=\"#0faaff\">"
                    "<i>%3/%4/%5(%6) %7:%8</i></TD></TR>\n<TR>\n<TD ALIGN=\"center\">\nお名前:</TD> "
                    "<TD BGCOLOR=\"#ffaaaa\"><FONT size = 4><b>%9</b></FONT>さん</TD> \n</TABLE>\n"
                    "<TABLE ><TR><TD><b>\n%10\n<!--- host:  10.0.0.%1  --->\n</b></TD></TR></TABLE>\n<HR>\n"_s
                        .arg(QString::number(p.number), p.title, QString::number(d.year()), Two(d.month()),
                            Two(d.day()), KanjiWeekday(d), Two(t.hour()), Two(t.minute()), p.name,
                            Body(p, u"<BR>"_s));
        }
        page += u"<A HREF=\"../index.html\">戻る</A>\n</BODY>\n</HTML>\n"_s;
        return page;
    }

    inline QString DefinitionListPage(const QString &title, const QList<Post> &posts)
    {
        QString page = Head(title, Form(u"<br>"_s)) + u"<hr>\n<dl>\n"_s;
        for (const Post &p : posts) {
            const QDate d = p.when.date();
            const QTime t = p.when.time();
            // The dt and dd tags are not closed, and the date runs straight into the dd tag, so
            // only the next tag ends either part.
            page += u"<dt>%1 ：<font color=green><b>%2</b></font>：%3/%4/%5(%6) %7:%8:%9<dd> %10 <br><br>\n"_s
                        .arg(QString::number(p.number), p.name, QString::number(d.year()), Two(d.month()),
                            Two(d.day()), KanjiWeekday(d), Two(t.hour()), Two(t.minute()), Two(t.second()),
                            Body(p, u" <br> "_s));
        }
        page += u"</dl>\n<hr>\n<a href=\"./\">掲示板に戻る</a>\n</body></html>\n"_s;
        return page;
    }

    inline QString RulesAndQuotesPage(const QString &title, const QList<Post> &posts)
    {
        QString page
            = Head(title, Form(u"<hr>"_s)) + u"<hr>\n<p>お知らせ：<b>ルール</b>を守ってください。</p>\n"_s;
        for (const Post &p : posts) {
            const QDate d = p.when.date();
            const QTime t = p.when.time();
            QString body = Body(p, u"<br>\n"_s);
            // Here the quote follows the post's own lines, and its inner rule lacks the line feed
            // that comes after the rule opening a post.
            if (!p.quoted.isEmpty())
                body += u"\n<blockquote>&gt; "_s + p.quoted.join(u"<hr>&gt; "_s) + u"</blockquote>"_s;
            // Only the minute is padded: 5 February 2000 at 9:05 reads 2000年2月5日 9時05分, while its
            // key is 20000205090500.
            page
                += u"<hr>\n<b>%1</b> 投稿者：%2 投稿日：%3年%4月%5日 %6時%7分\n<blockquote>%8</blockquote>\n"_s
                       .arg(p.title, p.name, QString::number(d.year()), QString::number(d.month()),
                           QString::number(d.day()), QString::number(t.hour()), Two(t.minute()), body);
        }
        page += u"<hr>\n<address>rules bbs</address>\n</body></html>\n"_s;
        return page;
    }

    inline QString CommentMarkersPage(const QString &title, const QList<Post> &posts)
    {
        QString page
            = Head(title, u"<div class=\"header\"><div class=\"menu\">メニュー</div></div>"_s) + Form(u""_s);
        for (const Post &p : posts) {
            const QDate d = p.when.date();
            const QTime t = p.when.time();
            // The comment pair encloses each post and occurs in neither header nor footer, whereas
            // div tags occur in all three.
            page += u"<!-- post -->\n<div class=\"post\"><span class=\"name\">%1</span> <span class=\"date\">"
                    "%2/%3/%4 %5:%6:%7</span>\n<div class=\"body\">%8</div></div>\n<!-- /post -->\n"_s.arg(
                        p.name, QString::number(d.year()), Two(d.month()), Two(d.day()), Two(t.hour()),
                        Two(t.minute()), Two(t.second()), Body(p, u"<br>"_s));
        }
        page += u"<div class=\"footer\"><div class=\"menu\">おわり</div></div>\n</body></html>\n"_s;
        return page;
    }

    inline QString DateAfterBodyPage(const QString &title, const QList<Post> &posts)
    {
        QString page = Head(title, Form(u"<br>"_s)) + u"<ul>\n"_s;
        for (const Post &p : posts) {
            const QDate d = p.when.date();
            const QTime t = p.when.time();
            // The li tag is not closed, so a post runs on to the next li or the end of the list.
            page += u"<li><b>%1</b> - %2<br>\n%3<br>\n<small>(%4/%5/%6 %7:%8:%9)</small>\n"_s.arg(p.title,
                p.name, Body(p, u"<br>\n"_s), Two(d.year() % 100), Two(d.month()), Two(d.day()),
                Two(t.hour()), Two(t.minute()), Two(t.second()));
        }
        page += u"</ul>\n<p><small>list bbs</small></p>\n</body></html>\n"_s;
        return page;
    }

    inline QString NumberedAnchorsPage(const QString &title, const QList<Post> &posts)
    {
        // The anchor named top has the same form as the posts' anchors, which differ only in
        // having numbers for names.
        QString page = Head(title, u"<a name=\"top\"></a>"_s) + Form(u"<br>"_s);
        for (const Post &p : posts) {
            const QDate d = p.when.date();
            const QTime t = p.when.time();
            page
                += u"<a name=\"%1\"></a><h3>%2</h3>\n<p class=info>%3 さん　%4/%5/%6 %7:%8</p>\n<p>%9</p>\n"_s
                       .arg(QString::number(p.number), p.title, p.name, QString::number(d.year()),
                           Two(d.month()), Two(d.day()), Two(t.hour()), Two(t.minute()), Body(p, u"<br>"_s));
        }
        page += u"<p><a href=\"#top\">上へ</a></p>\n</body></html>\n"_s;
        return page;
    }

} // namespace detail

// One saved page of the board: its header, the posts in the markup's own form, its footer.
inline QString Page(Markup markup, const QString &title, const QList<Post> &posts)
{
    using namespace detail;
    switch (markup) {
    case Markup::Tcup:
        return TcupPage(title, posts);
    case Markup::MiniBbs:
        return MiniBbsPage(title, posts);
    case Markup::AaaTypeA:
        return AaaTypeAPage(title, posts);
    case Markup::WideNet:
        return WideNetPage(title, posts);
    case Markup::TablePerPost:
        return TablePerPostPage(title, posts);
    case Markup::DefinitionList:
        return DefinitionListPage(title, posts);
    case Markup::RulesAndQuotes:
        return RulesAndQuotesPage(title, posts);
    case Markup::CommentMarkers:
        return CommentMarkersPage(title, posts);
    case Markup::DateAfterBody:
        return DateAfterBodyPage(title, posts);
    case Markup::NumberedAnchors:
        return NumberedAnchorsPage(title, posts);
    }
    return QString();
}

// The key the date reader gives a post of a markup that writes the year; "" for markups whose
// year the reader derives from the weekday.
inline QString ExpectedKey(Markup markup, const Post &p)
{
    switch (markup) {
    case Markup::Tcup:
    case Markup::AaaTypeA:
        return QString();
    case Markup::TablePerPost:
    case Markup::RulesAndQuotes:
    case Markup::NumberedAnchors:
        // These markups print no seconds, so the key is filled with 00: 23:50:10 on 20 February
        // 2000 gives 20000220235000.
        return p.when.toString(u"yyyyMMddhhmm"_s) + u"00"_s;
    default:
        // The key has a four-digit year even where the page shows two, as MiniBbs, WideNet and
        // DateAfterBody do.
        return p.when.toString(u"yyyyMMddhhmmss"_s);
    }
}

// pageCount pages of perPage posts each, newest page first, each page overlapping the next by
// overlap posts, as a user saves a board day after day.
inline QList<QList<Post>> PagePosts(int pageCount, int perPage, int overlap = 2, quint32 seed = 1)
{
    // overlap has to be smaller than perPage; if they are equal the step is 0 and the pages all
    // hold the same posts.
    const int step = perPage - overlap;
    // Just enough posts to fill the last page: 3 pages of 10 with overlap 2 give step 8 and 26
    // posts, and the pages hold 26 to 17, 18 to 9 and 10 to 1.
    const QList<Post> posts = Posts(step * (pageCount - 1) + perPage, seed);
    QList<QList<Post>> pages;
    for (int i = 0; i < pageCount; ++i)
        pages << posts.mid(i * step, perPage);
    return pages;
}

// The forms in which boards written from about 2003 on print a post's date and time.
enum class DashedForm { Seconds, Minutes, TAndZone, Dotted };

inline QString DashedFormName(DashedForm f)
{
    switch (f) {
    case DashedForm::Seconds:
        return u"2004-11-01 19:30:00"_s;
    case DashedForm::Minutes:
        return u"2004-11-01 19:30"_s;
    case DashedForm::TAndZone:
        return u"2004-11-01T19:30:00+09:00"_s;
    case DashedForm::Dotted:
        return u"2004.11.01 19:30"_s;
    }
    return QString();
}

inline QString DashedDate(DashedForm f, const QDateTime &when)
{
    switch (f) {
    case DashedForm::Seconds:
        return when.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    case DashedForm::Minutes:
        return when.toString(u"yyyy-MM-dd hh:mm"_s);
    case DashedForm::TAndZone:
        return when.toString(u"yyyy-MM-ddThh:mm:ss"_s) + u"+09:00"_s;
    case DashedForm::Dotted:
        return when.toString(u"yyyy.MM.dd hh:mm"_s);
    }
    return QString();
}

// The key the date reader gives a post printed in that form.
inline QString DashedKey(DashedForm f, const Post &p)
{
    const bool seconds = f == DashedForm::Seconds || f == DashedForm::TAndZone;
    return p.when.toString(seconds ? u"yyyyMMddhhmmss"_s : u"yyyyMMddhhmm00"_s);
}

// A page of such a board: each post a box with its number, name and date in spans of their own,
// quoted lines in a blockquote; a last-updated line of the same form in the header.
inline QString DashedDatesPage(DashedForm form, const QString &title, const QList<Post> &posts)
{
    const QDateTime updated = posts.isEmpty() ? QDateTime() : posts.first().when.addSecs(30);
    QString page
        = detail::Head(title, u"<p class=\"updated\">最終更新 %1</p>"_s.arg(DashedDate(form, updated)))
        + detail::Form(u"<br>"_s) + u"<hr>\n"_s;
    for (const Post &p : posts) {
        QString quoted;
        if (!p.quoted.isEmpty())
            quoted = u"<blockquote>%1</blockquote>\n"_s.arg(p.quoted.join(u"<br>"_s));
        page += u"<div class=\"post\">\n<span class=\"no\">[%1]</span> <span class=\"name\">%2</span> "
                "<span class=\"date\">%3</span>\n<p class=\"subject\">%4</p>\n%5<p class=\"body\">%6</p>\n"
                "</div>\n"_s.arg(QString::number(p.number), p.name, DashedDate(form, p.when), p.title, quoted,
                    detail::Body(p, u"<br>\n"_s));
    }
    page += u"<div class=\"foot\"><a href=\"./bbs.cgi?page=2\">次のページ</a></div>\n</body></html>\n"_s;
    return page;
}

// Keeps the order of PagePosts, so a caller that saves pages in order of time goes from the last
// to the first.
inline QStringList Pages(
    Markup markup, const QString &title, int pageCount, int perPage, int overlap = 2, quint32 seed = 1)
{
    QStringList pages;
    for (const QList<Post> &posts : PagePosts(pageCount, perPage, overlap, seed))
        pages << Page(markup, title, posts);
    return pages;
}

} // namespace boards
