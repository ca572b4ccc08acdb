#pragma once
// One visited location of the navigation bar: a path in the object tree and the row selected there.

#include <QtCore/QString>

class CHistoryItem
{
public:
    CHistoryItem() = default;
    CHistoryItem(const QString& path, const QString& rowName, int row) : m_rowName(rowName), m_row(row), m_path(path) {}

    QString m_rowName;  // empty until the editor reports the selected row
    int m_row = 0;
    QString m_path;
};
