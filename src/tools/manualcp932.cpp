// Writes the Windows copy of the manual: the UTF-8 source with CR LF line ends, in CP932, the
// code page the Windows text viewer reads. A character that CP932 cannot hold fails the build
// instead of turning into "?" in the copy.

#include <model/cp932.h>
#include <model/readfile.h>
#include <model/savefile.h>

#include <QStringDecoder>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MANUAL-UTF8 OUTPUT-CP932\n", argv[0]);
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const Result<QByteArray> read = ReadFileBytes(input);
    if (!read) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(read.status().message));
        return 1;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(*read);
    if (utf8.hasError()) {
        std::fprintf(stderr, "%s: not valid UTF-8\n", argv[1]);
        return 1;
    }
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\n', u"\r\n"_s);

    const QByteArray bytes = Cp932::Encode(text);
    const QString back = Cp932::Decode(bytes);
    for (qsizetype i = 0, line = 1; i < text.size(); ++i) {
        if (text.at(i) == u'\n')
            ++line;
        if (i >= back.size() || back.at(i) != text.at(i)) {
            std::fprintf(stderr, "%s:%lld: U+%04X cannot be written in CP932\n", argv[1],
                static_cast<long long>(line), unsigned(text.at(i).unicode()));
            return 1;
        }
    }
    if (const IoStatus status = WriteFileAtomically(output, bytes); !status) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(status.message));
        return 1;
    }
    return 0;
}
