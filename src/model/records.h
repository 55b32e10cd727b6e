#pragma once

#include "textcodec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A list addressed by positions 1..count(), as the rest of the program counts boards and types.
template <typename T> class OneBasedList
{
public:
    qsizetype count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    T &at(qsizetype position) { return m_items[position - 1]; }
    const T &at(qsizetype position) const { return m_items.at(position - 1); }
    T &operator[](qsizetype position) { return at(position); }
    const T &operator[](qsizetype position) const { return at(position); }
    T &last() { return m_items.last(); }
    void append(const T &item) { m_items.append(item); }
    void removeAt(qsizetype position) { m_items.removeAt(position - 1); }
    void swap(qsizetype a, qsizetype b) { m_items.swapItemsAt(a - 1, b - 1); }
    void clear() { m_items.clear(); }
    const QList<T> &items() const { return m_items; }
    QList<T> &items() { return m_items; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    bool operator==(const OneBasedList &) const = default;

private:
    QList<T> m_items;
};

// One registered board. Line breaks inside texts are CR LF in memory.
struct BbsRecord
{
    QString RegisteredName;
    QString BbsTitle;
    QString BbsType;
    QString InputDirName;
    QString OutputFileName;
    QString Comment;
    QString MakeSerial;
    QString SerialMode;
    qint16 SerialArticleSize = 0;
    qint16 OutputArticleSize = 0;
    qint32 SerialByteSize = 0;
    qint32 OutputByteSize = 0;
    QString SerialNameRule;
    // Empty for the default, Shift_JIS (CP932); else the name of the encoding as bbs.lst holds
    // it, kept as it stands even when it names none the program knows.
    QString PageEncoding;

    bool operator==(const BbsRecord &) const = default;
};

// The encoding of the board's pages, output file and serial files; nullopt when PageEncoding
// names none the program knows.
std::optional<TextEncoding> PageEncodingOf(const BbsRecord &board);
// The same for a value as PageEncoding holds it.
std::optional<TextEncoding> PageEncodingOf(const QString &stored);
// What PageEncoding holds for an encoding: nothing for the default.
QString StoredPageEncoding(TextEncoding encoding);
// The codec of the board's encoding; CP932 for one the program does not know, which the bind
// refuses before it reads or writes a file of the board.
const TextCodec &PageCodecOf(const BbsRecord &board);

// One BBS type: how a board script marks up its pages.
struct BbsTypeRecord
{
    QString TypeName;
    QStringList ArticleDivision; // 1 above the first article, 2 between, 3 below the last
    QStringList ArticleKeyWord;
    QString BqCheck;
    QString TimeKeyWord;
    qint16 TimePosition = 0;
    QString Comment;

    bool operator==(const BbsTypeRecord &) const = default;
};

struct Settings
{
    qint16 SaveWindowPosition = 0;
    qint16 WindowTop = 0;
    qint16 WindowLeft = 0;
    qint16 ShowBindLog = 0;
    qint16 LogHistory = 0;
    QString DefaultDirectory;
    qint16 AutoDelete = 0;
    qint16 ExtensionPreference = 0;
    // The common serial settings.
    QString SerialMode;
    qint16 SerialArticleSize = 0;
    qint16 OutputArticleSize = 0;
    qint16 SerialByteSize = 0;
    qint16 OutputByteSize = 0;
    QString SerialNameRule;
    QString PassWord;

    bool operator==(const Settings &) const = default;
};

using BbsList = OneBasedList<BbsRecord>;
using BbsTypeList = OneBasedList<BbsTypeRecord>;

// The three stores; one instance lives for the whole program.
struct Stores
{
    Settings settings;
    BbsList bbsList;
    BbsTypeList bbsTypeList;
};

// The flags as the program reads them. The records keep the stored values as they are, "0" and
// "1" texts in boards and types and 0 and 1 in Settings, and a hand-edited file can hold other
// values. Each reading below is the one its users have always made; where two users read one
// flag differently, each has its own, so that no stored value changes its meaning.

// A flag text as the records store it.
QString FlagText(bool yes);

// MakeSerial as the writer (and the bind's progress bar) reads it: serial files are made unless
// its leading number is 0 (the number after optional blanks, 0 when the text does not begin with
// one): "0", "", "abc", " 0", "0x" and "-0" make none; "1", "2", "01", " 1", "1x" and "0.4" make
// them.
bool MakesSerials(const BbsRecord &board);

// MakeSerial as the BBS settings dialog shows it: 連番ファイルを作成する is ticked for "1" alone.
bool MakeSerialTicked(const BbsRecord &board);

// How much of a board's output file the cutter reads back, by MakeSerial's leading number: 1
// every article ("1", "01", " 1", "1x"); 0 the newest ten, the rest carried over unread ("0",
// "", "abc"); any other number none, every article carried over ("2", "0.4", "-1").
enum class OutputReadBack { All, Newest, None };
OutputReadBack OutputReadBackOf(const QString &makeSerial);

// BqCheck: division texts may stand inside a quoted body, for "1" alone.
bool ChecksQuotations(const BbsTypeRecord &type);

// TimePosition: the post date stands after the article body for any value but 0.
bool PostDateAfterBody(const BbsTypeRecord &type);

// The size rule, SerialMode's first character. The underlying values are those the serial
// file settings dialog gives its options.
enum class SerialSizeRule { ArticleCount = 0, Kilobytes = 1 };
// As the writer applies it: by article count when the first character is "0", by kilobytes for
// anything else ("1", "2", "x0", an empty text).
SerialSizeRule SerialSizeRuleOf(const BbsRecord &board);
// As the serial file settings dialog shows it: by kilobytes when the first character is "1", by
// article count for anything else ("0", "2", "x1", an empty text).
SerialSizeRule ShownSerialSizeRule(const BbsRecord &board);

// The own-settings flag, SerialMode's second character: the board follows the common serial
// settings when it is "0". A SerialMode without one ("0", "") has never followed them.
bool FollowsCommonSerialSettings(const BbsRecord &board);

// Settings' 16-bit flags, each 1 for yes: any other value, a hand-edited 2 included, is no.
bool DeletesUsedPages(const Settings &settings); // AutoDelete
bool ShowsBindLog(const Settings &settings); // ShowBindLog
bool OpensAtSavedPosition(const Settings &settings); // SaveWindowPosition
// ExtensionPreference: new boards' output files are proposed with ".html" for any value but 0,
// with ".htm" for 0.
bool ProposesHtml(const Settings &settings);

// The last position whose TypeName equals name exactly, or nullopt.
std::optional<qsizetype> FindBbsType(const BbsTypeList &types, const QString &name);

// The defaults applied after loading: common serial settings, then boards, then types.
void ApplyDefaults(Stores &stores);
