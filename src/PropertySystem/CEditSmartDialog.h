#pragma once
// The children editor of any object: the child list of the edited object in the middle, the item
// buttons (Edit, Properties, Replace, New, Duplicate, Delete, Up, Down) in a group box titled with
// the selected child, up to two source panels on the left (a pick list of a pick source's
// children and a tree of a tree folder) from which objects are copied into the list, and a column
// of dialog buttons on the right.  A bit mask decides which buttons exist.  With the Cancel bit a
// clone of the object is taken at the run, so that Cancel can put every change back; without it
// every change is final at once and closing the window counts as OK.
//
// The object opens it through the editor factory (entered from this file's source) and reaches
// it as CEditSmart; other code builds it for a list object of its own and reads the result after
// the run.  GUI thread only.

#include "SmartSystem/CObjectEditors.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class CDataTransfer;
class CDumbObject;
class CSmartChildListTable;
class CSmartListView;
class CSmartObject;
class CSmartPickListTable;
class CSplitter;
class QBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidgetItem;
class QTreeWidgetItem;
class QVBoxLayout;

class CEditSmartDialog : public QDialog, public CEditSmart
{
    Q_OBJECT

public:
    // The buttons of the mask, by bit.
    enum ButtonBit : quint32 {
        kAddButton = 1,
        kEditButton = 2,
        kReplaceButton = 4,
        kOpenSaveButtons = 8,
        kUpDownButtons = 16,
        kNewButton = 32,
        kDeleteAllButton = 64,
        kHelpButton = 128,
        kCancelButton = 256,
        kPropertiesButton = 512,
        kDeleteButton = 1024,
        kInsertButton = 2048,
        kDeleteSomeBit = 4096,
        kItemPropertiesButton = 8192,
        kDuplicateButton = 16384,
    };
    // The mask a new dialog starts with: Edit, Help and the container's Properties.
    static constexpr quint32 kInitialButtons = kEditButton | kHelpButton | kPropertiesButton;
    static constexpr Qt::WindowFlags kWindowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;

    // A command button was clicked ("Command" holds the script text).
    static const qint64 kCommandNotification;
    // An editor of an object ended: kAcceptedCode after OK, kCancelledCode after Cancel.
    static const qint64 kEditFinishedNotification;
    static constexpr qint32 kAcceptedCode = 4096;
    static constexpr qint32 kCancelledCode = 4097;

    // Where the run reads the keys held at its start (the keyboard by default; tests script it).
    // Answers the previous reader; null restores the keyboard.
    using ModifierReader = Qt::KeyboardModifiers (*)();
    static ModifierReader SetModifierReader(ModifierReader reader);

    // The open dialog whose editor part (CEditSmart) is at the address a packet carries; null
    // when no such dialog lives (the address was stale or never one), so it is never followed.
    static CEditSmartDialog* FindOpenDialog(qulonglong editorAddress);

    // The class factory's dialog: no edited object, never run.
    CEditSmartDialog();
    CEditSmartDialog(CSmartObject* object, bool modal, QWidget* parent);
    ~CEditSmartDialog() override;

    // Runs the dialog: modal, 1 when accepted and 0 otherwise; modeless, -1 and it stays open.
    int Run() override;
    int Execute();
    // Builds the panels and buttons once (Execute does it before the run).
    void CreateLayout();
    void UpdateButtons();

    // --- Set before the run -----------------------------------------------------------------
    void SetPickTable(CSmartObject* source);
    void SetTreeFolder(CSmartObject* folder) { m_treeFolder = folder; }
    void SetTreeSelection(CDumbObject* object) { m_treeSelection = object; }
    void SetTreeDepth(int depth) { m_treeDepth = depth; }
    void SetSourceCaption(const QString& caption) { m_sourceCaption = caption; }
    void SetSuppressButtonUpdates(bool suppress) { m_suppressUpdates = suppress; }
    void SetDescriptionEditable(bool editable) { m_descriptionEditable = editable; }
    void SetDoubleClickEdits(bool edits) { m_doubleClickEdits = edits; }
    // Extra widgets placed when the layout is built: left and right of the splitter, below
    // everything, and below the tree list.  The dialog takes them into its layout.
    void SetLeftWidget(QWidget* widget) { m_leftWidget = widget; }
    void SetRightWidget(QWidget* widget) { m_rightWidget = widget; }
    void SetBottomWidget(QWidget* widget) { m_bottomWidget = widget; }
    void SetUnderTreeWidget(QWidget* widget) { m_underTreeWidget = widget; }
    // Shows only the tree objects whose property equals the value; nothing without a tree list.
    void SetTreeFilter(qint32 propertyId, const QVariant& value);
    void RebuildTreeList();

    // --- State ------------------------------------------------------------------------------
    CSmartObject* GetEditedObject() const { return m_object; }
    CSmartChildListTable* GetChildTable() const { return m_table; }
    CSmartPickListTable* GetPickTable() const { return m_pickTable; }
    CSmartListView* GetTreeList() const { return m_treeList; }
    CSmartObject* GetPickSource() const { return m_pickSource; }
    CSmartObject* GetTreeFolder() const { return m_treeFolder; }
    QLabel* GetItemCountLabel() const { return m_itemCount; }
    QLabel* GetPromptLabel() const { return m_prompt; }
    QGroupBox* GetItemGroup() const { return m_group; }
    bool IsClosing() const { return m_closing; }
    bool IsOverride() const { return m_override; }
    bool HasWorkingCopy() const { return m_workingCopy != nullptr; }
    bool IsGeometryChanged() const { return m_geometryChanged; }
    // The key of the remembered geometry: "Geometry/EditSmart_" + the object's class.
    QString GeometryKey() const;
    // The page the Help button shows.
    QString BuildHelpPage() const;

    // Edits one child: its own editor (Edit of the object), this dialog hidden meanwhile.
    void EditChild(CDumbObject* child);
    // The prompt of the clicked cell's property in the prompt label.
    void ShowPropertyPrompt(CDataTransfer* packet);

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    QString GetName() const override;

public slots:
    void OnAdd();
    void OnInsert();
    void OnDeleteItem();
    CDumbObject* OnNew();
    void OnEdit();
    void OnEditItemProperties();
    void OnEditProperties();
    void OnReplace();
    void OnOpen();
    void OnSave();
    void OnUp();
    void OnDown();
    void OnDeleteAll();
    void OnHelp();
    void OnOK();
    void OnCancel();
    void OnDuplicate();
    void ContainerDoubleClick(QTableWidgetItem* pI);
    void OnRowHeaderDoubleClick(int row);
    void ContainerClick(QTableWidgetItem* pI);
    void PickContainerClick(QTableWidgetItem* pI);
    void PickContainerDoubleClick(QTableWidgetItem* pI);
    void TreeContainerClick(QTreeWidgetItem* pI);
    void TreeContainerDoubleClick(QTreeWidgetItem* pI);
    CDumbObject* UpdateCellInProcessOfEditing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool Has(quint32 bit) const { return (GetButtonStates() & bit) != 0; }
    QPushButton* MakeButton(QWidget* parent, const QString& text, const QString& tip, void (CEditSmartDialog::*slot)());
    QWidget* CreateSourcePanel(QWidget* parent);
    QWidget* CreateMainPanel(QWidget* parent);
    QWidget* CreateButtonColumn(QWidget* parent);
    void AddCommandButtons(QVBoxLayout* column, QWidget* parent);
    // The object of the current cell's row; null without a current cell.
    CDumbObject* CurrentRowObject() const;
    int RowOf(const CDumbObject* object) const;
    bool HasItemButtons() const;
    void AddSelected(int mode);
    // After an editor of a child ran: refresh its row, or register for the end of a modeless one.
    void AfterChildEditor(CDumbObject* child, int result);
    // A new child that the parent refused, or whose properties dialog was not accepted, is
    // deleted again; false then.
    bool KeepNewChild(CDumbObject* child);
    void AppendRow(CDumbObject* child);
    void ShowAgain();
    void FinishEditing(bool accepted);

    static ModifierReader s_readModifiers;

    bool m_modal = true;
    bool m_closing = false;
    bool m_laidOut = false;
    CSmartObject* m_object = nullptr;
    CDumbObject* m_workingCopy = nullptr;
    CSmartChildListTable* m_table = nullptr;
    CSmartObject* m_pickSource = nullptr;
    CSmartPickListTable* m_pickTable = nullptr;
    CSmartObject* m_treeFolder = nullptr;
    CSmartListView* m_treeList = nullptr;
    CDumbObject* m_treeSelection = nullptr;
    int m_treeDepth = -1;
    QString m_sourceCaption;
    QLabel* m_prompt = nullptr;
    QLabel* m_itemCount = nullptr;
    QGroupBox* m_group = nullptr;
    QLineEdit* m_descriptionEdit = nullptr;
    CSplitter* m_splitter = nullptr;

    bool m_suppressUpdates = false;
    bool m_descriptionEditable = false;
    bool m_doubleClickEdits = true;
    bool m_geometryChanged = false;
    bool m_override = false;

    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_itemProperties = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_properties = nullptr;
    QPushButton* m_deleteAll = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_duplicate = nullptr;

    QPointer<QWidget> m_leftWidget;
    QPointer<QWidget> m_rightWidget;
    QPointer<QWidget> m_bottomWidget;
    QPointer<QWidget> m_underTreeWidget;
};
