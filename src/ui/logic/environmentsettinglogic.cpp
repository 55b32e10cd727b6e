#include "environmentsettinglogic.h"

#include "textchecks.h"

#include <model/numbers.h>

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString DefaultDirectoryLabel = u"標準ディレクトリ"_s;

std::optional<Refusal> CheckDefaultDirectory(const QString &directory)
{
    const QString control = u"txtDefaultDirectory"_s;
    if (!QFileInfo(directory).isDir())
        return Refusal { u"標準ディレクトリには、既に存在するディレクトリを指定してください。"_s, control };
    // varnoke.ini keeps the path on one line in Shift-JIS; anything else would name another
    // directory after the next start.
    if (auto m = RefuseLineBreak(directory, DefaultDirectoryLabel))
        return Refusal { *m, control };
    if (auto m = RefuseUnstorable(directory, DefaultDirectoryLabel))
        return Refusal { *m, control };
    return std::nullopt;
}

} // namespace

EnvironmentEntries EnvironmentEntriesFromSettings(const Settings &s)
{
    EnvironmentEntries e;
    e.saveWindowPosition = OpensAtSavedPosition(s);
    e.showBindLog = ShowsBindLog(s);
    e.logHistory = QString::number(s.LogHistory);
    e.autoDelete = DeletesUsedPages(s);
    e.defaultDirectory = s.DefaultDirectory;
    return e;
}

std::optional<Refusal> StoreEnvironmentEntries(const EnvironmentEntries &e, Settings &s)
{
    s.SaveWindowPosition = e.saveWindowPosition ? 1 : 0;
    s.ShowBindLog = e.showBindLog ? 1 : 0;
    const double logHistory = ParseLeadingNumber(e.logHistory);
    if (!(logHistory >= 1))
        return Refusal { u"ログ記録件数は１件以上に設定してください。"_s, u"txtLogHistory"_s };
    // A count beyond the field keeps the most it can hold, as a hand-edited file would load.
    s.LogHistory = SaturateTo16(logHistory);
    if (auto refusal = CheckDefaultDirectory(e.defaultDirectory))
        return refusal;
    s.DefaultDirectory = e.defaultDirectory;
    s.AutoDelete = e.autoDelete ? 1 : 0;
    return std::nullopt;
}
