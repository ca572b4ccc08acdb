#pragma once
// The tree properties editor: the object list view of the edited object and its descendants on
// the left, the property sheet of the object selected there on the right.  A clone of the edited
// object with its children protects Cancel; the selected object can be deleted, all deletable
// children too, and a report of the selected object and its links shown.  The object reaches it
// as CTreeEditProperties through the editor factory.

#include "SmartSystem/CObjectEditors.h"

#include "PropertySystem/CPropertyDialogFrame.h"

class CDumbObject;
class CSmartListView;
class CSmartObject;
class CSmartPropertyListTable;
class CSplitter;
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class QVBoxLayout;

class CTreeEditPropertiesDialog : public CPropertyDialogFrame, public CTreeEditProperties
{
    Q_OBJECT

public:
    CTreeEditPropertiesDialog();
    CTreeEditPropertiesDialog(CSmartObject* object, bool modal, QWidget* parent);
    ~CTreeEditPropertiesDialog() override;

    int Run(bool offerCancel) override;
    void SetTitle(const QString& title) override;
    // Builds the panes and the buttons (Run does it before the run).
    void CreateLayout();

    CSmartListView* GetTree() const { return m_tree; }
    CSmartPropertyListTable* GetSheet() const { return m_sheet; }
    QLabel* GetDescriptionLabel() const { return m_description; }
    // The object the sheet shows, the one selected in the tree.
    CDumbObject* GetSelectedObject() const;
    bool HasClone() const { return m_clone != nullptr; }
    int GetNotificationCount() const { return m_notificationCount; }
    QString GeometryKey() const;
    // The text of "Show All Information" for the object (empty for none).
    static QString AllInformationText(CDumbObject* object);

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    QString GetName() const override;

signals:
    void CloseTreeEditPropertiesDetected();

public slots:
    void OnOK() override;
    void OnCancel();
    void OnReset();
    void OnHelp();
    void OnDeleteItem();
    void OnDeleteAll();
    void OnShowAllInfo();
    void OnSelectionChange(QTreeWidgetItem* item, QTreeWidgetItem* pOldItem);

protected:
    bool HasEditedObject() const override { return m_object != nullptr; }

private:
    void SelectFirstObject();
    void FinishEditing(bool accepted);

    bool m_modal = true;
    bool m_laidOut = false;
    int m_notificationCount = 0;
    int m_viewLevel = -1;
    CSmartObject* m_object = nullptr;
    CDumbObject* m_clone = nullptr;
    CSmartListView* m_tree = nullptr;
    CSmartPropertyListTable* m_sheet = nullptr;
    QWidget* m_rightPane = nullptr;
    QLabel* m_description = nullptr;
    CSplitter* m_splitter = nullptr;
};
