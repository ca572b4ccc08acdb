#pragma once
// The panel under an information editor's tree that narrows its list to one cell type's sections
// and to units of chosen kinds (percentages, counts, intensities).  It changes nothing in the
// information but the InFilter flags the editor's list honours; nothing is filtered until the user
// first changes the choice or a box.  The cell types are read once, when the panel is made.  The
// rules are InfoFilter's.  GUI thread only.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CDumbObject;
class CEditSmartDialog;
class CZV_CellTypeMap;
class QCheckBox;
class QComboBox;

class CZV_InfoFilterWidget : public QWidget
{
    Q_OBJECT

public:
    // Stores itself in the editor as the widget under its tree; none of the three is owned.
    CZV_InfoFilterWidget(CEditSmartDialog* editor, CDumbObject* treeFolder, CZV_CellTypeMap* model);

    void ApplyFilter();
    QComboBox* GetCellTypeCombo() const { return m_cellTypes; }
    QCheckBox* GetPercentsBox() const { return m_percents; }
    QCheckBox* GetCountsBox() const { return m_counts; }
    QCheckBox* GetIntensitiesBox() const { return m_intensities; }

public slots:
    void OnCheckboxStateChanged(int state);
    void OnCellTypeComboIndexChanged(int index);

private:
    QPointer<CEditSmartDialog> m_editor;
    CDumbObject* m_treeFolder = nullptr;
    CZV_CellTypeMap* m_model = nullptr;
    QComboBox* m_cellTypes = nullptr;
    QCheckBox* m_percents = nullptr;
    QCheckBox* m_counts = nullptr;
    QCheckBox* m_intensities = nullptr;
};
