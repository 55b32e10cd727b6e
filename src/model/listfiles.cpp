#include "listfiles.h"

#include "cp932.h"
#include "numbers.h"
#include "readfile.h"
#include "savefile.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// Ends each entry inside a list value; an entry holding this character itself would read back as
// two.
constexpr QChar Bs = u'\x08';
const QString CrLf = u"\r\n"_s;

// A page title that CP932 cannot hold whole (a UTF-8 board's "Café 🚃") would be written with "?"
// in place of those characters and so never match its pages again. Such a title is written with a
// numeric character reference ("&#233;") for just those characters, as HTML itself allows in a
// title, and its section gets this key. Only a marked title is decoded on reading: an old
// bbs.lst, or a title that holds "&#233;" as plain text, reads exactly as before. In a marked
// title "&" is written "&#38;" as well, so that plain "&#" text in it comes back as it was.
const QString TitleReferencesKey = u"BbsTitleReferences="_s;

bool Cp932HoldsAll(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return Cp932::Holds(c.unicode()); });
}

QString WithCharacterReferences(const QString &title)
{
    QString written;
    for (const char32_t c : title.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (c == U'&' || !Cp932HoldsAll(character))
            written += u"&#"_s + QString::number(quint32(c)) + u';';
        else
            written += character;
    }
    return written;
}

QString WithoutCharacterReferences(const QString &written)
{
    QString title;
    qsizetype at = 0;
    while (at < written.size()) {
        const qsizetype end = written.indexOf(u';', at + 2);
        if (written.sliced(at).startsWith(u"&#") && end > at + 2) {
            bool ok = false;
            const uint code = written.sliced(at + 2, end - at - 2).toUInt(&ok, 10);
            // Only what the writer writes is decoded; anything else stays as it stands.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const auto c = char32_t(code);
                title += QString::fromUcs4(&c, 1);
                at = end + 1;
                continue;
            }
        }
        title += written.at(at++);
    }
    return title;
}

// A text that may hold line breaks is stored with every CR removed, so each break stays on
// its line as a lone LF; reading turns each LF back into CR LF.
QString ToStoredLineBreaks(QString text) { return text.remove(u'\r'); }

// Relies on text having no CR, since one in front of an LF would come out doubled. SplitListLines
// has cut at every CR before a value gets here.
QString FromStoredLineBreaks(QString text) { return text.replace(u'\n', CrLf); }

// The BS follows every entry instead of standing between them, which keeps an empty list (empty
// value) apart from a list of one empty entry (a single BS). The entries "a\r\nb" and "c" become
// a, LF, b, BS, c, BS.
QString ListValue(const QStringList &entries)
{
    QString value;
    for (const QString &entry : entries) {
        value += ToStoredLineBreaks(entry);
        value += Bs;
    }
    return value;
}

// Each BS ends an entry. Text after the last BS, which only a hand-edited file holds, is
// kept as a last entry rather than dropped.
QStringList ReadListValue(QStringView value)
{
    QStringList entries;
    qsizetype start = 0;
    while (start < value.size()) {
        qsizetype end = value.indexOf(Bs, start);
        if (end < 0)
            end = value.size();
        entries.append(FromStoredLineBreaks(value.sliced(start, end - start).toString()));
        // Steps over the BS. After a last entry without one this is size + 1, which ends the loop
        // as well: for "a", BS, "b" start goes 0, 2, 4 with a size of 3.
        start = end + 1;
    }
    return entries;
}

// Every line, the last included, ends in CR LF. Characters that CP932 lacks go out as "?", and the
// escapes that Cp932::Decode makes of invalid bytes turn back into those bytes.
QByteArray EncodeLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += CrLf;
    }
    return Cp932::Encode(text);
}

// A line starting with "[" opens a section; its name is the line without its first and its
// last character. A lone "[" opens a section with an empty name, so no key line after it is
// lost to the section before.
bool IsSectionLine(const QString &line) { return line.startsWith(u'['); }

QString SectionName(const QString &line)
{
    // "[abc]" gives "abc". The last character goes whatever it is, so "[abc" gives "ab". The size
    // check keeps a lone "[" from asking sliced for a length of -1.
    return line.size() < 2 ? QString() : line.sliced(1, line.size() - 2);
}

using Setter = std::function<void(const QString &value)>;
// The key text includes its "=", so what follows it is the bare value. As "=" stands only at the
// end of a key, no key can be the start of another, and the order of a table does not matter.
struct Key
{
    QString key;
    Setter set;
};

// The later of two matching lines wins, simply by setting again.
void ApplyKeys(const QString &line, const QList<Key> &keys)
{
    // A line that matches no key is passed over without an error. The writers put out only the
    // keys they know, so such a line is gone once the file is written again.
    for (const Key &k : keys) {
        if (line.startsWith(k.key, Qt::CaseSensitive)) {
            k.set(line.sliced(k.key.size()));
            return;
        }
    }
}

qint16 Leading16(const QString &v) { return SaturateTo16(ParseLeadingNumber(v)); }

// A board's SerialByteSize and OutputByteSize are read with this; the keys of the same names in
// the settings file go through Leading16.
qint32 Leading32(const QString &v) { return SaturateTo32(ParseLeadingNumber(v)); }

qint16 Whole16(const QString &v) { return SaturateTo16(ParseWholeNumber(v)); }

QString FilePath(const QString &dir, const QString &name) { return dir + u'/' + name; }

QList<BbsTypeRecord> BuiltInTypes()
{
    const QString comment = u"設定時期：\r\n1999/01"_s;
    // Wraps the one key word of a built-in type into the list that ArticleKeyWord needs; the
    // divisions arrive as a list already.
    const auto type = [&](const char16_t *name, QStringList divisions, const char16_t *keyWord,
                          const char16_t *bqCheck, const char16_t *timeKeyWord, qint16 timePosition) {
        BbsTypeRecord t;
        t.TypeName = QString::fromUtf16(name);
        t.ArticleDivision = std::move(divisions);
        t.ArticleKeyWord = { QString::fromUtf16(keyWord) };
        t.BqCheck = QString::fromUtf16(bqCheck);
        t.TimeKeyWord = QString::fromUtf16(timeKeyWord);
        t.TimePosition = timePosition;
        t.Comment = comment;
        return t;
    };
    const QString hr = u"<hr>"_s;
    return {
        type(u"tcup", { hr, hr, hr }, u"<blockquote>", u"0", u"<font size=\"2\">\u3000投稿日：", 0),
        type(u"MiniBBS v8", { u"<hr size=5>"_s, u"<hr size=5>"_s, hr }, u"<i><b>投稿日</b>", u"0",
            u"<i><b>投稿日</b>", 0),
        type(u"AAA! BBS タイプ A", { hr, hr, hr }, u"<blockquote>", u"1", u"<font size=-1>\u3000投稿日：", 0),
        type(u"わいどねっと", { u"<hr size=\"4\">"_s, hr, hr }, u"<blockquote>", u"1", u"<i>", 1),
    };
}

} // namespace

// Cuts at CR LF or a lone CR, but not at a lone LF, so a stored multi-line value stays one line:
// "a\nb\r\nc" gives "a\nb" and "c". An empty text gives no lines.
QStringList SplitListLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r')
            continue;
        lines.append(text.sliced(start, i - start));
        // Takes the LF of a CR LF along with its CR. Left behind, it would begin the next line,
        // and neither "[" nor a key would match there.
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Keeps a last line that has no CR. After a closing CR LF start equals the size, so no empty
    // line is added.
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

void ReadSettingsText(const QString &text, Settings &settings)
{
    // Parsing fills a fresh Settings, so a key missing from the text gets that type's initial
    // value, not what the caller's settings held before. The setters refer to this local and must
    // not outlive the call.
    Settings s;
    const QList<Key> keys = {
        { u"SaveWindowPosition="_s, [&](const QString &v) { s.SaveWindowPosition = Whole16(v); } },
        { u"WindowTop="_s, [&](const QString &v) { s.WindowTop = Leading16(v); } },
        { u"WindowLeft="_s, [&](const QString &v) { s.WindowLeft = Leading16(v); } },
        { u"ShowBindLog="_s, [&](const QString &v) { s.ShowBindLog = Whole16(v); } },
        { u"LogHistory="_s, [&](const QString &v) { s.LogHistory = Whole16(v); } },
        { u"DefaultDirectory="_s, [&](const QString &v) { s.DefaultDirectory = v; } },
        { u"AutoDelete="_s, [&](const QString &v) { s.AutoDelete = Leading16(v); } },
        { u"ExtensionPreference="_s, [&](const QString &v) { s.ExtensionPreference = Leading16(v); } },
        { u"SerialMode="_s, [&](const QString &v) { s.SerialMode = v; } },
        { u"SerialArticleSize="_s, [&](const QString &v) { s.SerialArticleSize = Leading16(v); } },
        { u"OutputArticleSize="_s, [&](const QString &v) { s.OutputArticleSize = Leading16(v); } },
        { u"SerialByteSize="_s, [&](const QString &v) { s.SerialByteSize = Leading16(v); } },
        { u"OutputByteSize="_s, [&](const QString &v) { s.OutputByteSize = Leading16(v); } },
        { u"SerialNameRule="_s, [&](const QString &v) { s.SerialNameRule = v; } },
        { u"PassWord="_s, [&](const QString &v) { s.PassWord = v; } },
    };
    // Sections play no part here: "[Settings]" is offered to the keys like any line and matches
    // none.
    for (const QString &line : SplitListLines(text))
        ApplyKeys(line, keys);
    settings = s;
}

void ReadBbsListText(const QString &text, BbsList &list)
{
    list.clear();
    const auto current = [&]() -> BbsRecord & { return list.last(); };
    const QList<Key> keys = {
        { u"BbsTitle="_s, [&](const QString &v) { current().BbsTitle = v; } },
        { u"BbsType="_s, [&](const QString &v) { current().BbsType = v; } },
        { u"InputDirName="_s, [&](const QString &v) { current().InputDirName = v; } },
        { u"OutputFileName="_s, [&](const QString &v) { current().OutputFileName = v; } },
        { u"Comment="_s, [&](const QString &v) { current().Comment = FromStoredLineBreaks(v); } },
        { u"MakeSerial="_s, [&](const QString &v) { current().MakeSerial = v; } },
        { u"SerialMode="_s, [&](const QString &v) { current().SerialMode = v; } },
        { u"SerialArticleSize="_s, [&](const QString &v) { current().SerialArticleSize = Leading16(v); } },
        { u"OutputArticleSize="_s, [&](const QString &v) { current().OutputArticleSize = Leading16(v); } },
        { u"SerialByteSize="_s, [&](const QString &v) { current().SerialByteSize = Leading32(v); } },
        { u"OutputByteSize="_s, [&](const QString &v) { current().OutputByteSize = Leading32(v); } },
        { u"SerialNameRule="_s, [&](const QString &v) { current().SerialNameRule = v; } },
        { u"PageEncoding="_s, [&](const QString &v) { current().PageEncoding = v; } },
    };
    QList<qsizetype> referencedTitles; // positions whose section carries TitleReferencesKey
    for (const QString &line : SplitListLines(text)) {
        if (IsSectionLine(line)) {
            BbsRecord b;
            b.RegisteredName = SectionName(line);
            list.append(b);
        } else if (!list.isEmpty()) {
            if (line == TitleReferencesKey + u'1')
                referencedTitles << list.count();
            else
                ApplyKeys(line, keys);
        }
    }
    for (const qsizetype position : std::as_const(referencedTitles))
        list[position].BbsTitle = WithoutCharacterReferences(list[position].BbsTitle);
}

// Works like ReadBbsListText, with two keys whose value is a whole list of entries, taken apart by
// ReadListValue.
void ReadTypeListText(const QString &text, BbsTypeList &list)
{
    list.clear();
    const auto current = [&]() -> BbsTypeRecord & { return list.last(); };
    const QList<Key> keys = {
        { u"ArticleDivision="_s, [&](const QString &v) { current().ArticleDivision = ReadListValue(v); } },
        { u"ArticleKeyWord="_s, [&](const QString &v) { current().ArticleKeyWord = ReadListValue(v); } },
        { u"BqCheck="_s, [&](const QString &v) { current().BqCheck = v; } },
        { u"TimeKeyWord="_s, [&](const QString &v) { current().TimeKeyWord = v; } },
        // Not a number (letters, say) reads 0: the date stands before the body.
        { u"TimePosition="_s, [&](const QString &v) { current().TimePosition = Whole16(v); } },
        { u"Comment="_s, [&](const QString &v) { current().Comment = FromStoredLineBreaks(v); } },
    };
    for (const QString &line : SplitListLines(text)) {
        if (IsSectionLine(line)) {
            BbsTypeRecord t;
            t.TypeName = SectionName(line);
            list.append(t);
        } else if (!list.isEmpty()) {
            ApplyKeys(line, keys);
        }
    }
}

// The window position written is the one passed in twips; the WindowTop and WindowLeft held in s
// are not used.
QByteArray SettingsFileBytes(const Settings &s, double windowTopTwips, double windowLeftTwips)
{
    const auto n = [](qint32 value) { return QString::number(value); };
    return EncodeLines({
        u"[Settings]"_s,
        u"SaveWindowPosition="_s + n(s.SaveWindowPosition),
        u"WindowTop="_s + FormatPosition(windowTopTwips),
        u"WindowLeft="_s + FormatPosition(windowLeftTwips),
        u"ShowBindLog="_s + n(s.ShowBindLog),
        u"LogHistory="_s + n(s.LogHistory),
        u"DefaultDirectory="_s + s.DefaultDirectory,
        u"AutoDelete="_s + n(s.AutoDelete),
        u"ExtensionPreference="_s + n(s.ExtensionPreference),
        u"SerialMode="_s + s.SerialMode,
        u"SerialArticleSize="_s + n(s.SerialArticleSize),
        u"OutputArticleSize="_s + n(s.OutputArticleSize),
        u"SerialByteSize="_s + n(s.SerialByteSize),
        u"OutputByteSize="_s + n(s.OutputByteSize),
        u"SerialNameRule="_s + s.SerialNameRule,
        u"PassWord="_s + s.PassWord,
    });
}

// Takes left before top, the reverse of SettingsFileBytes. All four are doubles, so the compiler
// accepts swapped arguments. Keys left out here, such as SerialMode, get the initial values of
// Settings when the file is read.
QByteArray DefaultSettingsFileBytes(
    double windowLeftTwips, double windowTopTwips, const QString &defaultDirectory)
{
    return EncodeLines({
        u"[Settings]"_s,
        u"SaveWindowPosition=1"_s,
        u"WindowLeft="_s + FormatPosition(windowLeftTwips),
        u"WindowTop="_s + FormatPosition(windowTopTwips),
        u"ShowBindLog=1"_s,
        u"LogHistory=10"_s,
        u"DefaultDirectory="_s + defaultDirectory,
        u"AutoDelete=0"_s,
    });
}

QByteArray BbsListFileBytes(const BbsList &list)
{
    QStringList lines;
    for (const BbsRecord &b : list) {
        const bool referenced = !Cp932HoldsAll(b.BbsTitle);
        lines << u'[' + b.RegisteredName + u']'
              << u"BbsTitle="_s + (referenced ? WithCharacterReferences(b.BbsTitle) : b.BbsTitle)
              << u"BbsType="_s + b.BbsType << u"InputDirName="_s + b.InputDirName
              << u"OutputFileName="_s + b.OutputFileName << u"Comment="_s + ToStoredLineBreaks(b.Comment)
              << u"MakeSerial="_s + b.MakeSerial << u"SerialMode="_s + b.SerialMode
              << u"SerialArticleSize="_s + QString::number(b.SerialArticleSize)
              << u"OutputArticleSize="_s + QString::number(b.OutputArticleSize)
              << u"SerialByteSize="_s + QString::number(b.SerialByteSize)
              << u"OutputByteSize="_s + QString::number(b.OutputByteSize)
              << u"SerialNameRule="_s + b.SerialNameRule;
        // Only a board whose pages are not CP932 has the line, so every file written before
        // there were other encodings is written back as it was.
        if (!b.PageEncoding.isEmpty())
            lines << u"PageEncoding="_s + b.PageEncoding;
        if (referenced)
            lines << TitleReferencesKey + u'1';
    }
    return EncodeLines(lines);
}

// The lists go through ListValue and Comment through ToStoredLineBreaks because ReadTypeListText
// undoes exactly these.
QByteArray TypeListFileBytes(const BbsTypeList &list)
{
    QStringList lines;
    for (const BbsTypeRecord &t : list) {
        // TimeKeyWord goes out unchanged; the type dialog decides what a line break in it becomes.
        lines << u'[' + t.TypeName + u']' << u"ArticleDivision="_s + ListValue(t.ArticleDivision)
              << u"ArticleKeyWord="_s + ListValue(t.ArticleKeyWord) << u"BqCheck="_s + t.BqCheck
              << u"TimeKeyWord="_s + t.TimeKeyWord << u"TimePosition="_s + QString::number(t.TimePosition)
              << u"Comment="_s + ToStoredLineBreaks(t.Comment);
    }
    return EncodeLines(lines);
}

QByteArray DefaultTypeListFileBytes()
{
    BbsTypeList list;
    for (const BbsTypeRecord &t : BuiltInTypes())
        list.append(t);
    return TypeListFileBytes(list);
}

// The five writers below all go through here with the complete bytes already built, and pass its
// status on to their caller.
IoStatus WriteProgramFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    return WriteFileAtomically(FilePath(dir, name), bytes);
}

IoStatus WriteSettingsFile(
    const QString &dir, const Settings &settings, double windowTopTwips, double windowLeftTwips)
{
    return WriteProgramFile(
        dir, SettingsFileName, SettingsFileBytes(settings, windowTopTwips, windowLeftTwips));
}

IoStatus WriteDefaultSettingsFile(
    const QString &dir, double windowLeftTwips, double windowTopTwips, const QString &defaultDirectory)
{
    return WriteProgramFile(
        dir, SettingsFileName, DefaultSettingsFileBytes(windowLeftTwips, windowTopTwips, defaultDirectory));
}

IoStatus WriteBbsListFile(const QString &dir, const BbsList &list)
{
    return WriteProgramFile(dir, BbsListFileName, BbsListFileBytes(list));
}

IoStatus WriteTypeListFile(const QString &dir, const BbsTypeList &list)
{
    return WriteProgramFile(dir, TypeListFileName, TypeListFileBytes(list));
}

IoStatus WriteDefaultTypeListFile(const QString &dir)
{
    return WriteProgramFile(dir, TypeListFileName, DefaultTypeListFileBytes());
}

// All three files are tried even when one fails, and stores is updated with whatever could be
// read, so a failed status does not mean that nothing changed. The names are added to
// unreadableFiles, which may be null and is not cleared first.
IoStatus LoadStores(
    const QString &dir, Stores &stores, const QByteArray *settingsFallback, QStringList *unreadableFiles)
{
    // Each file that can be read replaces its store; one that exists but cannot be read leaves
    // its store as it was and is named, so that nobody writes the empty store over it.
    IoStatus first = IoStatus::success();
    // Starting from a copy of the current stores, not from empty ones, is what preserves the store
    // of an unreadable file.
    Stores loaded = stores;
    const auto load = [&](QLatin1StringView name, const QByteArray *fallback, const auto &parse) {
        const Result<QString> text = ReadListFile(FilePath(dir, name), fallback);
        if (!text) {
            // The status tests true while it is a success, so only the first failure is kept;
            // later ones show up just in unreadableFiles.
            if (first)
                first = text.status();
            if (unreadableFiles)
                unreadableFiles->append(name);
            // Leaves this lambda only, so the remaining files are still loaded.
            return;
        }
        parse(*text);
    };
    load(SettingsFileName, settingsFallback, [&](const QString &text) {
        // Also reached when the file is missing: the fallback is parsed then, or an empty text
        // when there is none.
        loaded.settings = Settings();
        ReadSettingsText(text, loaded.settings);
    });
    // Without a fallback, a missing board list empties its store and counts as a success; the type
    // list below behaves the same.
    load(BbsListFileName, nullptr, [&](const QString &text) {
        loaded.bbsList.clear();
        ReadBbsListText(text, loaded.bbsList);
    });
    load(TypeListFileName, nullptr, [&](const QString &text) {
        loaded.bbsTypeList.clear();
        ReadTypeListText(text, loaded.bbsTypeList);
    });
    // Runs once all three files have been tried, over stores kept from before as well as those
    // just read.
    ApplyDefaults(loaded);
    stores = std::move(loaded);
    return first;
}
