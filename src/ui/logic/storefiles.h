#pragma once

#include <model/iostatus.h>
#include <model/records.h>

#include <QPointF>
#include <QSet>
#include <QString>

#include <functional>

// The program directory's three list files as the windows write them. A file that existed
// at start but could not be read is never written over: its stores are empty or partial,
// and writing them would lose every board or type the file holds.
class StoreFiles final
{
public:
    StoreFiles(QString programDirectory, Stores &stores);

    const QString &programDirectory() const { return m_dir; }
    Stores &stores() { return m_stores; }

    // The main window's top-left corner in twips at the moment varnoke.ini is written.
    void setWindowPositionSource(std::function<QPointF()> source) { m_position = std::move(source); }

    void protect(const QString &fileName) { m_protected.insert(fileName); }
    bool isProtected(const QString &fileName) const { return m_protected.contains(fileName); }

    IoStatus writeSettings();
    IoStatus writeBbsList();
    IoStatus writeTypeList();

private:
    IoStatus refusal(const QString &fileName) const;

    QString m_dir;
    Stores &m_stores;
    std::function<QPointF()> m_position;
    QSet<QString> m_protected;
};
