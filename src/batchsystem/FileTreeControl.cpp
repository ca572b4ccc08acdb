#include "batchsystem/FileTreeControl.h"

#include "batchsystem/FileTreeItem.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CFileInfo.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CWaitCursor.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

ZV_REGISTER_PROPERTY_KEY(CFileTreeControl::kFileTreePathKey, "FileTreePath", PropertyType::Text, QString());
ZV_REGISTER_CLASS(CFileTreeControl, CDumbObject);

namespace {

using WaitCursor = CWaitCursor;

CFirstConstruction& firstConstruction()
{
    static CFirstConstruction first;
    return first;
}

void Log(const QString& text) { LogMessage(text, kLogComprehensive); }

QString LastComponent(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    return slash < 0 || trimmed.size() == 1 ? trimmed : trimmed.mid(slash + 1);
}

QString Slashed(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// A folder reached through a symbolic link back to itself or to a folder above it: listed, it would
// show the same folders again one level deeper at every expansion, without end.  Such a folder is
// shown once, as the link, and lists nothing.
bool ClosesALinkLoop(const CFileTreeItem* item)
{
    const QString canonical = QFileInfo(item->SystemPath()).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
        if (up->type() == CFileTreeItem::kItemType
            && QFileInfo(static_cast<const CFileTreeItem*>(up)->SystemPath()).canonicalFilePath() == canonical)
            return true;
    }
    return false;
}

}  // namespace

CFileTreeControl::CFileTreeControl() : QTreeWidget(nullptr), CDumbObject(QStringLiteral("FileTreeControl"), QString())
{
    SetUpView();
}

CFileTreeControl::CFileTreeControl(QWidget* parent)
    : QTreeWidget(parent), CDumbObject(QStringLiteral("FileTreeControl"), QString())
{
    SetUpView();
}

CFileTreeControl::~CFileTreeControl() = default;

void CFileTreeControl::SetUpView()
{
    firstConstruction().Run([] { zv::MarkKeysNotifying({kFileTreePathKey}); });
    setRootIsDecorated(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setHeaderHidden(true);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { FolderSelected(current); });
    connect(this, &QTreeWidget::itemExpanded, this, &CFileTreeControl::FolderExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CFileTreeControl::FolderCollapsed);
}

QString CFileTreeControl::DocumentsCaption() { return QCoreApplication::translate("CFileUtils", "My Documents"); }

QString CFileTreeControl::NetworkCaption() { return QCoreApplication::translate("CFileUtils", "Network Neighborhood"); }

// --- Items ------------------------------------------------------------------------------------------

QList<CFileTreeItem*> CFileTreeControl::TopLevelItems() const
{
    QList<CFileTreeItem*> items;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->type() == CFileTreeItem::kItemType)
            items.append(static_cast<CFileTreeItem*>(topLevelItem(i)));
    }
    return items;
}

QList<CFileTreeItem*> CFileTreeControl::ChildItems(QTreeWidgetItem* item)
{
    QList<CFileTreeItem*> items;
    for (int i = 0; item && i < item->childCount(); ++i) {
        if (item->child(i)->type() == CFileTreeItem::kItemType)
            items.append(static_cast<CFileTreeItem*>(item->child(i)));
    }
    return items;
}

CFileTreeItem* CFileTreeControl::Match(const QList<CFileTreeItem*>& items, const QString& name)
{
    for (CFileTreeItem* item : items) {
        if (item->Text() == name)
            return item;
    }
    for (CFileTreeItem* item : items) {
        if (item->Text().compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

CFileTreeItem* CFileTreeControl::FindTopLevelItem(const QString& name) const { return Match(TopLevelItems(), name); }

CFileTreeItem* CFileTreeControl::FindChildItem(QTreeWidgetItem* item, const QString& name) const
{
    return Match(ChildItems(item), name);
}

QTreeWidgetItem* CFileTreeControl::FindInsertPosition(QTreeWidgetItem* parent, const QString& name) const
{
    const QString lower = name.toLower();
    QTreeWidgetItem* after = nullptr;
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* sibling = parent ? parent->child(i) : topLevelItem(i);
        if (QString::localeAwareCompare(sibling->text(0).toLower(), lower) >= 0)
            break;
        after = sibling;
    }
    return after;
}

void CFileTreeControl::InsertItem(QTreeWidgetItem* parent, CFileTreeItem* item)
{
    QTreeWidgetItem* after = FindInsertPosition(parent, item->Text());
    if (parent) {
        parent->insertChild(after ? parent->indexOfChild(after) + 1 : 0, item);
    } else {
        insertTopLevelItem(after ? indexOfTopLevelItem(after) + 1 : 0, item);
    }
}

CFileTreeItem* CFileTreeControl::GetDefaultRootItem() const
{
    for (CFileTreeItem* item : TopLevelItems()) {
        if (item->Text() == DocumentsCaption())
            return item;
    }
    return nullptr;
}

CFileTreeItem* CFileTreeControl::CurrentFolderItem() const
{
    QTreeWidgetItem* current = currentItem();
    return current && current->type() == CFileTreeItem::kItemType ? static_cast<CFileTreeItem*>(current) : nullptr;
}

void CFileTreeControl::RemoveUnseen(QTreeWidgetItem* item)
{
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = item->child(i);
        if (child->type() == CFileTreeItem::kItemType && !static_cast<CFileTreeItem*>(child)->Seen())
            delete item->takeChild(i);
    }
}

// --- Reading ----------------------------------------------------------------------------------------

void CFileTreeControl::UpdateTreeRootObjects()
{
    Log(QStringLiteral("FTC start UpdateTreeRootObjects"));
    Log(QStringLiteral("FTC start GetFileSystemRoots"));
    const QList<CFileInfo> roots = CFileUtils::GetDriveList();
    Log(QStringLiteral("FTC end GetFileSystemRoots"));
    for (const CFileInfo& root : roots) {
        // One trailing '/' goes, except from the root "/" itself, which keeps its only character.
        const auto trimmed = [](QString text) {
            if (text.size() > 1 && text.endsWith(QLatin1Char('/')))
                text.chop(1);
            return text;
        };
        const QString path = trimmed(Slashed(root.filePath()));
        const QString name = trimmed(Slashed(root.DisplayName()));
        if (name.isEmpty() || FindTopLevelItem(name))
            continue;
        InsertItem(nullptr, new CFileTreeItem(name, path, name, root.IconIndex()));
    }
    Log(QStringLiteral("FTC end UpdateTreeRootObjects"));
}

void CFileTreeControl::UpdateSubDirs(CFileTreeItem* item)
{
    if (!item)
        return;
    const QString last = LastComponent(item->SystemPath());
    Log(QStringLiteral("FTC start UpdateSubDirs: ") + last);
    const bool topLevel = !item->parent();
    const auto markUnseen = [item] {
        for (CFileTreeItem* child : ChildItems(item))
            child->SetSeen(false);
    };
    const auto findExact = [item](const QString& name) -> CFileTreeItem* {
        for (CFileTreeItem* child : ChildItems(item)) {
            if (child->Text() == name)
                return child;
        }
        return nullptr;
    };
    // Names listed by the platform: a child per name, existing children marked seen.
    const auto takeNames = [&](const QStringList& names, int kind, const QString& systemPrefix) {
        for (const QString& name : names) {
            if (CFileTreeItem* child = findExact(name)) {
                child->SetSeen(true);
                continue;
            }
            const QString system = systemPrefix.isNull() ? QString() : systemPrefix + name;
            InsertItem(item, new CFileTreeItem(name, system, item->ChildTreePath(name), kind));
        }
    };

    if (topLevel && item->Kind() == CFileTreeItem::kNetwork && item == FindTopLevelItem(NetworkCaption())) {
        markUnseen();
        Log(QStringLiteral("FTC start EnumerateDomains"));
        QStringList domains;
        CFileUtils::GetNetworkDomains(domains);
        Log(QStringLiteral("FTC end EnumerateDomains"));
        takeNames(domains, CFileTreeItem::kDomain, QString());
        RemoveUnseen(item);
    } else {
        const int kind = item->Kind();
        bool read = topLevel || kind == CFileTreeItem::kDomain || kind == CFileTreeItem::kServer
                    || kind == CFileTreeItem::kShare;
        if (!read) {
            const QDateTime changed = QFileInfo(item->SystemPath()).lastModified();
            read = changed.isValid() && (item->LastCheck().isNull() || item->LastCheck() < changed);
        }
        if (read) {
            markUnseen();
            if (kind == CFileTreeItem::kDomain) {
                Log(QStringLiteral("FTC start EnumerateServers"));
                QStringList servers;
                CFileUtils::GetNetworkServers(item->Text(), servers);
                Log(QStringLiteral("FTC end EnumerateServers"));
                takeNames(servers, CFileTreeItem::kServer, QStringLiteral("//"));
            } else if (kind == CFileTreeItem::kServer) {
                Log(QStringLiteral("FTC start EnumerateShares") + last);
                QStringList shares;
                CFileUtils::GetNetworkShares(item->Text(), shares);
                Log(QStringLiteral("FTC end EnumerateShares") + last);
                takeNames(shares, CFileTreeItem::kShare, item->SystemPath() + QLatin1Char('/'));
            } else {
                Log(QStringLiteral("FTC start dir entry list") + last);
                QString path = item->SystemPath();
                CFileUtils::NormalizeFolderPath(path, true);
                // Links are followed: a data folder on another disk or a share is often reached
                // through one.
                const QStringList entries =
                    ClosesALinkLoop(item) ? QStringList()
                                          : QDir(path).entryList({QStringLiteral("*")},
                                                                 QDir::AllEntries | QDir::NoDotAndDotDot,
                                                                 QDir::Name | QDir::IgnoreCase);
                ++m_folderListings;
                Log(QStringLiteral("FTC end dir entry list") + last);
                QStringList& files = item->FileList();
                files.clear();
                QStringList folders;
                for (const QString& entry : entries) {
                    const QString full = path + entry;
                    if (QFileInfo(full).isDir())
                        folders.append(entry);
                    else
                        files.append(full);
                }
                takeNames(folders, CFileTreeItem::kFolder, path);
            }
            RemoveUnseen(item);
        }
    }
    item->SetLastCheck(QDateTime::currentDateTime());
    Log(QStringLiteral("FTC end UpdateSubDirs: ") + last);
}

void CFileTreeControl::ExpandFolder(CFileTreeItem* item)
{
    UpdateSubDirs(item);
    if (item)
        item->ShowPicture(true);
}

// --- Selection --------------------------------------------------------------------------------------

void CFileTreeControl::SetTreePath(const QString& treePath, qint32 notifyType)
{
    SetStringProperty(kFileTreePathKey, treePath, notifyType);
}

QString CFileTreeControl::GetTreePath() const { return GetStringProperty(kFileTreePathKey); }

void CFileTreeControl::FolderSelected(QTreeWidgetItem* item)
{
    if (!item || item->type() != CFileTreeItem::kItemType)
        return;
    auto* folder = static_cast<CFileTreeItem*>(item);
    WaitCursor wait;
    UpdateSubDirs(folder);
    if (folder->Kind() == CFileTreeItem::kDomain)
        m_lastDomain = folder->Text();
    SetTreePath(folder->TreePath(), kNotifyWhenKeyNotifies);
}

void CFileTreeControl::FolderExpanded(QTreeWidgetItem* item)
{
    if (!item || item->type() != CFileTreeItem::kItemType)
        return;
    WaitCursor wait;
    ExpandFolder(static_cast<CFileTreeItem*>(item));
    resizeColumnToContents(0);
    if (item->childCount() > 0)
        scrollToItem(item->child(item->childCount() - 1));
    scrollToItem(item);
}

void CFileTreeControl::FolderCollapsed(QTreeWidgetItem* item)
{
    if (!item || item->type() != CFileTreeItem::kItemType)
        return;
    auto* folder = static_cast<CFileTreeItem*>(item);
    WaitCursor wait;
    const CFileTreeItem* current = CurrentFolderItem();
    // Below the collapsed folder means below its path and a separator: ProjectsOld is no part of
    // Projects.
    QString prefix = folder->TreePath();
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    if (current && current->TreePath().startsWith(prefix))
        SetTreePath(folder->TreePath(), kNotifyWhenKeyNotifies);
    else
        resizeColumnToContents(0);
    folder->ShowPicture(false);
}

void CFileTreeControl::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!id || id->toInt() != kFileTreePathKey || m_busy)
        return;
    m_busy = true;
    WaitCursor wait;
    const QString treePath = GetTreePath();
    const QString systemPath = SetDir(treePath);
    CDataTransfer notice;
    notice.SetArg(QStringLiteral("SystemPathChange"), systemPath);
    notice.SetArg(QStringLiteral("DisplayPathChange"), treePath);
    notice.SetArg(QStringLiteral("LastDomainChanged"), m_lastDomain);
    Notify(PATH_CHANGED, kNoParameter, &notice);
    m_busy = false;
}

CFileTreeItem* CFileTreeControl::ResolveStart(const QString& treePath, QStringList& rest) const
{
    const QString path = Slashed(treePath);
    rest.clear();
    if (path.startsWith(QLatin1Char('/')) && !path.startsWith(QStringLiteral("//"))) {
        CFileTreeItem* best = nullptr;
        qsizetype bestLength = -1;
        const QString slashed = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        for (CFileTreeItem* root : TopLevelItems()) {
            QString system = root->SystemPath();
            if (system.isEmpty())
                continue;
            CFileUtils::NormalizeFolderPath(system, true);
            if (slashed.startsWith(system) && system.size() > bestLength) {
                best = root;
                bestLength = system.size();
            }
        }
        if (best)
            rest = slashed.mid(bestLength).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return best;
    }
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return nullptr;
    CFileTreeItem* first = FindTopLevelItem(parts.takeFirst());
    if (first)
        rest = parts;
    return first;
}

QString CFileTreeControl::SetDir(const QString& treePath)
{
    LogNameValue(QStringLiteral("CFTC::SetDir() to"), treePath, kLogComprehensive);
    if (treePath.isEmpty())
        return {};
    if (topLevelItemCount() == 0)
        UpdateTreeRootObjects();
    CFileTreeItem* current = CurrentFolderItem();
    const QString currentPath = current ? current->TreePath() : QString();
    LogNameValue(QStringLiteral("CFTC::SetDir() treeFullPath"), treePath, kLogComprehensive);
    LogNameValue(QStringLiteral("CFTC::SetDir() curPath"), currentPath, kLogComprehensive);

    CFileTreeItem* item = nullptr;
    if (!currentPath.isEmpty() && IsSameTreePath(currentPath, treePath, Qt::CaseSensitive)) {
        item = current;
        expandItem(item);
        resizeColumnToContents(0);
    } else {
        QStringList rest;
        item = ResolveStart(treePath, rest);
        if (!item) {
            item = GetDefaultRootItem();
            LogNameHex(QStringLiteral("CFTC::SetDir() GetDefaultRootItem() is"),
                       quint64(reinterpret_cast<quintptr>(item)), kLogComprehensive);
        }
        if (!item)
            return {};
        for (const QString& part : rest) {
            if (!item->isExpanded()) {
                ExpandFolder(item);
                expandItem(item);
            }
            CFileTreeItem* child = FindChildItem(item, part);
            if (!child)
                break;
            item = child;
        }
        setCurrentItem(item);
        expandItem(item);
        resizeColumnToContents(0);
    }
    LogNameValue(QStringLiteral("CFTC::SetDir() system path set to"), item->SystemPath(), kLogComprehensive);
    LogNameValue(QStringLiteral("CFTC::SetDir() tree path is"), item->TreePath(), kLogComprehensive);
    return item->SystemPath();
}

void CFileTreeControl::Refresh()
{
    CFileTreeItem* item = CurrentFolderItem();
    if (!item)
        return;
    CFileTreeItem* stop = nullptr;
    for (QTreeWidgetItem* up = item; up; up = up->parent()) {
        if (up->type() != CFileTreeItem::kItemType)
            continue;
        auto* candidate = static_cast<CFileTreeItem*>(up);
        const QString system = candidate->SystemPath();
        if (candidate->Kind() == CFileTreeItem::kNetwork || candidate->Kind() == CFileTreeItem::kDomain
            || (system.size() > 1 && system != QLatin1String("//") && QFileInfo(system).isDir())) {
            stop = candidate;
            break;
        }
    }
    if (!stop)
        stop = GetDefaultRootItem();
    if (!stop)
        return;
    WaitCursor wait;
    if (stop != currentItem())
        setCurrentItem(stop);
    UpdateSubDirs(stop);
    UpdateTreeRootObjects();
}

CFileTreeItem* CFileTreeControl::FindItem(const QString& treePath) const
{
    QStringList rest;
    CFileTreeItem* item = ResolveStart(treePath, rest);
    if (!item)
        return nullptr;
    for (const QString& part : rest) {
        CFileTreeItem* child = FindChildItem(item, part);
        if (!child)
            break;
        item = child;
    }
    return item;
}

QStringList CFileTreeControl::GetFolderFiles(const QString& treePath)
{
    CFileTreeItem* current = CurrentFolderItem();
    CFileTreeItem* item = nullptr;
    if (current && IsSameTreePath(current->TreePath(), treePath, Qt::CaseSensitive))
        item = current;
    else
        item = FindItem(treePath);
    if (!item)
        item = GetDefaultRootItem();
    if (!item)
        return {};
    UpdateSubDirs(item);
    return item->FileList();
}

// --- Paths ------------------------------------------------------------------------------------------

QString CFileTreeControl::SystemPathToTreePath(const QString& path) const
{
    const QString slashed = Slashed(path);
    if (slashed.startsWith(QStringLiteral("//")))
        return NetworkCaption() + QLatin1Char('/') + m_lastDomain + QLatin1Char('/') + slashed.mid(2);
    return slashed;
}

QString CFileTreeControl::TreePathToSystemPath(const QString& treePath) const
{
    QString path = Slashed(treePath);
    if (path.startsWith(NetworkCaption(), Qt::CaseInsensitive)) {
        for (int i = 0; i < 2; ++i) {
            const qsizetype slash = path.indexOf(QLatin1Char('/'));
            if (slash >= 0)
                path = path.mid(slash + 1);
        }
        path = QStringLiteral("//") + path;
    }
    return QDir::toNativeSeparators(path);
}

bool CFileTreeControl::IsSameTreePath(const QString& a, const QString& b, Qt::CaseSensitivity sensitivity)
{
    const auto normal = [](const QString& path) {
        QString text = Slashed(path);
        while (text.size() > 1 && text.endsWith(QLatin1Char('/')))
            text.chop(1);
        return text;
    };
    return normal(a).compare(normal(b), sensitivity) == 0;
}

int CFileTreeControl::PreferredWidth() const { return sizeHint().width(); }

QPixmap CFileTreeControl::GetClassIcon()
{
    return zv::ClassIcon<CFileTreeControl>([] { return CFileUtils::GetStandardPixmap(CFileTreeItem::kFolder, false); });
}

QString CFileTreeControl::GetSourceFileName() { return QStringLiteral("FileTreeControl"); }
