#include "listfiles.h"

#include "cp932.h"
#include "numbers.h"
#include "readfile.h"
#include "savefile.h"

#include <QFileInfo>

#include <functional>
#include <tuple>

namespace {

constexpr QChar Bs = u'\x08';
const QString CrLf = QStringLiteral("\r\n");

// A text that may hold line breaks is stored with every CR removed, so each break stays on
// its line as a lone LF; reading turns each LF back into CR LF.
QString toStoredLineBreaks(QString text) { return text.remove(u'\r'); }

QString fromStoredLineBreaks(QString text) { return text.replace(u'\n', CrLf); }

QString listValue(const QStringList &entries)
{
    QString value;
    for (const QString &entry : entries) {
        value += toStoredLineBreaks(entry);
        value += Bs;
    }
    return value;
}

// Each BS ends an entry. Text after the last BS, which only a hand-edited file holds, is
// kept as a last entry rather than dropped.
QStringList readListValue(QStringView value)
{
    QStringList entries;
    qsizetype start = 0;
    while (start < value.size()) {
        qsizetype end = value.indexOf(Bs, start);
        if (end < 0)
            end = value.size();
        entries.append(fromStoredLineBreaks(value.sliced(start, end - start).toString()));
        start = end + 1;
    }
    return entries;
}

QByteArray encodeLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += CrLf;
    }
    return Cp932::encode(text);
}

// A line starting with "[" opens a section; its name is the line without its first and its
// last character. A lone "[" opens a section with an empty name, so no key line after it is
// lost to the section before.
bool isSectionLine(const QString &line) { return line.startsWith(u'['); }

QString sectionName(const QString &line)
{
    return line.size() < 2 ? QString() : line.sliced(1, line.size() - 2);
}

using Setter = std::function<void(const QString &value)>;
struct Key
{
    QString key;
    Setter set;
};

// The later of two matching lines wins, simply by setting again.
void applyKeys(const QString &line, const QList<Key> &keys)
{
    for (const Key &k : keys) {
        if (line.startsWith(k.key, Qt::CaseSensitive)) {
            k.set(line.sliced(k.key.size()));
            return;
        }
    }
}

qint16 leading16(const QString &v) { return SaturateTo16(ParseLeadingNumber(v)); }

qint32 leading32(const QString &v) { return SaturateTo32(ParseLeadingNumber(v)); }

qint16 whole16(const QString &v) { return SaturateTo16(ParseWholeNumber(v)); }

QString filePath(const QString &dir, const QString &name) { return dir + u'/' + name; }

QList<BbsTypeRecord> builtInTypes()
{
    const QString comment = QStringLiteral("設定時期：\r\n1999/01");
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
    const QString hr = QStringLiteral("<hr>");
    return {
        type(u"tcup", { hr, hr, hr }, u"<blockquote>", u"0", u"<font size=\"2\">\u3000投稿日：", 0),
        type(u"MiniBBS v8", { QStringLiteral("<hr size=5>"), QStringLiteral("<hr size=5>"), hr },
            u"<i><b>投稿日</b>", u"0", u"<i><b>投稿日</b>", 0),
        type(u"AAA! BBS タイプ A", { hr, hr, hr }, u"<blockquote>", u"1", u"<font size=-1>\u3000投稿日：", 0),
        type(
            u"わいどねっと", { QStringLiteral("<hr size=\"4\">"), hr, hr }, u"<blockquote>", u"1", u"<i>", 1),
    };
}

// A missing file reads as empty; one that exists but cannot be read is a failure.
IoStatus readListFile(const QString &path, QString &text, const QByteArray *fallback = nullptr)
{
    if (!QFileInfo::exists(path)) {
        text = fallback ? Cp932::decode(*fallback) : QString();
        return IoStatus::success();
    }
    FileText file = ReadFileText(path);
    text = std::move(file.text);
    return file.status;
}

} // namespace

QStringList SplitListLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r')
            continue;
        lines.append(text.sliced(start, i - start));
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

void ReadSettingsText(const QString &text, Settings &settings)
{
    Settings s;
    const QList<Key> keys = {
        { QStringLiteral("SaveWindowPosition="),
            [&](const QString &v) { s.SaveWindowPosition = whole16(v); } },
        { QStringLiteral("WindowTop="), [&](const QString &v) { s.WindowTop = leading16(v); } },
        { QStringLiteral("WindowLeft="), [&](const QString &v) { s.WindowLeft = leading16(v); } },
        { QStringLiteral("ShowBindLog="), [&](const QString &v) { s.ShowBindLog = whole16(v); } },
        { QStringLiteral("LogHistory="), [&](const QString &v) { s.LogHistory = whole16(v); } },
        { QStringLiteral("DefaultDirectory="), [&](const QString &v) { s.DefaultDirectory = v; } },
        { QStringLiteral("AutoDelete="), [&](const QString &v) { s.AutoDelete = leading16(v); } },
        { QStringLiteral("ExtensionPreference="),
            [&](const QString &v) { s.ExtensionPreference = leading16(v); } },
        { QStringLiteral("SerialMode="), [&](const QString &v) { s.SerialMode = v; } },
        { QStringLiteral("SerialArticleSize="),
            [&](const QString &v) { s.SerialArticleSize = leading16(v); } },
        { QStringLiteral("OutputArticleSize="),
            [&](const QString &v) { s.OutputArticleSize = leading16(v); } },
        { QStringLiteral("SerialByteSize="), [&](const QString &v) { s.SerialByteSize = leading16(v); } },
        { QStringLiteral("OutputByteSize="), [&](const QString &v) { s.OutputByteSize = leading16(v); } },
        { QStringLiteral("SerialNameRule="), [&](const QString &v) { s.SerialNameRule = v; } },
        { QStringLiteral("PassWord="), [&](const QString &v) { s.PassWord = v; } },
    };
    for (const QString &line : SplitListLines(text))
        applyKeys(line, keys);
    settings = s;
}

void ReadBbsListText(const QString &text, BbsList &list)
{
    list.clear();
    const auto current = [&]() -> BbsRecord & { return list.last(); };
    const QList<Key> keys = {
        { QStringLiteral("BbsTitle="), [&](const QString &v) { current().BbsTitle = v; } },
        { QStringLiteral("BbsType="), [&](const QString &v) { current().BbsType = v; } },
        { QStringLiteral("InputDirName="), [&](const QString &v) { current().InputDirName = v; } },
        { QStringLiteral("OutputFileName="), [&](const QString &v) { current().OutputFileName = v; } },
        { QStringLiteral("Comment="),
            [&](const QString &v) { current().Comment = fromStoredLineBreaks(v); } },
        { QStringLiteral("MakeSerial="), [&](const QString &v) { current().MakeSerial = v; } },
        { QStringLiteral("SerialMode="), [&](const QString &v) { current().SerialMode = v; } },
        { QStringLiteral("SerialArticleSize="),
            [&](const QString &v) { current().SerialArticleSize = leading16(v); } },
        { QStringLiteral("OutputArticleSize="),
            [&](const QString &v) { current().OutputArticleSize = leading16(v); } },
        { QStringLiteral("SerialByteSize="),
            [&](const QString &v) { current().SerialByteSize = leading32(v); } },
        { QStringLiteral("OutputByteSize="),
            [&](const QString &v) { current().OutputByteSize = leading32(v); } },
        { QStringLiteral("SerialNameRule="), [&](const QString &v) { current().SerialNameRule = v; } },
    };
    for (const QString &line : SplitListLines(text)) {
        if (isSectionLine(line)) {
            BbsRecord b;
            b.RegisteredName = sectionName(line);
            list.append(b);
        } else if (!list.isEmpty()) {
            applyKeys(line, keys);
        }
    }
}

void ReadTypeListText(const QString &text, BbsTypeList &list)
{
    list.clear();
    const auto current = [&]() -> BbsTypeRecord & { return list.last(); };
    const QList<Key> keys = {
        { QStringLiteral("ArticleDivision="),
            [&](const QString &v) { current().ArticleDivision = readListValue(v); } },
        { QStringLiteral("ArticleKeyWord="),
            [&](const QString &v) { current().ArticleKeyWord = readListValue(v); } },
        { QStringLiteral("BqCheck="), [&](const QString &v) { current().BqCheck = v; } },
        { QStringLiteral("TimeKeyWord="), [&](const QString &v) { current().TimeKeyWord = v; } },
        // Not a number (letters, say) reads 0: the date stands before the body.
        { QStringLiteral("TimePosition="), [&](const QString &v) { current().TimePosition = whole16(v); } },
        { QStringLiteral("Comment="),
            [&](const QString &v) { current().Comment = fromStoredLineBreaks(v); } },
    };
    for (const QString &line : SplitListLines(text)) {
        if (isSectionLine(line)) {
            BbsTypeRecord t;
            t.TypeName = sectionName(line);
            list.append(t);
        } else if (!list.isEmpty()) {
            applyKeys(line, keys);
        }
    }
}

QByteArray SettingsFileBytes(const Settings &s, double windowTopTwips, double windowLeftTwips)
{
    const auto n = [](qint32 value) { return QString::number(value); };
    return encodeLines({
        QStringLiteral("[Settings]"),
        QStringLiteral("SaveWindowPosition=") + n(s.SaveWindowPosition),
        QStringLiteral("WindowTop=") + FormatPosition(windowTopTwips),
        QStringLiteral("WindowLeft=") + FormatPosition(windowLeftTwips),
        QStringLiteral("ShowBindLog=") + n(s.ShowBindLog),
        QStringLiteral("LogHistory=") + n(s.LogHistory),
        QStringLiteral("DefaultDirectory=") + s.DefaultDirectory,
        QStringLiteral("AutoDelete=") + n(s.AutoDelete),
        QStringLiteral("ExtensionPreference=") + n(s.ExtensionPreference),
        QStringLiteral("SerialMode=") + s.SerialMode,
        QStringLiteral("SerialArticleSize=") + n(s.SerialArticleSize),
        QStringLiteral("OutputArticleSize=") + n(s.OutputArticleSize),
        QStringLiteral("SerialByteSize=") + n(s.SerialByteSize),
        QStringLiteral("OutputByteSize=") + n(s.OutputByteSize),
        QStringLiteral("SerialNameRule=") + s.SerialNameRule,
        QStringLiteral("PassWord=") + s.PassWord,
    });
}

QByteArray DefaultSettingsFileBytes(
    double windowLeftTwips, double windowTopTwips, const QString &defaultDirectory)
{
    return encodeLines({
        QStringLiteral("[Settings]"),
        QStringLiteral("SaveWindowPosition=1"),
        QStringLiteral("WindowLeft=") + FormatPosition(windowLeftTwips),
        QStringLiteral("WindowTop=") + FormatPosition(windowTopTwips),
        QStringLiteral("ShowBindLog=1"),
        QStringLiteral("LogHistory=10"),
        QStringLiteral("DefaultDirectory=") + defaultDirectory,
        QStringLiteral("AutoDelete=0"),
    });
}

QByteArray BbsListFileBytes(const BbsList &list)
{
    QStringList lines;
    for (const BbsRecord &b : list) {
        lines << u'[' + b.RegisteredName + u']' << QStringLiteral("BbsTitle=") + b.BbsTitle
              << QStringLiteral("BbsType=") + b.BbsType << QStringLiteral("InputDirName=") + b.InputDirName
              << QStringLiteral("OutputFileName=") + b.OutputFileName
              << QStringLiteral("Comment=") + toStoredLineBreaks(b.Comment)
              << QStringLiteral("MakeSerial=") + b.MakeSerial << QStringLiteral("SerialMode=") + b.SerialMode
              << QStringLiteral("SerialArticleSize=") + QString::number(b.SerialArticleSize)
              << QStringLiteral("OutputArticleSize=") + QString::number(b.OutputArticleSize)
              << QStringLiteral("SerialByteSize=") + QString::number(b.SerialByteSize)
              << QStringLiteral("OutputByteSize=") + QString::number(b.OutputByteSize)
              << QStringLiteral("SerialNameRule=") + b.SerialNameRule;
    }
    return encodeLines(lines);
}

QByteArray TypeListFileBytes(const BbsTypeList &list)
{
    QStringList lines;
    for (const BbsTypeRecord &t : list) {
        // TimeKeyWord goes out unchanged; the type dialog decides what a line break in it becomes.
        lines << u'[' + t.TypeName + u']' << QStringLiteral("ArticleDivision=") + listValue(t.ArticleDivision)
              << QStringLiteral("ArticleKeyWord=") + listValue(t.ArticleKeyWord)
              << QStringLiteral("BqCheck=") + t.BqCheck << QStringLiteral("TimeKeyWord=") + t.TimeKeyWord
              << QStringLiteral("TimePosition=") + QString::number(t.TimePosition)
              << QStringLiteral("Comment=") + toStoredLineBreaks(t.Comment);
    }
    return encodeLines(lines);
}

QByteArray DefaultTypeListFileBytes()
{
    BbsTypeList list;
    for (const BbsTypeRecord &t : builtInTypes())
        list.append(t);
    return TypeListFileBytes(list);
}

IoStatus WriteProgramFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    return WriteFileAtomically(filePath(dir, name), bytes);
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

IoStatus LoadStores(const QString &dir, Stores &stores, const QByteArray *settingsFallback,
                    QStringList *unreadableFiles)
{
    // Each file that can be read replaces its store; one that exists but cannot be read leaves
    // its store as it was and is named, so that nobody writes the empty store over it.
    IoStatus first = IoStatus::success();
    Stores loaded = stores;
    const auto load = [&](const char *name, const QByteArray *fallback, const auto &parse) {
        QString text;
        if (IoStatus status = readListFile(filePath(dir, name), text, fallback); !status) {
            if (first)
                first = status;
            if (unreadableFiles)
                unreadableFiles->append(QLatin1String(name));
            return;
        }
        parse(text);
    };
    load(SettingsFileName, settingsFallback, [&](const QString &text) {
        loaded.settings = Settings();
        ReadSettingsText(text, loaded.settings);
    });
    load(BbsListFileName, nullptr, [&](const QString &text) {
        loaded.bbsList.clear();
        ReadBbsListText(text, loaded.bbsList);
    });
    load(TypeListFileName, nullptr, [&](const QString &text) {
        loaded.bbsTypeList.clear();
        ReadTypeListText(text, loaded.bbsTypeList);
    });
    ApplyDefaults(loaded);
    stores = std::move(loaded);
    return first;
}
