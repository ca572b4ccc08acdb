#pragma once
// The properties dialog of one object: a property sheet on the object, OK, Cancel, Reset,
// Open..., Save..., Help... and one button per command property of the object.  The sheet edits
// the object itself; the dialog keeps a working copy of the values only so that Cancel can put
// them back.  The object opens it through the editor factory (entered from this file's source)
// and reaches it as CEditProperties.

#include "SmartSystem/CObjectEditors.h"

#include "PropertySystem/CPropertyDialogFrame.h"

class CDataTransfer;
class CDumbObject;
class CSmartPropertyListTable;
class QLabel;
class QPushButton;

class CEditPropertiesDialog : public CPropertyDialogFrame, public CEditProperties
{
    Q_OBJECT

public:
    // The class notification of the command buttons ("Command" holds the script text).
    static const qint64 kCommandNotification;
    // Sent from the object when an edit ends: 4096 accepted, 8193 cancelled.
    static const qint64 kEditFinishedNotification;
    static constexpr qint32 kAcceptedCode = 4096;
    static constexpr qint32 kCancelledCode = 8193;

    CEditPropertiesDialog();
    CEditPropertiesDialog(CDumbObject* object, bool modal, QWidget* parent);
    ~CEditPropertiesDialog() override;

    // The configuration, set by the object between construction and Execute.
    void SetShowCancel(bool show) { m_showCancel = show; }
    void SetTitle(const QString& title) override;

    int Execute() override;
    // Builds the sheet, the buttons and the description label (Execute does it before the run).
    void CreateLayout();

    CDumbObject* GetEditedObject() const { return m_object; }
    CSmartPropertyListTable* GetSheet() const { return m_sheet; }
    QLabel* GetDescriptionLabel() const { return m_description; }
    // The key of the remembered geometry: "Geometry/EditProperties_" + the object's class.
    QString GeometryKey() const;

    // UserName, or Name when UserName is empty or the text "UserName".
    static QString DisplayNameOf(CDumbObject* object);
    // Hands the value being edited in the sheet's current Value cell to its object.
    static void CommitCurrentCell(CSmartPropertyListTable* sheet);

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    QString GetName() const override;

signals:
    void CloseEditPropertiesDetected();

public slots:
    void OnOK() override;
    void OnCancel();
    void OnReset();
    void OnOpen();
    void OnSave();
    void OnHelp();
    void UpdateCellInProcessOfEditing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool HasEditedObject() const override { return m_object != nullptr; }

private:
    void AddCommandButtons(class QVBoxLayout* column);
    QPushButton* AddButton(class QVBoxLayout* column, const QString& caption, const QString& tip,
                           void (CEditPropertiesDialog::*slot)());
    // OK's steps after the done check; false when the object refused the edits.
    bool Accept();
    void FinishEditing(bool accepted);

    bool m_modal = true;
    CDumbObject* m_object = nullptr;
    CSmartPropertyListTable* m_sheet = nullptr;
    CDumbObject* m_workingCopy = nullptr;
    QLabel* m_description = nullptr;
};
