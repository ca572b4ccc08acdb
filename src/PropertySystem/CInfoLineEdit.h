#pragma once
// The one-line field in which a text with information keywords is edited.  Its context menu is
// replaced by a chooser of information units, whose choice becomes keywords ("[" + Name + "]"):
// - for a cell of a canvas information table (table mode) the chosen units go into the edited
//   cell and the cells below it in the same column, one each, as far as the table reaches;
// - in replace mode (the default) the first chosen unit's keyword replaces the field's text;
// - in append mode (labels) every chosen unit's keyword is appended to it.
// The chooser is the children editor of a temporary list "SelectedInfos" under the edited object,
// with the information sections as the tree to pick units from; the list is gone once the
// chooser closes.

#include <QtWidgets/QLineEdit>

class CAllInformation;
class CSmartObject;

class CInfoLineEdit : public QLineEdit
{
public:
    // The buttons of the chooser in table mode (Add, Replace, Up/Down, Delete All, Delete,
    // Insert) and otherwise (Add, Replace, Delete All, Delete).
    static constexpr quint32 kTableChooserButtons = 0xC55;
    static constexpr quint32 kChooserButtons = 0x445;

    explicit CInfoLineEdit(QWidget* parent = nullptr);

    void SetInformation(CAllInformation* information) { m_information = information; }
    CAllInformation* GetInformation() const { return m_information; }
    void SetEditedObject(CSmartObject* object) { m_editedObject = object; }
    CSmartObject* GetEditedObject() const { return m_editedObject; }
    void SetReplace(bool replace) { m_replace = replace; }
    bool IsReplace() const { return m_replace; }
    // Table mode, for the cell at the row and column of a canvas table.
    void SetTableCell(int row, int column);
    bool IsTableMode() const { return m_tableMode; }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    bool IsChoosing() const { return m_choosing; }

    // The explanation the chooser shows in the field's mode.
    QString ChooserExplanation() const;
    // Takes the keywords of the chosen units (in list order) into the field, and in table mode
    // into the cells below the edited one.
    void TakeChosenUnits(const QStringList& names);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FillTableCells(const QStringList& names);

    CAllInformation* m_information = nullptr;
    CSmartObject* m_editedObject = nullptr;
    bool m_tableMode = false;
    bool m_choosing = false;
    int m_row = 0;
    int m_column = 0;
    bool m_replace = true;
};
