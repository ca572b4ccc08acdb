#pragma once
// The one-line field in which a text with information keywords is edited.  Its context menu is
// replaced by a chooser of information units: the chosen unit becomes the keyword "[" + Name +
// "]", which replaces the field's text, or, in append mode, every chosen unit's keyword is
// appended to it.  The chooser is the children editor of a temporary list "SelectedInfos" under
// the edited object, with the information sections as the tree to pick units from.

#include <QtWidgets/QLineEdit>

class CAllInformation;
class CSmartObject;

class CInfoLineEdit : public QLineEdit
{
public:
    explicit CInfoLineEdit(QWidget* parent = nullptr);

    void SetInformation(CAllInformation* information) { m_information = information; }
    CAllInformation* GetInformation() const { return m_information; }
    void SetEditedObject(CSmartObject* object) { m_editedObject = object; }
    CSmartObject* GetEditedObject() const { return m_editedObject; }
    void SetReplace(bool replace) { m_replace = replace; }
    bool IsReplace() const { return m_replace; }
    bool IsChoosing() const { return m_choosing; }

    // Takes the keywords of the chosen units (in list order) into the field.
    void TakeChosenUnits(const QStringList& names);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CAllInformation* m_information = nullptr;
    CSmartObject* m_editedObject = nullptr;
    bool m_choosing = false;
    bool m_replace = true;
};
