#pragma once
// The folder tree of the file selection dialog: the machine's drives, the desktop, the user's
// documents and the network (domains, servers, shares) under one root item, each folder read
// lazily, one level at a time, when it is selected or expanded.
//
// The selected folder is the persisted property FileTreePath (a tree path, CFileTreeItem).
// Setting it selects that folder, expanding on the way, and announces the change to the partners
// with one PATH_CHANGED notification: "SystemPathChange" (the folder's system path),
// "DisplayPathChange" (the value that was set) and "LastDomainChanged" (the network domain last
// selected, which turns "//server/..." paths into tree paths).
//
// Matching: a name matches an item whose text equals it exactly; only when no sibling does, one
// whose text equals it ignoring case (a folder may hold both "Data" and "data").  Siblings stay
// sorted case-insensitively in the locale's order, each new item inserted at its place.
//
// On Linux the roots are "/" and the mounted volumes; a tree path that begins with "/" starts at
// the root with the longest system path holding it, so "/data/run1" navigates like a path.
//
// Reading: a root item and the network items are read every time; a folder only when its
// modification time is later than its last read, so selecting an unchanged folder again lists
// nothing (GetFolderListingCount counts the folder listings).  Every read logs start and end
// lines at the Comprehensive level.  GUI thread only; long steps show the wait cursor.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtWidgets/QTreeWidget>

class CFileTreeItem;

class CFileTreeControl : public QTreeWidget, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(CFileTreeControl)

public:
    static constexpr qint32 kFileTreePathKey = zv::KeyIdOf("FileTreePath");
    static constexpr qint64 PATH_CHANGED = s_commandBase + 0;

    CFileTreeControl();
    explicit CFileTreeControl(QWidget* parent);
    ~CFileTreeControl() override;

    // The captions of the special roots, translated as the file helpers translate them.
    static QString DocumentsCaption();
    static QString NetworkCaption();

    // Selects the item of the tree path, expanding on the way, and gives its system path; empty
    // for an empty tree path or when nothing could be selected.
    QString SetDir(const QString& treePath);
    // (Re)reads the children of one item.
    void UpdateSubDirs(CFileTreeItem* item);
    // Adds the root items that are missing; roots are never removed.
    void UpdateTreeRootObjects();
    void ExpandFolder(CFileTreeItem* item);
    // The file list of the folder of the tree path, read first when it changed.  Valid until that
    // item is read again or removed.
    QStringList GetFolderFiles(const QString& treePath);

    // "\\server\share\x" (either separator) becomes "Network Neighborhood/<last domain>/server/
    // share/x"; any other path comes back with '/' separators.
    QString SystemPathToTreePath(const QString& path) const;
    // The reverse for the network; every path with the platform's separators.  It is also the
    // form in which a user reads a tree path.
    QString TreePathToSystemPath(const QString& treePath) const;

    void SetTreePath(const QString& treePath, qint32 notifyType);
    QString GetTreePath() const;

    CFileTreeItem* FindTopLevelItem(const QString& name) const;
    CFileTreeItem* FindChildItem(QTreeWidgetItem* item, const QString& name) const;
    // The sibling after which an item of that name goes; null to insert it first.
    QTreeWidgetItem* FindInsertPosition(QTreeWidgetItem* parent, const QString& name) const;
    CFileTreeItem* GetDefaultRootItem() const;
    CFileTreeItem* CurrentFolderItem() const;
    // The item of a tree path among the items the tree already has, nothing read; null when its
    // first part is no root.
    CFileTreeItem* FindItem(const QString& treePath) const;

    const QString& GetLastDomain() const { return m_lastDomain; }
    void SetLastDomain(const QString& domain) { m_lastDomain = domain; }
    // Folder listings made since construction.
    qint64 GetFolderListingCount() const { return m_folderListings; }
    int PreferredWidth() const;

    // Tree paths compared after '\' became '/' and a trailing '/' went.
    static bool IsSameTreePath(const QString& a, const QString& b, Qt::CaseSensitivity sensitivity);

    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void FolderSelected(QTreeWidgetItem* item);
    void FolderExpanded(QTreeWidgetItem* item);
    void FolderCollapsed(QTreeWidgetItem* item);
    void Refresh();

private:
    void SetUpView();
    void InsertItem(QTreeWidgetItem* parent, CFileTreeItem* item);
    // The first part of a tree path and the parts below it; a path that starts with "/" starts at
    // the root whose system path holds it.
    CFileTreeItem* ResolveStart(const QString& treePath, QStringList& rest) const;
    static CFileTreeItem* Match(const QList<CFileTreeItem*>& items, const QString& name);
    QList<CFileTreeItem*> TopLevelItems() const;
    static QList<CFileTreeItem*> ChildItems(QTreeWidgetItem* item);
    static void RemoveUnseen(QTreeWidgetItem* item);

    QString m_lastDomain;
    bool m_busy = false;
    qint64 m_folderListings = 0;
};
