#pragma once
// A widget that browses and edits part of the object tree inside another window.  In its browse
// layout it shows a navigation bar, a header with the current object's name, icon and
// description, the child list of the current object beside the property sheet of the selected
// child, and an action list; in its pick layout a tree of a folder object and a pick list beside
// the child list.  It is a remembered object: its layout switches and its last place in the tree
// (a path and a row name) are kept in a settings file of its own, and loading the settings brings
// it back there.  The layout is built on the first SetObject; later changes of the switches take
// effect in a new widget.  GUI thread only.

#include "Configuration/CRemember.h"

#include <QtWidgets/QWidget>

class CDataTransfer;
class CNavigationWidget;
class CSmartChildListTable;
class CSmartListView;
class CSmartPickListTable;
class CSmartPropertyListTable;
class CActionListWidget;
class QLabel;
class QTableWidgetItem;

class CEditSmartWidget : public QWidget, public CRemember
{
    Q_OBJECT
    ZV_CLASS(CEditSmartWidget)

public:
    static constexpr qint32 kActionListEnableKey = zv::KeyIdOf("ActionListEnable");
    static constexpr qint32 kChildListEnableKey = zv::KeyIdOf("ChildListEnable");
    static constexpr qint32 kLayoutTypeKey = zv::KeyIdOf("LayoutType");
    static constexpr qint32 kNavigationEnableKey = zv::KeyIdOf("NavigationEnable");
    static constexpr qint32 kPropertyListEnableKey = zv::KeyIdOf("PropertyListEnable");
    static constexpr qint32 kSelectPathKey = zv::KeyIdOf("SelectPath");
    static constexpr qint32 kSelectRowNameKey = zv::KeyIdOf("SelectRowName");

    CEditSmartWidget();
    CEditSmartWidget(QWidget* parent, const QString& name, Qt::WindowFlags flags);
    ~CEditSmartWidget() override;

    void SetObject(CDumbObject* object);
    void NavigateTo(CDumbObject* object, bool notify);
    void SelectRow(const QString& rowName, bool makeCurrent, bool notify);
    void SetSelectPath(const QString& path, qint32 notifyControl);
    void SetSelectRowName(const QString& rowName, qint32 notifyControl);

    // Set by embedding code before the layout is built.
    void SetShowHeader(bool show) { m_showHeader = show; }
    void SetNavigateOnDoubleClick(bool navigate) { m_navigateOnDoubleClick = navigate; }
    void SetShowChildListHeader(bool show) { m_showChildListHeader = show; }

    CDumbObject* GetRootObject() const { return m_root; }
    CDumbObject* GetCurrentObject() const { return m_current; }
    CDumbObject* GetPickFolder() const { return m_pickFolder; }
    CDumbObject* GetTreeFolder() const { return m_treeFolder; }
    bool IsLayoutBuilt() const { return m_layoutBuilt; }
    CNavigationWidget* GetNavigationBar() const { return m_navigation; }
    CSmartChildListTable* GetChildList() const { return m_childList; }
    CSmartPropertyListTable* GetPropertySheet() const { return m_sheet; }
    CSmartPickListTable* GetPickList() const { return m_pickList; }
    CSmartListView* GetTree() const { return m_tree; }
    CActionListWidget* GetActionList() const { return m_actionList; }
    QLabel* GetTitleLabel() const { return m_title; }
    QLabel* GetDescriptionLabel() const { return m_description; }

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void ContainerDoubleClick(QTableWidgetItem* pI);

private:
    void SetUpWidget();
    void BuildLayout();
    void BuildPickLayout();
    void BuildBrowseLayout();
    // The object at the path, looked up from the current object.
    CDumbObject* ResolvePath(const QString& path) const;
    // The folder object a path property of the object names; null when empty or unresolved.
    CDumbObject* ResolveFolder(CDumbObject* object, qint32 key) const;
    void NotifyPath();
    void OnNavigateRequest(CCommonInterface* sender, CDataTransfer* packet);
    void OnNavigateUp();
    void OnLoadSettings(qint32 code, CDataTransfer* packet, CCommonInterface* sender);

    CDumbObject* m_root = nullptr;
    CDumbObject* m_current = nullptr;
    CDumbObject* m_pickFolder = nullptr;
    CDumbObject* m_treeFolder = nullptr;
    CNavigationWidget* m_navigation = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_description = nullptr;
    CSmartChildListTable* m_childList = nullptr;
    CSmartPropertyListTable* m_sheet = nullptr;
    CSmartPickListTable* m_pickList = nullptr;
    CSmartListView* m_tree = nullptr;
    CActionListWidget* m_actionList = nullptr;
    bool m_layoutBuilt = false;
    bool m_showHeader = true;
    bool m_navigateOnDoubleClick = true;
    bool m_showChildListHeader = true;
    int m_spacing = 5;
    int m_treeOption = -1;
};
