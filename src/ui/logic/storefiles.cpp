#include "storefiles.h"

#include <model/listfiles.h>

#include <QDir>

StoreFiles::StoreFiles(QString programDirectory, Stores &stores)
    : m_dir(std::move(programDirectory))
    , m_stores(stores)
{
}

IoStatus StoreFiles::refusal(const QString &fileName) const
{
    return IoStatus::failure(QStringLiteral("%1 は起動時に読み込めなかったため、上書きしませんでした。")
                                 .arg(QDir::toNativeSeparators(QDir(m_dir).filePath(fileName))));
}

IoStatus StoreFiles::writeSettings()
{
    if (isProtected(QLatin1String(SettingsFileName)))
        return refusal(QLatin1String(SettingsFileName));
    const QPointF topLeft = m_position ? m_position() : QPointF(m_stores.settings.WindowLeft, m_stores.settings.WindowTop);
    return WriteSettingsFile(m_dir, m_stores.settings, topLeft.y(), topLeft.x());
}

IoStatus StoreFiles::writeBbsList()
{
    if (isProtected(QLatin1String(BbsListFileName)))
        return refusal(QLatin1String(BbsListFileName));
    return WriteBbsListFile(m_dir, m_stores.bbsList);
}

IoStatus StoreFiles::writeTypeList()
{
    if (isProtected(QLatin1String(TypeListFileName)))
        return refusal(QLatin1String(TypeListFileName));
    return WriteTypeListFile(m_dir, m_stores.bbsTypeList);
}
