#pragma once

#include <model/records.h>

#include <QAbstractListModel>

// The registered boards as the main window's list shows them: row i is board i + 1 of BbsList,
// shown by its RegisteredName. The model reads the store itself; whoever changes the store says
// what changed, so that the views follow (row counts change only between the begin and end calls
// Qt asks for).
class BoardListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BoardListModel)

public:
    explicit BoardListModel(const BbsList &boards, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // After boards were removed or moved: every row is read again.
    void reload();
    // After the board at row (from 0) got another name.
    void renamed(int row);
    // After one board was appended to the store, or the last one removed from it.
    void appended();
    void removedLast();

private:
    const BbsList &m_boards;
    int m_rows = 0; // what the views were told
};
