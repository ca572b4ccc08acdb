#include "PropertySystem/CEditSmartWidget.h"

#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartListView.h"
#include "PropertySystem/CSmartPickListTable.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CPromptService.h"
#include "WidgetComponents/CActionListWidget.h"
#include "WidgetComponents/CNavigationPathObject.h"
#include "WidgetComponents/CNavigationWidget.h"
#include "WidgetComponents/CSplitter.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

ZV_REGISTER_CLASS(CEditSmartWidget, CRemember);
ZV_REGISTER_PROPERTY_KEY(CEditSmartWidget::kActionListEnableKey, "ActionListEnable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CEditSmartWidget::kChildListEnableKey, "ChildListEnable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CEditSmartWidget::kLayoutTypeKey, "LayoutType", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CEditSmartWidget::kNavigationEnableKey, "NavigationEnable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CEditSmartWidget::kPropertyListEnableKey, "PropertyListEnable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CEditSmartWidget::kSelectPathKey, "SelectPath", PropertyType::Text, QStringLiteral("/"));
ZV_REGISTER_PROPERTY_KEY(CEditSmartWidget::kSelectRowNameKey, "SelectRowName", PropertyType::Text, QString());

namespace {

bool IsContainer(const CDumbObject* object)
{
    return object && object->GetIntProperty(CDumbObject::kSmartSystemTypeKey) > 0;
}

// The children that lists show: those whose SearchMode is on.
qint32 CountListedChildren(const CSmartObject& object)
{
    qint32 count = 0;
    for (const CDumbObject* child : object.GetChildren())
        count += child->GetBoolProperty(CDumbObject::kSearchModeKey) ? 1 : 0;
    return count;
}

}  // namespace

CEditSmartWidget::CEditSmartWidget() : QWidget(nullptr), CRemember(QString(), QString(), true)
{
    SetUpWidget();
}

CEditSmartWidget::CEditSmartWidget(QWidget* parent, const QString& name, Qt::WindowFlags flags)
    : QWidget(parent, flags), CRemember(name, QString(), true)
{
    setObjectName(name);
    SetUpWidget();
}

CEditSmartWidget::~CEditSmartWidget()
{
    setUpdatesEnabled(false);
    // The parts are child widgets and go with the widget; their object parts leave the owner
    // list first.
    for (CCommonInterface* part : {static_cast<CCommonInterface*>(m_navigation),
                                   static_cast<CCommonInterface*>(m_childList), static_cast<CCommonInterface*>(m_sheet)}) {
        if (part)
            RemoveOwned(part);
    }
}

void CEditSmartWidget::SetUpWidget()
{
    // The seven settings are stored values of the widget, so that its settings file keeps them.
    SetBoolProperty(kActionListEnableKey, true, kSilent);
    SetBoolProperty(kChildListEnableKey, true, kSilent);
    SetIntProperty(kLayoutTypeKey, 0, kSilent);
    SetBoolProperty(kNavigationEnableKey, true, kSilent);
    SetBoolProperty(kPropertyListEnableKey, true, kSilent);
    SetStringProperty(kSelectPathKey, QStringLiteral("/"), kSilent);
    SetStringProperty(kSelectRowNameKey, QString(), kSilent);
}

quint16 CEditSmartWidget::GetClassVersion() const { return 0; }

QPixmap CEditSmartWidget::GetClassIcon() { return zv::ClassIcon<CEditSmartWidget>(); }

QString CEditSmartWidget::GetSourceFileName() { return QStringLiteral("EditSmartWidget"); }

void CEditSmartWidget::SetSelectPath(const QString& path, qint32 notifyControl)
{
    SetStringProperty(kSelectPathKey, path, notifyControl);
}

void CEditSmartWidget::SetSelectRowName(const QString& rowName, qint32 notifyControl)
{
    SetStringProperty(kSelectRowNameKey, rowName, notifyControl);
}

CDumbObject* CEditSmartWidget::ResolvePath(const QString& path) const
{
    const CSmartObject* base = dynamic_cast<CSmartObject*>(m_current);
    if (!base && m_current)
        base = m_current->GetParentObject();
    return base && !path.isEmpty() ? base->FindObjectUsingPath(path) : nullptr;
}

CDumbObject* CEditSmartWidget::ResolveFolder(CDumbObject* object, qint32 key) const
{
    const auto* tree = dynamic_cast<CSmartObject*>(object);
    const QString path = object ? object->GetStringProperty(key) : QString();
    return tree && !path.isEmpty() ? tree->FindObjectUsingPath(path) : nullptr;
}

// --- Object ----------------------------------------------------------------------------------------

void CEditSmartWidget::SetObject(CDumbObject* object)
{
    if (!object)
        return;
    if (GetIntProperty(kLayoutTypeKey) != 0) {
        m_current = object;
        if (!m_pickFolder)
            m_pickFolder = ResolveFolder(object, CSmartObject::kPickFolderKey);
        if (!m_treeFolder)
            m_treeFolder = ResolveFolder(object, CSmartObject::kTreeFolderKey);
        if (!m_layoutBuilt) {
            BuildLayout();
            return;
        }
        if (m_childList) {
            m_childList->SetObject(object);
            m_childList->Rebuild();
        }
        if (m_pickList)
            m_pickList->Rebuild();
        if (m_tree) {
            m_tree->SetFolder(m_treeFolder);
            m_tree->Rebuild();
        }
        return;
    }
    m_root = object;
    if (m_current && m_layoutBuilt) {
        NavigateTo(object, true);
        SelectRow(QString(), true, true);
        return;
    }
    m_current = object;
    BuildLayout();
}

void CEditSmartWidget::NotifyPath()
{
    if (!m_navigation || !m_current)
        return;
    CDataTransfer packet;
    packet.SetArg(CNavigationPathObject::NavPathKey(), m_current->GetObjectPath());
    Notify(CNavigationWidget::LOCATION_SHOWN, kNotifyPlain, &packet);
}

void CEditSmartWidget::NavigateTo(CDumbObject* object, bool notify)
{
    if (!object)
        return;
    m_current = object;
    object->PrepareForEdit();
    SetSelectPath(object->GetObjectPath(), kNotifyWhenKeyNotifies);
    if (m_title) {
        const QString userName = object->GetStringProperty(kUserNameKey);
        m_title->setText(userName.isEmpty() ? object->GetName() : userName);
    }
    if (m_icon) {
        const QPixmap icon = object->GetIcon();
        m_icon->setPixmap(icon.isNull() ? icon : icon.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    if (m_description)
        m_description->setText(object->GetStringProperty(kDescriptionKey));
    if (m_childList) {
        m_childList->SetObject(object);
        m_childList->Rebuild();
    }
    if (notify)
        NotifyPath();
}

void CEditSmartWidget::SelectRow(const QString& rowName, bool makeCurrent, bool notify)
{
    if (!m_childList)
        return;
    int row = m_childList->FindRowByName(rowName);
    QString name = rowName;
    if (row < 0) {
        row = 0;
        name = m_childList->GetRowName(0);
    }
    if (CDumbObject* object = m_childList->GetRowObject(row)) {
        SetSelectRowName(name, kNotifyWhenKeyNotifies);
        if (makeCurrent)
            m_childList->setCurrentCell(row, 0);
        object->PrepareForEdit();
        if (m_sheet) {
            m_sheet->MarkEditedProperties();
            m_sheet->SetObject(object);
            if (m_sheet->isHidden())
                m_sheet->show();
        }
    }
    if (notify && m_navigation) {
        CDataTransfer packet;
        packet.SetArg(CNavigationPathObject::NavRowNameKey(), name);
        packet.SetArg(CNavigationPathObject::NavRowKey(), row);
        Notify(CNavigationWidget::ROW_CHANGED, kNotifyPlain, &packet);
    }
}

// --- Layout ----------------------------------------------------------------------------------------

void CEditSmartWidget::BuildLayout()
{
    if (m_layoutBuilt)
        return;
    m_layoutBuilt = true;
    auto* main = new QVBoxLayout(this);
    main->setSpacing(m_spacing);
    if (GetIntProperty(kLayoutTypeKey) != 0)
        BuildPickLayout();
    else
        BuildBrowseLayout();
}

void CEditSmartWidget::BuildPickLayout()
{
    auto* container = new QWidget(this);
    auto* row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    layout()->addWidget(container);
    auto* splitter = new CSplitter(container, (m_current ? m_current->GetName() : QString()) +
                                                  QStringLiteral("_EditSmartWidget"));
    splitter->setOpaqueResize(true);
    splitter->setChildrenCollapsible(false);
    row->addWidget(splitter);
    if (m_pickFolder || m_treeFolder) {
        auto* left = new QWidget(splitter);
        auto* leftLayout = new QVBoxLayout(left);
        leftLayout->setContentsMargins(0, 0, 0, 0);
        if (m_treeFolder) {
            m_tree = new CSmartListView(m_treeFolder, left, m_treeOption, false, false);
            m_tree->setToolTip(tr("Navigate to the appropriate items to be picked."));
            leftLayout->addWidget(m_tree);
        }
        if (m_pickFolder) {
            m_pickList = new CSmartPickListTable(m_pickFolder, left);
            m_pickList->setShowGrid(false);
            m_pickList->setToolTip(tr("Pick appropriate items."));
            leftLayout->addWidget(m_pickList);
        }
        splitter->addWidget(left);
    } else {
        splitter->SetRememberPartitions(false);
    }
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_childList = new CSmartChildListTable(m_current, right, QAbstractItemView::SingleSelection, false);
    m_childList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_childList->setShowGrid(false);
    m_childList->setSelectionBehavior(QAbstractItemView::SelectRows);
    SetOwner(m_childList);
    rightLayout->addWidget(m_childList);
    splitter->addWidget(right);
}

void CEditSmartWidget::BuildBrowseLayout()
{
    auto* main = static_cast<QVBoxLayout*>(layout());
    const bool navigation = GetBoolProperty(kNavigationEnableKey);
    if (navigation) {
        m_navigation = new CNavigationWidget(this, QStringLiteral("Navigation Controls"), Qt::WindowFlags());
        SetOwner(m_navigation);
        m_navigation->BuildButtons();
        for (const qint64 id :
             {CNavigationWidget::CLEAR_HISTORY, CNavigationWidget::LOCATION_SHOWN, CNavigationWidget::ROW_CHANGED})
            m_navigation->CIRegisterNotify(this, id, kAliasSameAsId, kDefaultPriority);
        NotifyPath();
        main->addWidget(m_navigation);
    }
    if (m_showHeader) {
        auto* header = new QHBoxLayout;
        header->setSpacing(m_spacing);
        m_title = new QLabel(m_current->GetName(), this);
        m_title->setObjectName(QStringLiteral("EditSmartWidgetTitle"));
        m_icon = new QLabel(this);
        m_icon->setPixmap(m_current->GetIcon());
        m_description = new QLabel(m_current->GetStringProperty(kDescriptionKey), this);
        m_description->setWordWrap(true);
        header->addWidget(m_title);
        header->addWidget(m_icon);
        header->addWidget(m_description, 1);
        main->addLayout(header);
    }
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    if (GetBoolProperty(kChildListEnableKey)) {
        m_childList = new CSmartChildListTable(m_current, splitter, QAbstractItemView::SingleSelection, false);
        connect(m_childList, &QTableWidget::itemDoubleClicked, this, &CEditSmartWidget::ContainerDoubleClick);
        if (navigation) {
            for (const qint64 id : {CNavigationWidget::NAVIGATE_TO, CNavigationWidget::NAVIGATE_UP})
                CIRegisterNotify(m_navigation, id, kAliasSameAsId, kDefaultPriority);
        }
        SetOwner(m_childList);
        m_childList->SetHeaderShown(m_showChildListHeader);
        splitter->addWidget(m_childList);
    }
    if (GetBoolProperty(kPropertyListEnableKey)) {
        m_sheet = new CSmartPropertyListTable(m_current, splitter, true, false);
        SetOwner(m_sheet);
        splitter->addWidget(m_sheet);
    }
    SetSelectPath(m_current->GetObjectPath(), kNotifyWhenKeyNotifies);
    if (m_childList)
        SelectRow(QString(), true, true);
    main->addWidget(splitter, 1);
    if (GetBoolProperty(kActionListEnableKey)) {
        m_actionList = new CActionListWidget(this, QStringLiteral("Action List"), Qt::WindowFlags());
        m_actionList->BuildLayout();
        main->addWidget(m_actionList);
    }
}

// --- Input -----------------------------------------------------------------------------------------

void CEditSmartWidget::ContainerDoubleClick(QTableWidgetItem* pI)
{
    const CSmartTableItem* cell = CSmartTableItem::FromItem(pI);
    if (!cell || !m_navigateOnDoubleClick || !m_childList)
        return;
    auto* object = dynamic_cast<CSmartObject*>(m_childList->GetRowObject(pI->row()));
    if (!IsContainer(object) || CountListedChildren(*object) < 1)
        return;
    NavigateTo(object, true);
    SelectRow(QString(), false, true);
}

void CEditSmartWidget::OnNavigateRequest(CCommonInterface* sender, CDataTransfer* packet)
{
    const QVariant* path = packet ? packet->GetArg(CNavigationPathObject::NavPathKey()) : nullptr;
    const QVariant* rowName = packet ? packet->GetArg(CNavigationPathObject::NavRowNameKey()) : nullptr;
    CDumbObject* target = path ? ResolvePath(path->toString()) : nullptr;
    auto* tree = dynamic_cast<CSmartObject*>(target);
    if (tree && tree->GetChildCount() > 0) {
        const bool notifyBar = sender != m_navigation;
        NavigateTo(tree, notifyBar);
        SelectRow(rowName ? rowName->toString() : QString(), true, notifyBar);
    }
}

void CEditSmartWidget::OnNavigateUp()
{
    if (!m_current || m_current == m_root)
        return;
    CSmartObject* parent = m_current->GetParentObject();
    if (!parent)
        return;
    NavigateTo(parent, true);
    SelectRow(QString(), true, true);
}

void CEditSmartWidget::OnLoadSettings(qint32 code, CDataTransfer* packet, CCommonInterface* sender)
{
    CRemember::OnNotify(sender, LOAD_SETTINGS, code, packet);
    if (!m_current) {
        SetSelectPath(QString(), kNotifyWhenKeyNotifies);
        SetSelectRowName(QString(), kNotifyWhenKeyNotifies);
        return;
    }
    CDumbObject* found = ResolvePath(GetStringProperty(kSelectPathKey));
    if (!found) {
        SetSelectPath(QString(), kNotifyWhenKeyNotifies);
        SetSelectRowName(QString(), kNotifyWhenKeyNotifies);
        return;
    }
    const QString rowName = GetStringProperty(kSelectRowNameKey);
    if (m_navigation)
        Notify(CNavigationWidget::CLEAR_HISTORY, kNotifyPlain, nullptr);
    if (IsContainer(found)) {
        NavigateTo(found, true);
        SelectRow(rowName, true, true);
    }
}

// --- Object system ---------------------------------------------------------------------------------

bool CEditSmartWidget::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CNavigationWidget::NAVIGATE_TO) {
        const QVariant* path = packet ? packet->GetArg(CNavigationPathObject::NavPathKey()) : nullptr;
        if (!IsContainer(path ? ResolvePath(path->toString()) : nullptr)) {
            CPromptService::Warning(this, tr("Illegal Path Received"),
                                    tr("The path sent by the navigation system does not exist.  Please delete "
                                       "favorite, if appropriate."),
                                    CPromptService::Ok);
            return false;
        }
        OnNavigateRequest(sender, packet);
        return true;
    }
    if (id == CNavigationWidget::NAVIGATE_UP) {
        OnNavigateUp();
        return true;
    }
    if (id == LOAD_SETTINGS) {
        OnLoadSettings(code, packet, sender);
        return true;
    }
    return CRemember::OnNotify(sender, id, code, packet);
}

bool CEditSmartWidget::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CSmartChildListTable::CURRENT_CELL_CHANGED && m_childList && sender == m_childList) {
        int row = -1;
        if (const QVariant* rowCol = packet ? packet->GetArg(QStringLiteral("RowCol")) : nullptr)
            row = int(rowCol->toLongLong() % CSmartPropertyListTable::kColumnFactor);
        else if (const QVariant* selected = packet ? packet->GetArg(QStringLiteral("SelectedRow")) : nullptr)
            row = selected->toInt();
        if (row >= 0)
            SelectRow(m_childList->GetRowName(row), false, true);
        return true;
    }
    if (id == CSmartTableItem::VALUE_EDITED && packet) {
        const QVariant* source = packet->GetArg(QStringLiteral("PropSource"));
        const QVariant* key = packet->GetArg(QStringLiteral("PropID"));
        if (source && key) {
            if (source->toString() == QLatin1String("SmartPropertyListTable") && m_childList)
                m_childList->RefreshPropertyCells(key->toInt());
            else if (source->toString() == QLatin1String("SmartChildListTable") && m_sheet)
                m_sheet->UpdateProperty(key->toInt());
        }
    }
    return CRemember::ProcessMessage(sender, id, parameter, packet);
}
