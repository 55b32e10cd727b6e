/*
 * Writes the three list files from the shared stores, unless a file is protected. Each write first
 * looks up its file name and, if it is protected, returns a failure with the full path and leaves
 * the file alone. Protection therefore has to be set before the first write, under the same file
 * name constants.
 */
#include "storefiles.h"

#include <model/listfiles.h>

#include <QDir>

using namespace Qt::Literals::StringLiterals;

StoreFiles::StoreFiles(QString programDirectory, Stores &stores)
    : m_dir(std::move(programDirectory))
    , m_stores(stores)
{
}

IoStatus StoreFiles::refusal(const QString &fileName) const
{
    return IoStatus::failure(u"%1 は起動時に読み込めなかったため、上書きしませんでした。"_s.arg(
        QDir::toNativeSeparators(QDir(m_dir).filePath(fileName))));
}

IoStatus StoreFiles::writeSettings()
{
    if (isProtected(SettingsFileName))
        return refusal(SettingsFileName);
    // The position source is asked only once the file may be written; without a source, the stored
    // position is written back.
    const QPointF topLeft
        = m_position ? m_position() : QPointF(m_stores.settings.WindowLeft, m_stores.settings.WindowTop);
    return WriteSettingsFile(m_dir, m_stores.settings, topLeft.y(), topLeft.x());
}

IoStatus StoreFiles::writeBbsList()
{
    if (isProtected(BbsListFileName))
        return refusal(BbsListFileName);
    return WriteBbsListFile(m_dir, m_stores.bbsList);
}

IoStatus StoreFiles::writeTypeList()
{
    if (isProtected(TypeListFileName))
        return refusal(TypeListFileName);
    return WriteTypeListFile(m_dir, m_stores.bbsTypeList);
}
