#include "dirlisting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>

#endif

using namespace Qt::Literals::StringLiterals;

namespace {

[[maybe_unused]] bool MatchesLogFilePattern(const QString &name)
{
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> list;
        for (const QString &p : QString::fromLatin1(LogFilePattern).split(u';', Qt::SkipEmptyParts))
            list << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                QRegularExpression::CaseInsensitiveOption);
        return list;
    }();
    return std::any_of(patterns.begin(), patterns.end(),
        [&name](const QRegularExpression &p) { return p.match(name).hasMatch(); });
}

// The length of the UTF-8 sequence that starts at i, 0 when none does.
[[maybe_unused]] qsizetype Utf8SequenceAt(QByteArrayView s, qsizetype i)
{
    const auto lead = uchar(s[i]);
    if (lead < 0x80)
        return 1;
    const qsizetype n = lead >= 0xc2 && lead <= 0xdf ? 2
        : lead >= 0xe0 && lead <= 0xef               ? 3
        : lead >= 0xf0 && lead <= 0xf4               ? 4
                                                     : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(s.sliced(i, n)); // refuses overlong forms and surrogates
    return utf8.hasError() ? 0 : n;
}

// The name as far as it is UTF-8, each byte outside valid sequences written as \xhh.
[[maybe_unused]] QString ShownName(const QByteArray &name)
{
    QString shown;
    for (qsizetype i = 0; i < name.size();) {
        if (const qsizetype n = Utf8SequenceAt(name, i); n > 0) {
            shown += QString::fromUtf8(name.sliced(i, n));
            i += n;
        } else {
            shown += u"\\x%1"_s.arg(uchar(name[i]), 2, 16, QLatin1Char('0'));
            ++i;
        }
    }
    return shown;
}

} // namespace

Result<QStringList> ListLogFiles(const QString &dir)
{
    const auto unlistable = [&dir](const QString &reason) {
        return IoStatus::failure(u"ディレクトリ %1 の内容を読み取れませんでした（%2）。"_s.arg(dir, reason));
    };
    // An empty path would make QDir list the working directory, which no board names.
    if (dir.isEmpty())
        return unlistable(u"ディレクトリ名がありません"_s);
    const QDir directory(dir);
    if (!directory.exists()) {
        return unlistable(
            QFileInfo::exists(dir) ? u"ディレクトリではありません"_s : u"ディレクトリが見つかりません"_s);
    }
    if (!directory.isReadable())
        return unlistable(u"読み取りが許可されていません"_s);

    // Without QDir::CaseSensitive the name filters ignore letter case. Without QDir::System
    // FIFOs, sockets and devices are left out, and without QDir::Hidden so are dot files:
    // browsers never save pages under such names, and a hidden file is most likely an
    // editor's or the system's own.
    const QStringList filters = QString::fromLatin1(LogFilePattern).split(u';', Qt::SkipEmptyParts);
    const QFileInfoList entries = directory.entryInfoList(filters, QDir::Files, QDir::Unsorted);

    QStringList names;
    names.reserve(entries.size());
    for (const QFileInfo &info : entries) {
        if (info.isFile())
            names.append(info.fileName());
    }
    // No locale collation: the order must not change with the user's settings.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return names;
}

QStringList ListUndecodableLogFiles(const QString &dir)
{
    QStringList shown;
#ifdef Q_OS_UNIX
    if (dir.isEmpty())
        return shown;
    const QByteArray native = QFile::encodeName(dir);
    DIR *d = ::opendir(native.constData());
    if (!d)
        return shown;
    while (const dirent *entry = ::readdir(d)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.')) // hidden files are not listed either
            continue;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(name);
        if (!utf8.hasError() || !MatchesLogFilePattern(decoded)) // the pattern's characters are ASCII
            continue;
        struct stat st;
        if (::stat(QByteArray(native + '/' + name).constData(), &st) == 0 && S_ISREG(st.st_mode))
            shown << ShownName(name);
    }
    ::closedir(d);
    std::sort(shown.begin(), shown.end());
#else
    Q_UNUSED(dir);
#endif
    return shown;
}

bool SameFile(const QString &a, const QString &b)
{
    if (b.isEmpty())
        return false;
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    const QString ca = fa.canonicalFilePath();
    const QString cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

bool PassedOverAsPage(const QString &path, const QStringList &outputFiles)
{
    return std::any_of(outputFiles.begin(), outputFiles.end(), [&path](const QString &output) {
        return SameFile(path, output);
    }) || QFileInfo(path).size() == 0;
}
