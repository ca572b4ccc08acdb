#pragma once
// The properties dialog of an object that has an animator (a widget the object keeps that shows
// it live): the object's property sheet on the left of a splitter, the animator borrowed into the
// right pane.  The animator listens to the object's property changes while it is borrowed, so
// every edit shows in it at once.  A working copy of the values protects Cancel.  The size and
// place of the window are not remembered.
//
// The animator stays the object's: the dialog gives it back (out of its pane, without parent, no
// longer listening) when it finishes, when the object goes away and when the dialog is deleted,
// so it is never deleted with the dialog.  The object opens the dialog through the editor factory
// (entered from this file's source) and reaches it as CAnimateEditProperties.  GUI thread only.

#include "SmartSystem/CObjectEditors.h"

#include "PropertySystem/CPropertyDialogFrame.h"

#include <QtCore/QPointer>

class CDataTransfer;
class CDumbObject;
class CSmartPropertyListTable;
class CSplitter;
class QLabel;
class QPushButton;
class QVBoxLayout;

class CAnimateEditPropertiesDialog : public CPropertyDialogFrame, public CAnimateEditProperties
{
    Q_OBJECT

public:
    CAnimateEditPropertiesDialog();
    CAnimateEditPropertiesDialog(CDumbObject* object, bool modal, QWidget* parent);
    ~CAnimateEditPropertiesDialog() override;

    void SetShowCancel(bool show) { m_showCancel = show; }
    void SetShowReset(bool show) { m_showReset = show; }

    int Execute() override;
    // Builds the panes and the buttons (Execute does it before the run).
    void CreateLayout();

    CDumbObject* GetEditedObject() const { return m_object; }
    CSmartPropertyListTable* GetSheet() const { return m_sheet; }
    QWidget* GetRightPane() const { return m_rightPane; }
    QLabel* GetDescriptionLabel() const { return m_description; }
    // The animator while the dialog borrows it; null otherwise.
    QWidget* GetBorrowedAnimator() const { return m_animator; }
    // The help page: the help folder, "p_", the object's help base name and ".htm".
    QString HelpPagePath() const;

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    QString GetName() const override;

signals:
    void CloseEditPropertiesDetected();

public slots:
    void OnHelp();
    void OnOK() override;
    void OnCancel();
    void OnReset();
    void UpdateCellInProcessOfEditing();

protected:
    bool HasEditedObject() const override { return m_object != nullptr; }

private:
    void BorrowAnimator();
    // Takes the animator out of the right pane and gives it back to the object.
    void ReturnAnimator();
    void FinishEditing();

    bool m_modal = true;
    bool m_laidOut = false;
    CDumbObject* m_object = nullptr;
    CSmartPropertyListTable* m_sheet = nullptr;
    QVBoxLayout* m_rightLayout = nullptr;
    QWidget* m_rightPane = nullptr;
    CDumbObject* m_workingCopy = nullptr;
    QLabel* m_description = nullptr;
    CSplitter* m_splitter = nullptr;
    bool m_showReset = true;
    QPointer<QWidget> m_animator;
    CCommonInterface* m_animatorPart = nullptr;
};
