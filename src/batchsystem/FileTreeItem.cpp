#include "batchsystem/FileTreeItem.h"

#include "Utilities/CFileUtils.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

CFileTreeItem::CFileTreeItem(const QString& text, const QString& systemPath, const QString& treePath, int kind)
    : QTreeWidgetItem(kItemType), m_systemPath(systemPath), m_treePath(treePath), m_kind(kind)
{
    setText(0, text);
    ShowPicture(false);
}

CFileTreeItem::~CFileTreeItem() = default;

void CFileTreeItem::SetIcon(int column, const QPixmap& picture)
{
    setIcon(column, QIcon(picture));
}

void CFileTreeItem::ShowPicture(bool open)
{
    SetIcon(0, CFileUtils::GetStandardPixmap(m_kind, open));
}

QString CFileTreeItem::ChildTreePath(const QString& name) const
{
    // The root "/" already ends with the separator; "//" would read as the network.
    return m_treePath.endsWith(QLatin1Char('/')) ? m_treePath + name : m_treePath + QLatin1Char('/') + name;
}

QString CFileTreeItem::ChildSystemPath(const QString& name) const
{
    return m_systemPath.endsWith(QLatin1Char('/')) ? m_systemPath + name : m_systemPath + QLatin1Char('/') + name;
}
