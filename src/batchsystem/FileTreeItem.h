#pragma once
// One place of the folder tree (CFileTreeControl): a drive, the desktop, the documents folder,
// the network root, a network domain, server or share, or a folder.
//
// An item knows its system path (the file-system path; "//server/share/..." on the network;
// empty for the network root and for domains) and its tree path (the item texts from the root
// joined by "/", e.g. "My Documents/Projects"; a root item's is its text).  The root "/" of a
// Linux machine keeps "/" as text and both paths, and its children's tree paths are "/" + name.
// A folder item keeps the full paths of the folder's files as found at its last read.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QTreeWidgetItem>

class CFileTreeItem : public QTreeWidgetItem
{
public:
    // The item type; the tree's slots act only on items of this type.
    static constexpr int kItemType = QTreeWidgetItem::UserType + 1;

    // What an item is; also the index of its picture (CFileUtils::GetStandardPixmap).
    enum Kind {
        kRemovable = 0,
        kCdRom = 1,
        kFixed = 2,
        kNetwork = 3,  // a network drive, or the network root
        kDomain = 4,
        kServer = 5,
        kShare = 6,
        kDocuments = 7,
        kDesktop = 8,
        kFolder = 9
    };

    CFileTreeItem(const QString& text, const QString& systemPath, const QString& treePath, int kind);
    ~CFileTreeItem() override;

    QString Text() const { return text(0); }
    const QString& SystemPath() const { return m_systemPath; }
    const QString& TreePath() const { return m_treePath; }
    int Kind() const { return m_kind; }

    // Null until the first read; the local time at the end of the last read.
    const QDateTime& LastCheck() const { return m_lastCheck; }
    void SetLastCheck(const QDateTime& when) { m_lastCheck = when; }
    bool Seen() const { return m_seen; }
    void SetSeen(bool seen) { m_seen = seen; }
    // Full paths of the folder's entries that are no folders, from the last read.
    const QStringList& FileList() const { return m_files; }
    QStringList& FileList() { return m_files; }

    void SetIcon(int column, const QPixmap& picture);
    // The picture of the item's kind, open or closed.
    void ShowPicture(bool open);

    // The tree path of a child of this item named name.
    QString ChildTreePath(const QString& name) const;
    // The system path of a folder named name inside this item's folder.
    QString ChildSystemPath(const QString& name) const;

private:
    QString m_systemPath;
    QString m_treePath;
    int m_kind = kFolder;
    QDateTime m_lastCheck;
    bool m_seen = true;
    QStringList m_files;
};
