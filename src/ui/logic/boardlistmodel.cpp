#include "boardlistmodel.h"

BoardListModel::BoardListModel(const BbsList &boards, QObject *parent)
    : QAbstractListModel(parent)
    , m_boards(boards)
    , m_rows(int(boards.count()))
{
}

int BoardListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant BoardListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_boards.count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_boards.at(index.row() + 1).RegisteredName;
    return {};
}

void BoardListModel::reload()
{
    beginResetModel();
    m_rows = int(m_boards.count());
    endResetModel();
}

void BoardListModel::renamed(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    emit dataChanged(index(row), index(row), { Qt::DisplayRole, Qt::AccessibleTextRole });
}

void BoardListModel::appended()
{
    beginInsertRows(QModelIndex(), m_rows, m_rows);
    m_rows = int(m_boards.count());
    endInsertRows();
}

void BoardListModel::removedLast()
{
    if (m_rows == 0)
        return;
    beginRemoveRows(QModelIndex(), m_rows - 1, m_rows - 1);
    m_rows = int(m_boards.count());
    endRemoveRows();
}
