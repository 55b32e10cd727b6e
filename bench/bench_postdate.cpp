// Times the post-date reader alone over the articles of saved pages: each page of each folder is
// cut as the bind cuts it, then every article's date is read, on one thread, for a few rounds.
// Prints the best round and a hash of the keys; --keys writes every key, one a line, so that two
// builds can be compared article by article.
//
//   bench_postdate [--rounds N] [--keys FILE] TYPE FOLDER [TYPE FOLDER...]
//
// TYPE is a built-in type's name, or "KEYWORD|POSITION|DIVISION" for another one.

#include <support/bindfixtures.h>
#include <support/extractarticles.h>

#include <bind/postdate.h>
#include <model/cp932.h>
#include <model/savefile.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<BbsTypeRecord> TypeNamed(const QString &name)
{
    const BbsTypeList builtIn = fixtures::BuiltInTypes();
    if (const std::optional<qsizetype> at = FindBbsType(builtIn, name))
        return builtIn.at(*at);
    const QStringList fields = name.split(u'|');
    if (fields.size() != 3)
        return std::nullopt;
    BbsTypeRecord t;
    t.TypeName = u"bench"_s;
    t.TimeKeyWord = fields[0];
    t.TimePosition = qint16(fields[1].toInt());
    t.ArticleDivision = { fields[2], fields[2], fields[2] };
    t.ArticleKeyWord = { QString() };
    t.BqCheck = u"0"_s;
    return t;
}

struct Articles
{
    PostDateReader reader;
    QList<ArticleRecord> records;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rounds = 5;
    QString keysPath;
    while (args.size() >= 2 && args.front().startsWith(u"--"_s)) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == u"--rounds"_s)
            rounds = std::max(1, value.toInt());
        else if (option == u"--keys"_s)
            keysPath = value;
    }
    if (args.isEmpty() || args.size() % 2 != 0) {
        std::fprintf(
            stderr, "usage: bench_postdate [--rounds N] [--keys FILE] TYPE FOLDER [TYPE FOLDER...]\n");
        return 2;
    }

    std::vector<Articles> sets;
    qsizetype total = 0;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const std::optional<BbsTypeRecord> type = TypeNamed(args[i]);
        if (!type) {
            std::fprintf(stderr, "unknown type %s\n", qPrintable(args[i]));
            return 2;
        }
        Articles set { PostDateReader(type->TimeKeyWord, type->TimePosition), {} };
        const QDir dir(args[i + 1]);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            BindContext ctx; // no progress to show
            BoardBindState state;
            ExtractArticles(ctx, state, Cp932::Decode(bytes), *type, u"0"_s, ArticleSource::InputPage,
                bytes.size(), 0, 100);
            set.records += state.NewArticles;
        }
        total += set.records.size();
        sets.push_back(std::move(set));
    }

    double best = 0;
    quint64 hash = 0;
    QStringList keys;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        quint64 h = 1469598103934665603ULL; // FNV-1a over the keys' units
        for (const Articles &set : sets) {
            for (const ArticleRecord &a : set.records) {
                const QString key = set.reader.read(a.Text.view());
                for (const QChar c : key)
                    h = (h ^ c.unicode()) * 1099511628211ULL;
                h = (h ^ 0x0a) * 1099511628211ULL;
                if (r == 0 && !keysPath.isEmpty())
                    keys.append(key);
            }
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = r == 0 ? ms : std::min(best, ms);
        hash = h;
    }
    std::printf("%lld articles  best of %d rounds %9.2f ms  %7.1f ns/article  keys %016llx\n",
        static_cast<long long>(total), rounds, best, best * 1e6 / double(std::max<qsizetype>(1, total)),
        static_cast<unsigned long long>(hash));
    if (!keysPath.isEmpty() && !WriteFileAtomically(keysPath, keys.join(u'\n').toUtf8() + '\n'))
        return 1;
    return 0;
}
