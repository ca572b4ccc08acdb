#pragma once
// The tabbed properties editor: one property sheet page for each child of the edited object whose
// SearchMode is on, and optionally a page for an extra object the edited object names.  A clone of
// the edited object with its children protects Cancel.  The object reaches it as
// CTabEditProperties through the editor factory.

#include "SmartSystem/CObjectEditors.h"

#include "PropertySystem/CPropertyDialogFrame.h"

class CDumbObject;
class CSmartObject;
class CSmartPropertyListTable;
class CTabWidget;
class QPushButton;

class CTabEditPropertiesDialog : public CPropertyDialogFrame, public CTabEditProperties
{
    Q_OBJECT

public:
    CTabEditPropertiesDialog();
    CTabEditPropertiesDialog(CSmartObject* object, bool modal, QWidget* parent);
    ~CTabEditPropertiesDialog() override;

    int Run(bool offerCancel) override;
    // Builds the pages and the button row (Run does it before the run).
    void CreateLayout();

    CTabWidget* GetTabs() const { return m_tabs; }
    // The sheet of the page at index; null when there is none.
    CSmartPropertyListTable* SheetAt(int index) const;
    QPushButton* GetCancelButton() const { return m_cancel; }
    QPushButton* GetDefaultButton() const { return m_default; }
    bool HasClone() const { return m_clone != nullptr; }
    QString GeometryKey() const;

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    QString GetName() const override;

signals:
    void CloseTabEditPropertiesDetected();

public slots:
    void OnOK() override;
    void OnCancel();
    void OnReset();
    void OnHelp();
    void OnCurrentChanged(int tabIndex);

protected:
    bool HasEditedObject() const override { return m_object != nullptr; }

private:
    void AddPage(CDumbObject* object);
    // Commits the sheet of the page at index and tells its object.
    void CommitPage(int index);
    void FinishEditing(bool accepted);

    bool m_modal = true;
    CSmartObject* m_object = nullptr;
    CDumbObject* m_clone = nullptr;
    bool m_extraLinked = false;
    bool m_laidOut = false;
    CTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_default = nullptr;
};
