#pragma once

// Saved pages of thread boards: a thread is a parent post and its replies, and a page shows
// threads rather than a flat list of posts. The layouts of the scripts most boards of 2000–2005
// ran: a bordered table per thread with the replies after rules inside it, threads framed by a
// subject table and a foot table (EUC-JP boards), an image board (each reply in its own table, 返信
// links with the post's number), a tree board's thread view (each post a <pre> block, links in
// quoted text) and 2ch-style thread pages (<dl>, oldest first). Deterministic for a seed.

#include "datewords.h"

#include <model/records.h>

#include <QDateTime>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace threads {

enum class Layout { NestedReplies, SubjectFrames, ImageBoard, TreeView, TwoChannel };

inline QString LayoutName(Layout l)
{
    switch (l) {
    case Layout::NestedReplies:
        return u"nested replies"_s;
    case Layout::SubjectFrames:
        return u"subject and foot frames"_s;
    case Layout::ImageBoard:
        return u"image board"_s;
    case Layout::TreeView:
        return u"tree board thread view"_s;
    case Layout::TwoChannel:
        return u"2ch-style thread"_s;
    }
    return QString();
}

inline const QList<Layout> &Layouts()
{
    static const QList<Layout> list { Layout::NestedReplies, Layout::SubjectFrames, Layout::ImageBoard,
        Layout::TreeView, Layout::TwoChannel };
    return list;
}

struct Post
{
    int number = 0;
    QString title;
    QString name;
    QString colour; // the text colour the poster chose
    QDateTime when;
    QStringList lines;
    bool quotes = false; // quotes the post before it, markup and all
};

struct Thread
{
    QList<Post> posts; // the parent, then its replies, oldest first
    QDateTime active() const { return posts.last().when; }
};

// The page's variations, as real saved pages have them.
struct Variation
{
    bool crlf = false;
    bool capitals = false; // the whole page in capitals, as some scripts and editors write tags
    bool headerDate = false; // a readable date in the page header
    bool firstThreadAlone = false; // the page's first thread has no reply
    bool quoteMarkup = false; // replies quote a rule and table markup in their bodies
};

// One saved page: its text and its posts in page order.
struct SavedPage
{
    QString text;
    QList<Post> posts;
};

// threadCount threads, numbered posts in time order; replies come hours later, so that the order
// by activity differs from the order by creation. Some threads have no reply.
inline QList<Thread> Threads(int threadCount, quint32 seed = 1)
{
    static const QStringList names { u"たろう"_s, u"はなこ"_s, u"じろう"_s, u"Mika"_s, u"名無し"_s };
    static const QStringList words { u"こんにちは。"_s, u"よろしくお願いします。"_s, u"表示・能力・ソフト"_s,
        u"昨日の件ですが、"_s, u"了解です。"_s, u"ありがとうございます！"_s, u"また来ます。"_s };
    static const QStringList colours { u"#000000"_s, u"#800000"_s, u"#008000"_s, u"#000080"_s, u"#FF6600"_s };
    QRandomGenerator rng(seed);
    QList<Thread> list;
    QList<Post *> all;
    const QDateTime start(QDate(2000, 2, 1), QTime(9, 0, 10));
    for (int t = 0; t < threadCount; ++t) {
        Thread thread;
        const QDateTime created = start.addSecs(qint64(t) * 5400 + qint64(rng.bounded(600)));
        const int replies = t % 4 == 2 ? 0 : 1 + int(rng.bounded(4));
        QDateTime when = created;
        for (int r = 0; r <= replies; ++r) {
            Post p;
            p.title = r == 0 ? u"話題 %1"_s.arg(t + 1) : u"Re: 話題 %1"_s.arg(t + 1);
            p.name = names[int(rng.bounded(names.size()))];
            p.colour = colours[int(rng.bounded(colours.size()))];
            p.when = when;
            for (int n = 1 + int(rng.bounded(3)); n > 0; --n)
                p.lines << words[int(rng.bounded(words.size()))];
            p.quotes = r > 0 && rng.bounded(2) == 0;
            thread.posts << p;
            when = when.addSecs(qint64(1800 + rng.bounded(5 * 3600)));
        }
        list << thread;
    }
    for (Thread &t : list) {
        for (Post &p : t.posts)
            all << &p;
    }
    std::sort(all.begin(), all.end(), [](const Post *a, const Post *b) { return a->when < b->when; });
    for (qsizetype i = 0; i < all.size(); ++i) {
        all[i]->number = int(i + 1);
        for (QString &line : all[i]->lines)
            line += u" (%1)"_s.arg(i + 1);
    }
    return list;
}

namespace detail {

    using datewords::EnglishWeekday;
    using datewords::KanjiWeekday;
    using datewords::Two;

    // "2000/02/20(日) 23:50:10"
    inline QString SlashDate(const QDateTime &w, bool seconds = true)
    {
        const QDate d = w.date();
        const QTime t = w.time();
        return u"%1/%2/%3(%4) %5:%6"_s.arg(QString::number(d.year()), Two(d.month()), Two(d.day()),
                   KanjiWeekday(d), Two(t.hour()), Two(t.minute()))
            + (seconds ? u":"_s + Two(t.second()) : QString());
    }

    inline QString Body(const Post &p, const QString &lineBreak) { return p.lines.join(lineBreak); }

    // A reply's quotation of the post before it: markup a script copies into a quote.
    inline QString Quote(const Post &p, const Variation &v, const QString &lineBreak)
    {
        if (!v.quoteMarkup || !p.quotes)
            return QString();
        return u"<blockquote>&gt; 前の投稿<hr>&gt; <table border=1><tr><td>表</td></tr></table></blockquote>"_s
            + lineBreak;
    }

    inline QString HeaderDate(const Variation &v)
    {
        return v.headerDate ? u"<p>最終更新：2000/03/01 10:00:00</p>\n"_s : QString();
    }

    inline QString NestedReplies(const QList<Thread> &threads, const Variation &v)
    {
        QString page = u"<HTML><HEAD><TITLE>板</TITLE></HEAD>\n<BODY BGCOLOR=\"#FFFFFF\">\n<H1>板</H1>\n"_s
            + HeaderDate(v)
            + u"<FORM METHOD=POST ACTION=\"bbs.cgi\"><INPUT TYPE=hidden NAME=mode VALUE=regist>\n"
              "名前 <INPUT TYPE=text NAME=name SIZE=20><BR>\n<TEXTAREA NAME=comment></TEXTAREA>\n"
              "<INPUT TYPE=submit VALUE=\"投稿\"></FORM>\n<HR>\n"_s;
        for (const Thread &t : threads) {
            const Post &parent = t.posts.first();
            page += u"<TABLE BORDER=1 WIDTH=\"95%\" CELLPADDING=5><TR><TD>\n"
                    "<FONT COLOR=\"#800000\" SIZE=+1><B>%1</B></FONT> 投稿者：<B>%2</B> "
                    "<SMALL>投稿日：%3 <FONT COLOR=\"#999999\">No.%4</FONT></SMALL>\n"
                    "<BLOCKQUOTE><FONT COLOR=\"%5\">%6</FONT></BLOCKQUOTE>\n"
                    "<FORM ACTION=\"bbs.cgi\"><INPUT TYPE=hidden NAME=no VALUE=%4>"
                    "<INPUT TYPE=submit VALUE=\"返信\"></FORM>\n"_s.arg(parent.title, parent.name,
                        SlashDate(parent.when), QString::number(parent.number), parent.colour,
                        Body(parent, u"<BR>"_s));
            for (const Post &r : t.posts.mid(1)) {
                page += u"<HR SIZE=1>\n<TABLE BORDER=0 CELLSPACING=0><TR><TD WIDTH=30></TD><TD>\n"
                        "<B>%1</B> - <B>%2</B> <FONT SIZE=-1>%3 <FONT "
                        "COLOR=\"#999999\">No.%4</FONT></FONT><BR>\n"
                        "%5<FONT COLOR=\"%6\">%7</FONT>\n</TD></TR></TABLE>\n"_s.arg(r.title, r.name,
                            SlashDate(r.when), QString::number(r.number), Quote(r, v, u"\n"_s), r.colour,
                            Body(r, u"<BR>"_s));
            }
            page += u"</TD></TR></TABLE><BR>\n"_s;
        }
        page += u"<CENTER>ページ：[1] <A HREF=\"bbs.cgi?page=2\">[2]</A></CENTER>\n"
                "<FORM ACTION=\"bbs.cgi\"><INPUT TYPE=hidden NAME=mode VALUE=usrdel>記事No."
                "<INPUT TYPE=text NAME=no SIZE=3> <INPUT TYPE=submit VALUE=\"削除\"></FORM>\n"
                "<P ALIGN=right><A HREF=\"http://www.example.com/\">nested bbs</A></P>\n</BODY></HTML>\n"_s;
        return page;
    }

    inline QString FramedPost(const Post &p, const Variation &v, bool child)
    {
        const QDate d = p.when.date();
        const QTime t = p.when.time();
        return u"<table width=\"90%\" border=0 cellspacing=0><tr>%1<td>\n<b>%2</b> 投稿日：%3年%4月%5日(%6) "
               "%7時%8分 [%9]<br>\n%10%11</td></tr></table>\n"_s.arg(
                   child ? u"<td width=20>&nbsp;</td>"_s : QString(), p.name, QString::number(d.year()),
                   Two(d.month()), Two(d.day()), KanjiWeekday(d), Two(t.hour()), Two(t.minute()),
                   QString::number(p.number), Quote(p, v, u"<br>\n"_s), Body(p, u"<br>\n"_s));
    }

    inline QString SubjectFrames(const QList<Thread> &threads, const Variation &v)
    {
        QString page = u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">"
                       "<title>板</title></head>\n<body>\n<h1>板</h1>\n"_s
            + HeaderDate(v) + u"<form action=\"bbs.cgi\" method=post>名前 <input name=name></form>\n<hr>\n"_s;
        for (const Thread &t : threads) {
            const Post &parent = t.posts.first();
            page += u"<table width=\"90%\" border=1 cellspacing=0><tr><td bgcolor=\"#ccccff\">"
                    "<b>[%1] %2</b></td></tr></table>\n"_s.arg(QString::number(parent.number), parent.title);
            page += FramedPost(parent, v, false);
            for (const Post &r : t.posts.mid(1))
                page += FramedPost(r, v, true);
            page += u"<table width=\"90%\" border=0 cellspacing=0><tr><td align=right>"
                    "<a href=\"bbs.cgi?res=%1\">返信する</a></td></tr></table><br>\n"_s.arg(parent.number);
        }
        page += u"<hr>\n<div align=center>[1] <a href=\"bbs.cgi?page=2\">[2]</a></div>\n"
                "<form action=\"bbs.cgi\" method=post><input type=hidden name=mode value=del>"
                "<input type=submit value=\"削除\"></form>\n</body></html>\n"_s;
        return page;
    }

    inline QString ImagePost(const Post &p, const Variation &v)
    {
        const QDate d = p.when.date();
        const QTime t = p.when.time();
        return u"<input type=checkbox name=\"%1\" value=delete><font color=#cc1105><b>%2</b></font> Name "
               "<font color=#117743><b>%3 </b></font> %4/%5/%6(%7) %8:%9:%10 No.%1"_s.arg(
                   QString::number(p.number), p.title, p.name, Two(d.year() % 100), Two(d.month()),
                   Two(d.day()), KanjiWeekday(d), Two(t.hour()), Two(t.minute()), Two(t.second()))
            + u"\n<blockquote>%1%2</blockquote>"_s.arg(Quote(p, v, u"<br>"_s), Body(p, u"<br>"_s));
    }

    inline QString ImageBoard(const QList<Thread> &threads, const Variation &v)
    {
        QString page = u"<html><head><title>板</title></head>\n<body bgcolor=#FFFFEE>\n"
                       "<p align=center><font size=5><b>板</b></font></p>\n"_s
            + HeaderDate(v)
            + u"<form action=\"img.cgi\" method=POST enctype=\"multipart/form-data\">"
              "<input type=file name=upfile></form>\n<hr>\n<form action=\"img.cgi\" method=POST>\n"_s;
        for (const Thread &t : threads) {
            const Post &parent = t.posts.first();
            page += u"<a href=\"src/%1.jpg\" target=_blank><img src=\"thumb/%1s.jpg\" border=0 align=left "
                    "width=250 height=188></a>\n"_s.arg(parent.number)
                + ImagePost(parent, v)
                + u" <small>[<a href=\"img.cgi?res=%1\">返信</a>]</small>\n"_s.arg(parent.number);
            for (const Post &r : t.posts.mid(1)) {
                page
                    += u"<table border=0><tr><td nowrap align=right valign=top>…</td><td bgcolor=#F0E0D6>\n"_s
                    + ImagePost(r, v) + u"</td></tr></table>\n"_s;
            }
            page += u"<br clear=left><hr>\n"_s;
        }
        page
            += u"<table align=right><tr><td nowrap align=center><input type=hidden name=mode value=usrdel>"
               "【記事削除】<input type=submit value=\"削除\"></td></tr></table></form>\n"
               "<table align=left border=1><tr><td>[0] <a href=\"img.htm?page=1\">[1]</a></td></tr></table>\n"
               "</body></html>\n"_s;
        return page;
    }

    inline QString TreeView(const QList<Thread> &threads, const Variation &v)
    {
        QString page = u"<html><head><title>板</title></head>\n<body>\n<h2>板</h2>\n"_s + HeaderDate(v)
            + u"<a href=\"./tree.cgi\">ツリー表示</a>\n<hr>\n"_s;
        for (const Thread &t : threads) {
            const Post *before = nullptr;
            for (const Post &p : t.posts) {
                const QDate d = p.when.date();
                const QTime tm = p.when.time();
                QString quoted;
                if (before) {
                    quoted = u"&gt; %1 <a href=\"./tree.cgi?mode=red&namber=%2&no=0\" target=_blank>"
                             "参照</a>\n"_s.arg(before->lines.first(), QString::number(before->number));
                }
                page += u"<a name=\"%1\"></a><table border=0 width=\"100%\"><tr><td bgcolor=\"#ddddff\">"
                        "<b>%2</b> - <b>%3</b> <font size=-1>%4/%5/%6(%7) %8:%9</font> "
                        "No.%1</td></tr></table>\n"
                        "<pre>%10%11%12\n</pre><hr>\n"_s.arg(QString::number(p.number), p.title, p.name,
                            QString::number(d.year()), Two(d.month()), Two(d.day()), EnglishWeekday(d),
                            Two(tm.hour()), Two(tm.minute()), quoted, Quote(p, v, u"\n"_s), Body(p, u"\n"_s));
                before = &p;
            }
        }
        page += u"<a href=\"tree.cgi?page=2\">次のページ</a>\n<form action=\"tree.cgi\" method=POST>"
                "<input type=hidden name=mode value=del><input type=submit value=\"削除\"></form>\n"
                "</body></html>\n"_s;
        return page;
    }

    inline QString TwoChannel(const QList<Thread> &threads, const Variation &v)
    {
        QString page = u"<html><head><title>スレッド</title></head>\n<body bgcolor=#efefef>\n"
                       "<a href=\"../index.html\">■掲示板に戻る■</a> <a href=\"./\">全部</a> "
                       "<a href=\"l10\">最新10</a>\n"_s
            + HeaderDate(v) + u"<hr><font color=red size=+1>スレッド</font>\n<dl>\n"_s;
        for (const Thread &t : threads) {
            for (const Post &p : t.posts) {
                page += u"<dt>%1 ：<font color=green><b>%2</b></font>：%3<dd> %4%5 <br><br>\n"_s.arg(
                    QString::number(p.number), p.name, SlashDate(p.when), Quote(p, v, u" <br> "_s),
                    Body(p, u" <br> "_s));
            }
        }
        page += u"</dl>\n<hr><a href=\"../index.html\">掲示板に戻る</a> <a href=\"./\">全部</a>\n"
                "<form method=POST action=\"../bbs.cgi\"><input type=submit value=\"書き込む\"></form>\n"
                "</body></html>\n"_s;
        return page;
    }

} // namespace detail

// The page's threads in the layout's order: by activity (the thread replied to last first) or,
// for a 2ch thread page, the posts oldest first.
inline SavedPage Page(Layout layout, QList<Thread> threads, const Variation &v = {})
{
    using namespace detail;
    if (layout != Layout::TwoChannel) {
        std::stable_sort(threads.begin(), threads.end(),
            [](const Thread &a, const Thread &b) { return a.active() > b.active(); });
    } else {
        std::stable_sort(threads.begin(), threads.end(),
            [](const Thread &a, const Thread &b) { return a.posts.first().when < b.posts.first().when; });
    }
    if (v.firstThreadAlone && !threads.isEmpty())
        threads.first().posts = threads.first().posts.mid(0, 1);
    SavedPage saved;
    for (const Thread &t : threads)
        saved.posts += t.posts;
    if (layout == Layout::TwoChannel) {
        std::sort(saved.posts.begin(), saved.posts.end(),
            [](const Post &a, const Post &b) { return a.when < b.when; });
        // A thread page is one thread: the posts in time order, numbered from 1.
        threads = { Thread { saved.posts } };
    }
    switch (layout) {
    case Layout::NestedReplies:
        saved.text = NestedReplies(threads, v);
        break;
    case Layout::SubjectFrames:
        saved.text = SubjectFrames(threads, v);
        break;
    case Layout::ImageBoard:
        saved.text = ImageBoard(threads, v);
        break;
    case Layout::TreeView:
        saved.text = TreeView(threads, v);
        break;
    case Layout::TwoChannel:
        saved.text = TwoChannel(threads, v);
        break;
    }
    if (v.capitals)
        saved.text = saved.text.toUpper();
    if (v.crlf)
        saved.text.replace(u"\n"_s, u"\r\n"_s);
    return saved;
}

// pageCount pages of perPage threads each, the board's first page saved on later and later days:
// each saving shows the threads active by then, most active first, so posts reappear on later
// pages in other places.
inline QList<SavedPage> Pages(
    Layout layout, int pageCount, int perPage, const Variation &v = {}, quint32 seed = 1)
{
    const QList<Thread> all = Threads(perPage + 2 * pageCount, seed);
    QList<SavedPage> pages;
    for (int i = 0; i < pageCount; ++i) {
        // Saved at the creation of thread perPage + 2i: the posts made by then.
        const QDateTime savedAt = all.at(perPage + 2 * i - 1).posts.first().when.addSecs(60);
        QList<Thread> shown;
        for (const Thread &t : all) {
            Thread seen;
            for (const Post &p : t.posts) {
                if (p.when <= savedAt)
                    seen.posts << p;
            }
            if (!seen.posts.isEmpty())
                shown << seen;
        }
        std::stable_sort(shown.begin(), shown.end(),
            [](const Thread &a, const Thread &b) { return a.active() > b.active(); });
        pages << Page(layout, shown.mid(0, perPage), v);
    }
    return pages;
}

inline QStringList Texts(const QList<SavedPage> &pages)
{
    QStringList texts;
    for (const SavedPage &p : pages)
        texts << p.text;
    return texts;
}

// The key the date reader gives a post.
inline QString ExpectedKey(Layout layout, const Post &p)
{
    if (layout == Layout::SubjectFrames || layout == Layout::TreeView)
        return p.when.toString(u"yyyyMMddhhmm"_s) + u"00"_s;
    return p.when.toString(u"yyyyMMddhhmmss"_s);
}

// The type a user would write by hand for the layout.
inline BbsTypeRecord HandMadeType(Layout layout)
{
    BbsTypeRecord t;
    t.TypeName = LayoutName(layout);
    t.TimePosition = 0;
    t.BqCheck = u"1"_s;
    switch (layout) {
    case Layout::NestedReplies:
        t.ArticleDivision = { u"<TABLE BORDER="_s, u"<TABLE BORDER="_s, u"<CENTER>ページ："_s };
        t.ArticleKeyWord = { u"COLOR=\"#999999\">No."_s };
        t.TimeKeyWord = u"<TABLE BORDER="_s;
        break;
    case Layout::SubjectFrames:
        t.ArticleDivision
            = { u"<table width=\"90%\" border="_s, u"<table width=\"90%\" border="_s, u"<hr>"_s };
        t.ArticleKeyWord = { u"投稿日："_s };
        t.TimeKeyWord = u"投稿日："_s;
        break;
    case Layout::ImageBoard:
        t.ArticleDivision
            = { u"<input type=checkbox name="_s, u"<input type=checkbox name="_s, u"<table align=right>"_s };
        t.ArticleKeyWord = { u"No."_s };
        t.TimeKeyWord = u"</font> "_s;
        break;
    case Layout::TreeView:
        t.ArticleDivision = { u"<a name=\""_s, u"<a name=\""_s, u"<a href=\"tree.cgi?page="_s };
        t.ArticleKeyWord = { u"No."_s };
        t.TimeKeyWord = u"<font size=-1>"_s;
        break;
    case Layout::TwoChannel:
        t.ArticleDivision = { u"<dt>"_s, u"<dt>"_s, u"</dl>"_s };
        t.ArticleKeyWord = { u"<dd>"_s };
        t.TimeKeyWord = u"</font>："_s;
        break;
    }
    return t;
}

} // namespace threads
