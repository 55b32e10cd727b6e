// The manual's failure-line chapter against the program: every "　★…" line the sources can write
// into the bind log stands in chapter 14 of doc/varnoke.txt, and every "★" line there is one the
// program writes.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString SourceDir = QString::fromUtf8(VARNOKE_TESTDATA "/../src");
const QString ManualPath = QString::fromUtf8(VARNOKE_TESTDATA "/../doc/varnoke.txt");

QString ReadUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// The manual writes "…" where the program puts a value (%1), with a space beside it at times.
QString Comparable(QString line)
{
    static const QRegularExpression placeholder(u"%[1-9]"_s);
    static const QRegularExpression spacedEllipsis(u" *… *"_s);
    line.replace(placeholder, u"…"_s);
    line.replace(spacedEllipsis, u"…"_s);
    return line;
}

// The string literal that opens at the quote at `at` (a u"…" literal, its escapes read), and the
// index behind its closing quote.
std::pair<QString, qsizetype> ReadLiteral(const QString &code, qsizetype at)
{
    QString text;
    qsizetype i = at + 1;
    for (; i < code.size() && code[i] != u'"'; ++i) {
        if (code[i] == u'\\' && i + 1 < code.size()) {
            ++i;
            text += code[i] == u'n' ? u'\n' : code[i];
        } else {
            text += code[i];
        }
    }
    return { text, i + 1 };
}

// Every string literal of a source file, literals that stand next to each other (across line
// breaks too) joined into one, as the compiler joins them.
QStringList Literals(const QString &code)
{
    QStringList found;
    qsizetype i = 0;
    while ((i = code.indexOf(u"u\""_s, i)) >= 0) {
        if (i > 0 && (code[i - 1].isLetterOrNumber() || code[i - 1] == u'_')) {
            i += 2;
            continue;
        }
        auto [text, next] = ReadLiteral(code, i + 1);
        for (;;) {
            qsizetype j = next;
            if (code.mid(j, 2) == u"_s")
                j += 2;
            while (j < code.size() && code[j].isSpace())
                ++j;
            if (j < code.size() && code[j] == u'"') {
                auto [more, after] = ReadLiteral(code, j);
                text += more;
                next = after;
            } else if (code.mid(j, 2) == u"u\"") {
                auto [more, after] = ReadLiteral(code, j + 1);
                text += more;
                next = after;
            } else {
                break;
            }
        }
        found << text;
        i = next;
    }
    return found;
}

// The "★" lines of the bind log that the sources of src/ can write, from the ★ on.
QSet<QString> ProgramLines()
{
    QSet<QString> lines;
    QDirIterator it(SourceDir, { u"*.cpp"_s, u"*.h"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        for (const QString &literal : Literals(ReadUtf8(it.next()))) {
            if (literal.startsWith(u"　★"_s))
                lines.insert(Comparable(literal.sliced(1)));
        }
    }
    return lines;
}

int Indent(const QString &line)
{
    int n = 0;
    while (n < line.size() && line[n] == u' ')
        ++n;
    return n;
}

// The "★" lines of chapter 14 of the manual, each with the lines that continue it (indented two
// columns further, wrapped where the manual's width ends).
QSet<QString> ManualLines()
{
    const QStringList all = ReadUtf8(ManualPath).split(u'\n');
    static const QRegularExpression heading(u"^ (\\d+)\\. "_s);
    QSet<QString> lines;
    bool inChapter = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString line = all[i].trimmed().isEmpty() ? QString() : all[i];
        if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch())
            inChapter = m.captured(1) == u"14";
        const int indent = Indent(line);
        QString text = line.sliced(indent);
        if (text.startsWith(u'　'))
            text.remove(0, 1);
        if (!inChapter || !text.startsWith(u'★'))
            continue;
        while (i + 1 < all.size() && Indent(all[i + 1]) == indent + 2 && !all[i + 1].contains(u'★')) {
            const QString more = all[++i].trimmed();
            // A break between two words of Latin letters stands for a space.
            if (text.back().isLetterOrNumber() && text.back().unicode() < 0x80
                && more.front().unicode() < 0x80)
                text += u' ';
            text += more;
        }
        lines.insert(Comparable(text));
    }
    return lines;
}

QString Listed(QSet<QString> lines)
{
    QStringList sorted(lines.begin(), lines.end());
    sorted.sort();
    return sorted.join(u"\n  "_s);
}

} // namespace

class TestManualLines : public QObject
{
    Q_OBJECT

private slots:
    void literalsAreJoined();
    void manualNamesEveryLineTheProgramWrites();
};

// The reading of the sources: adjacent literals, escapes, a literal that is not the program's.
void TestManualLines::literalsAreJoined()
{
    const QString code
        = u"f(u\"　★前半、\"\n   \"後半。\"_s); g(u\"x\\\"y\"_s); h(qu\"no\"); i(u\"a\" u\"b\");"_s;
    QCOMPARE(Literals(code), (QStringList { u"　★前半、後半。"_s, u"x\"y"_s, u"ab"_s }));
}

void TestManualLines::manualNamesEveryLineTheProgramWrites()
{
    const QSet<QString> program = ProgramLines();
    const QSet<QString> manual = ManualLines();
    // The sources and the chapter were found at all.
    QVERIFY(program.contains(u"★出力ファイルは更新されませんでした。"_s));
    QVERIFY(manual.contains(u"★出力ファイルは更新されませんでした。"_s));
    const QSet<QString> undocumented = QSet<QString>(program).subtract(manual);
    const QSet<QString> unwritten = QSet<QString>(manual).subtract(program);
    QVERIFY2(undocumented.isEmpty(),
        qPrintable(
            u"written by the program, missing from chapter 14 of the manual:\n  "_s + Listed(undocumented)));
    QVERIFY2(unwritten.isEmpty(),
        qPrintable(
            u"in chapter 14 of the manual, written by no line of the program:\n  "_s + Listed(unwritten)));
}

QTEST_GUILESS_MAIN(TestManualLines)
#include "tst_manuallines.moc"
