#pragma once
// Stand-ins for the editor dialogs of an object's children, entered in the editor factory for the
// lifetime of a guard.  Each records what it was given in g_editorLog; its run goes through the
// prompt service (RunEditorDialog), so a test answers it with a scripted dialog result.

#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/RunEditorDialog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class CSmartObject;

// What the stand-in editors were given, across all of them.
struct EditorLog
{
    int made = 0;
    int accepted = 0;  // OnOK calls
    bool modal = false;
    bool offerCancel = false;
    QWidget* parent = nullptr;
    CSmartObject* object = nullptr;
    // The object of the last properties dialog (which edits any object, not only tree objects).
    CDumbObject* edited = nullptr;
    QPointer<QDialog> last;

    void Reset() { *this = EditorLog(); }
};
inline EditorLog g_editorLog;

template <class Interface>
class CStandInEditor : public QDialog, public Interface
{
public:
    CStandInEditor(CSmartObject* object, bool modal, QWidget* parent) : QDialog(parent), m_modal(modal)
    {
        ++g_editorLog.made;
        g_editorLog.modal = modal;
        g_editorLog.parent = parent;
        g_editorLog.object = object;
        g_editorLog.last = this;
    }
    void OnOK()
    {
        ++g_editorLog.accepted;
        accept();
    }

protected:
    int RunDialog() { return RunEditorDialog(this, m_modal); }

private:
    bool m_modal;
};

// The tabbed and the tree properties editors alike.
template <class Interface>
class CStandInPropertiesEditor : public CStandInEditor<Interface>
{
public:
    using CStandInEditor<Interface>::CStandInEditor;
    int Run(bool offerCancel) override
    {
        g_editorLog.offerCancel = offerCancel;
        return this->RunDialog();
    }
    void OnOK() override { CStandInEditor<Interface>::OnOK(); }
};
using CStandInTabEditor = CStandInPropertiesEditor<CTabEditProperties>;
using CStandInTreeEditor = CStandInPropertiesEditor<CTreeEditProperties>;

class CStandInChildrenEditor : public CStandInEditor<CEditSmart>
{
public:
    using CStandInEditor::CStandInEditor;
    // Like the children editor of the widget layer, the run shows the title the object gave.
    int Run() override
    {
        if (!GetTitle().isEmpty())
            setWindowTitle(GetTitle());
        return RunDialog();
    }
};

// The properties dialog of one object.
class CStandInPropertiesDialog : public QDialog, public CEditProperties
{
public:
    CStandInPropertiesDialog(CDumbObject* object, bool modal, QWidget* parent) : QDialog(parent), m_modal(modal)
    {
        ++g_editorLog.made;
        g_editorLog.modal = modal;
        g_editorLog.parent = parent;
        g_editorLog.edited = object;
        g_editorLog.last = this;
    }
    int Execute() override { return RunEditorDialog(this, m_modal); }
    void OnOK() override
    {
        ++g_editorLog.accepted;
        accept();
    }

private:
    bool m_modal;
};

inline CEditProperties* MakeStandInPropertiesDialog(CDumbObject* object, bool modal, QWidget* parent)
{
    return new CStandInPropertiesDialog(object, modal, parent);
}

template <class Editor, class Interface>
Interface* Make(CSmartObject* object, bool modal, QWidget* parent)
{
    return new Editor(object, modal, parent);
}

template <class Editor, class Interface>
Interface* MakeStandInEditor(CSmartObject* object, bool modal, QWidget* parent)
{
    return new Editor(object, modal, parent);
}

// Enters the stand-ins (and clears the log) for its lifetime; afterwards the previous creators
// return and the closed stand-ins are deleted.
class CStandInEditorsGuard
{
public:
    CStandInEditorsGuard()
        : m_tab(CObjectEditorFactory::SetTabEditorCreator(&MakeStandInEditor<CStandInTabEditor, CTabEditProperties>)),
          m_tree(CObjectEditorFactory::SetTreeEditorCreator(&MakeStandInEditor<CStandInTreeEditor, CTreeEditProperties>)),
          m_children(CObjectEditorFactory::SetChildrenEditorCreator(&MakeStandInEditor<CStandInChildrenEditor, CEditSmart>))
    {
        g_editorLog.Reset();
    }
    ~CStandInEditorsGuard()
    {
        CObjectEditorFactory::SetTabEditorCreator(m_tab);
        CObjectEditorFactory::SetTreeEditorCreator(m_tree);
        CObjectEditorFactory::SetChildrenEditorCreator(m_children);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CStandInEditorsGuard(const CStandInEditorsGuard&) = delete;
    CStandInEditorsGuard& operator=(const CStandInEditorsGuard&) = delete;

private:
    CObjectEditorFactory::Creator<CTabEditProperties> m_tab;
    CObjectEditorFactory::Creator<CTreeEditProperties> m_tree;
    CObjectEditorFactory::Creator<CEditSmart> m_children;
};
