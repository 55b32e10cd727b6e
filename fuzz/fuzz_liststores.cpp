// LoadStores on arbitrary bytes of varnoke.ini, bbs.lst and type.lst (three parts of the
// input). Loading never fails on a readable file but one in UTF-16, which it refuses; writing what was loaded
// and loading that again reaches a fixed point: the second writing gives the same bytes as the first.
//
// One exception is left out: a section name that ends in a byte CP932 cannot read alone (a lead
// byte, kept as an escape) joins the "]" written after it into one character when read again.
// Only a damaged file holds such a name.

#include "fuzzsupport.h"

#include <model/listfiles.h>
#include <model/records.h>
#include <model/savefile.h>

#include <QDir>
#include <QTemporaryDir>

#include <optional>

namespace {

struct ListFiles
{
    QByteArray settings;
    QByteArray bbs;
    QByteArray types;
    bool operator==(const ListFiles &) const = default;
};

ListFiles WrittenBack(const Stores &stores)
{
    return { SettingsFileBytes(stores.settings, stores.settings.WindowTop, stores.settings.WindowLeft),
        BbsListFileBytes(stores.bbsList), TypeListFileBytes(stores.bbsTypeList) };
}

bool Utf16(const QByteArray &bytes) { return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"); }

// The stores loaded from files; nullopt for a file in UTF-16, which is refused by name.
std::optional<Stores> Loaded(const QString &dir, const ListFiles &files)
{
    FUZZ_CHECK(WriteProgramFile(dir, SettingsFileName, files.settings));
    FUZZ_CHECK(WriteProgramFile(dir, BbsListFileName, files.bbs));
    FUZZ_CHECK(WriteProgramFile(dir, TypeListFileName, files.types));
    Stores stores;
    const IoStatus status = LoadStores(dir, stores);
    if (Utf16(files.settings) || Utf16(files.bbs) || Utf16(files.types)) {
        FUZZ_CHECK(!status && status.message.contains(u"Shift-JIS"));
        return std::nullopt;
    }
    FUZZ_CHECK(status);
    return stores;
}

bool EndsInLoneByte(const QString &name)
{
    return !name.isEmpty() && name.back().unicode() >= Cp932::EscapeBase
        && name.back().unicode() <= Cp932::EscapeBase + 0xff;
}

bool HasNameEndingInLoneByte(const Stores &stores)
{
    return std::any_of(stores.bbsList.begin(), stores.bbsList.end(),
               [](const BbsRecord &b) { return EndsInLoneByte(b.RegisteredName); })
        || std::any_of(stores.bbsTypeList.begin(), stores.bbsTypeList.end(),
            [](const BbsTypeRecord &t) { return EndsInLoneByte(t.TypeName); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir home;
    const QList<QByteArray> parts = fuzz::SplitInput(fuzz::Bytes(data, size), 3);
    const ListFiles given { parts.value(0), parts.value(1), parts.value(2) };

    const std::optional<Stores> first = Loaded(home.path(), given);
    if (!first)
        return 0;
    const ListFiles once = WrittenBack(*first);
    if (HasNameEndingInLoneByte(*first))
        return 0;
    const std::optional<Stores> second = Loaded(home.path(), once);
    FUZZ_CHECK(second.has_value()); // written back, a list file is Shift-JIS
    const ListFiles twice = WrittenBack(*second);
    if (twice != once) {
        for (const auto &[name, a, b] : { std::tuple { "varnoke.ini", once.settings, twice.settings },
                 std::tuple { "bbs.lst", once.bbs, twice.bbs },
                 std::tuple { "type.lst", once.types, twice.types } }) {
            if (a != b)
                std::fprintf(stderr, "%s written once:\n%s\nwritten twice:\n%s\n", name,
                    a.toPercentEncoding(" =[]").constData(), b.toPercentEncoding(" =[]").constData());
        }
    }
    FUZZ_CHECK(twice == once);
    return 0;
}
