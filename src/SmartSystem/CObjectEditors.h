#pragma once
// The editors of an object as the object model opens them: the children editor (CEditSmart), the
// tabbed properties editor (CTabEditProperties), the tree properties editor (CTreeEditProperties),
// the properties dialog of any object (CEditProperties) and its animated form
// (CAnimateEditProperties).
//
// The dialogs are widgets of the property editing user interface, and the object model must not
// depend on them: it knows these interfaces, and the widget layer enters one creator per editor
// kind (from a static initialiser in the dialog's own source file).  An editor kind without a
// creator cannot be opened.  An open editor is linked to its object under the kind's identifier
// (CSmartObject::CHILDREN_EDITOR, TAB_EDITOR, TREE_EDITOR, PROPERTY_EDITOR, ANIMATE_EDITOR).  Every editor is also a QObject (a
// dialog), so that closing it schedules its deletion.  GUI thread only.

#include "SmartSystem/CCommonInterface.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class CDumbObject;
class CSmartObject;
class QWidget;

class CEditSmart : public CCommonInterface
{
public:
    // The mask of the buttons shown (EditButtonStates of the object), given before the run.
    void SetButtonStates(quint32 mask) { m_buttonStates = mask; }
    quint32 GetButtonStates() const { return m_buttonStates; }
    // The caption of the button that opens the properties of the selected item; set before the
    // run.
    void SetPropertiesButtonCaption(const QString& caption) { m_propertiesCaption = caption; }
    QString GetPropertiesButtonCaption() const { return m_propertiesCaption; }
    // Whether the editor keeps its size and place for the edited object's kind between runs (the
    // default); set before the run.
    void SetRememberGeometry(bool remember) { m_rememberGeometry = remember; }
    bool IsRememberGeometry() const { return m_rememberGeometry; }
    // The window title, set before the run (empty: the editor's own).
    void SetTitle(const QString& title) { m_title = title; }
    QString GetTitle() const { return m_title; }
    // The object whose children the pick list offers, with the list's caption; null for none.
    void SetPickList(CSmartObject* source, const QString& caption)
    {
        m_pickSource = source;
        m_pickCaption = caption;
    }
    CSmartObject* GetPickListSource() const { return m_pickSource; }
    QString GetPickListCaption() const { return m_pickCaption; }
    // The message shown above the list (lines separated by line breaks).
    void SetMessage(const QString& message) { m_message = message; }
    QString GetMessage() const { return m_message; }
    // A side panel beside the list: a caption and one line per entry.
    void SetSidePanel(const QString& caption, const QStringList& lines)
    {
        m_sideCaption = caption;
        m_sideLines = lines;
    }
    QString GetSidePanelCaption() const { return m_sideCaption; }
    QStringList GetSidePanelLines() const { return m_sideLines; }
    // The object whose children the list shows; null (the default) lists the edited object's.
    void SetListObject(CSmartObject* object) { m_listObject = object; }
    CSmartObject* GetListObject() const { return m_listObject; }
    // A widget shown above the list; the dialog takes it into its layout (and so owns it) when it
    // builds itself.  Null for none.
    void SetHeaderWidget(QWidget* widget) { m_headerWidget = widget; }
    QWidget* GetHeaderWidget() const { return m_headerWidget; }
    // Whether a row with the listed object's UserName and its Description stands above the list.
    void SetShowHeaderRow(bool show) { m_showHeaderRow = show; }
    bool IsShowHeaderRow() const { return m_showHeaderRow; }
    // Runs the editor: a modal run answers its result code, a modeless one shows the editor and
    // answers -1.
    virtual int Run() = 0;

    // The add action on the edited object: asks it for a new child (CreateChild) and adds it; a
    // child that carries the deletion mark once added (its parent refused it in OnChildAdded) is
    // deleted again at once.  With keep, the added child goes only when keep answers true (keep
    // deletes a child it refuses).  Otherwise "New item added" is logged with the child's
    // UserName.  Answers the child kept, or null.
    static CDumbObject* AddNewChild(CSmartObject* object, const std::function<bool(CDumbObject*)>& keep = {});

private:
    quint32 m_buttonStates = 0;
    QString m_propertiesCaption = QStringLiteral("Properties...");
    QString m_title;
    CSmartObject* m_pickSource = nullptr;
    QString m_pickCaption;
    QString m_message;
    QString m_sideCaption;
    QStringList m_sideLines;
    CSmartObject* m_listObject = nullptr;
    QWidget* m_headerWidget = nullptr;
    bool m_showHeaderRow = false;
    bool m_rememberGeometry = true;
};

// What the tabbed and the tree properties editors share.
class CPropertiesEditor : public CCommonInterface
{
public:
    // Whether the editor offers Reset; set before the run.
    void SetShowReset(bool show) { m_showReset = show; }
    bool IsShowReset() const { return m_showReset; }
    // Runs the editor, with or without Cancel: a modal run answers 1 when accepted and 0
    // otherwise, a modeless one shows the editor and answers -1.
    virtual int Run(bool offerCancel) = 0;
    // The OK action: commits the edits and closes the editor.
    virtual void OnOK() = 0;

private:
    bool m_showReset = true;
};

class CTabEditProperties : public CPropertiesEditor
{
public:
    // An object given a page of its own (the edited object's SetupTabEditor names it), before
    // the children's pages or after them.  Null for none.
    void SetExtraObject(CDumbObject* object, bool first = true)
    {
        m_extraObject = object;
        m_extraFirst = first;
    }
    CDumbObject* GetExtraObject() const { return m_extraObject; }
    bool IsExtraObjectFirst() const { return m_extraFirst; }
    // Whether each tab shows its object's colour icon.
    void SetShowTabIcons(bool show) { m_showTabIcons = show; }
    bool IsShowTabIcons() const { return m_showTabIcons; }

protected:
    // The dialog forgets the extra object when it goes away.
    void ForgetExtraObject() { m_extraObject = nullptr; }

private:
    CDumbObject* m_extraObject = nullptr;
    bool m_extraFirst = true;
    bool m_showTabIcons = false;
};

class CTreeEditProperties : public CPropertiesEditor
{
public:
    // Whether the editor offers Delete; set before the run.
    void SetShowDelete(bool show) { m_showDelete = show; }
    bool IsShowDelete() const { return m_showDelete; }
    // The window title; a dialog shows it as its own.
    virtual void SetTitle(const QString& title) { m_title = title; }
    QString GetTitle() const { return m_title; }
    // Delete All, the report of all information, and the sheet beside the tree; set before the run.
    void SetShowDeleteAll(bool show) { m_showDeleteAll = show; }
    bool IsShowDeleteAll() const { return m_showDeleteAll; }
    void SetShowAllInfo(bool show) { m_showAllInfo = show; }
    bool IsShowAllInfo() const { return m_showAllInfo; }
    void SetSheetVisible(bool visible) { m_sheetVisible = visible; }
    bool IsSheetVisible() const { return m_sheetVisible; }
    // Every stored value is listed and nothing is selected at opening.
    void SetShowAllMode(bool on) { m_showAll = on; }
    bool IsShowAllMode() const { return m_showAll; }
    // Delete does not ask the object's UserDeletable.
    void SetDeleteRegardless(bool on) { m_deleteRegardless = on; }
    bool IsDeleteRegardless() const { return m_deleteRegardless; }

private:
    bool m_showDelete = false;
    bool m_showDeleteAll = false;
    bool m_showAllInfo = false;
    bool m_sheetVisible = true;
    bool m_showAll = false;
    bool m_deleteRegardless = false;
    QString m_title;
};

// The properties dialog of one object, and the animated form of it.  Both are made for an object,
// modal or modeless, and the object runs them once.
class CObjectPropertiesDialog : public CCommonInterface
{
public:
    // Runs the dialog: the dialog prepares the object for editing (PrepareForEdit) and keeps a
    // working copy of its values; a modal run answers 1 when accepted and 0 otherwise, a
    // modeless one shows the dialog and answers -1 at once.
    virtual int Execute() = 0;
    // The OK action: commits the cell being edited, validates, sends the refresh notification
    // (REFRESH) from the object and closes the dialog.  The object calls it on a dialog that is
    // still open before it opens another; the settings manager calls it to close the dialog with
    // its edits kept.
    virtual void OnOK() = 0;
};

class CEditProperties : public CObjectPropertiesDialog
{
public:
    // Whether the dialog offers Reset; the object may turn it off before the run (in its
    // PrepareEditProperties).
    void SetShowReset(bool show) { m_showReset = show; }
    bool IsShowReset() const { return m_showReset; }
    // Whether the dialog offers "Open..." and "Save..." of the object's stored values (a tree
    // object only); off unless the object turns them on before the run.
    void SetShowOpen(bool show) { m_showOpen = show; }
    void SetShowSave(bool show) { m_showSave = show; }
    bool IsShowOpen() const { return m_showOpen; }
    bool IsShowSave() const { return m_showSave; }
    // The window title in place of the dialog's own; the object may set it before the run.  A
    // dialog shows it as its own.
    virtual void SetTitle(const QString& title) { m_title = title; }
    QString GetTitle() const { return m_title; }

private:
    bool m_showReset = true;
    bool m_showOpen = false;
    bool m_showSave = false;
    QString m_title;
};

class CAnimateEditProperties : public CObjectPropertiesDialog
{
};

class CObjectEditorFactory
{
public:
    // Makes a new editor of the object, modal or modeless, with the parent widget.
    template <class Editor>
    using Creator = Editor* (*)(CSmartObject* object, bool modal, QWidget* parent);
    // The same for the dialogs that edit any object, not only a tree object.
    template <class Editor>
    using ObjectCreator = Editor* (*)(CDumbObject* object, bool modal, QWidget* parent);

    // Each enters the creator of one kind and returns the one it replaces (null when there was
    // none); a null creator removes the entry.
    static Creator<CEditSmart> SetChildrenEditorCreator(Creator<CEditSmart> creator);
    static Creator<CTabEditProperties> SetTabEditorCreator(Creator<CTabEditProperties> creator);
    static Creator<CTreeEditProperties> SetTreeEditorCreator(Creator<CTreeEditProperties> creator);
    static ObjectCreator<CEditProperties> SetPropertiesDialogCreator(ObjectCreator<CEditProperties> creator);
    static ObjectCreator<CAnimateEditProperties>
    SetAnimatePropertiesDialogCreator(ObjectCreator<CAnimateEditProperties> creator);

    // Whether a creator is entered for the properties dialog, resp. its animated form.
    static bool HasPropertiesDialogCreator();
    static bool HasAnimatePropertiesDialogCreator();

    // A new editor, or null when no creator is entered for the kind.
    static CEditSmart* CreateChildrenEditor(CSmartObject* object, bool modal, QWidget* parent);
    static CTabEditProperties* CreateTabEditor(CSmartObject* object, bool modal, QWidget* parent);
    static CTreeEditProperties* CreateTreeEditor(CSmartObject* object, bool modal, QWidget* parent);
    static CEditProperties* CreatePropertiesDialog(CDumbObject* object, bool modal, QWidget* parent);
    static CAnimateEditProperties* CreateAnimatePropertiesDialog(CDumbObject* object, bool modal, QWidget* parent);

    // The property sheet of one object: a widget that lists and edits its properties inside
    // another window (a tab, a panel).  Null when no creator is entered or for a null object.
    using SheetCreator = QWidget* (*)(CDumbObject* object, QWidget* parent);
    static SheetCreator SetPropertySheetCreator(SheetCreator creator);
    // Whether a creator is entered: a window that makes its sheets when they are first shown asks
    // this when it takes the object.
    static bool HasPropertySheetCreator();
    static QWidget* CreatePropertySheet(CDumbObject* object, QWidget* parent);
};
