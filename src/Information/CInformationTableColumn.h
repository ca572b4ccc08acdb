#pragma once
// One cell of an information table: its text (InfoText), which may quote information units as
// "[name]".  The keywords are replaced only when the cell is shown or exported, so the cell keeps
// the formula.  Cells are addressed by position (row index, column index), never by name; each
// carries the name of the header at its position.  A change of the text asks the table, through
// the refresh message, to refresh the views that show it.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CInformationTableColumn : public CSmartObject
{
    ZV_CLASS(CInformationTableColumn)
    Q_DECLARE_TR_FUNCTIONS(CInformationTableColumn)

public:
    static constexpr qint32 kInfoTextKey = zv::KeyIdOf("InfoText");

    CInformationTableColumn();

    // The row's index in the table; -1 outside a row.
    qint32 GetRowIndex() const;
    // The cell's index in its row; -1 without parent.
    qint32 GetColumnIndex() const;
    // The canvas table that answered the cell's request when it joined the tree; null outside
    // one, or once that table is gone or no longer holds the cell.
    CDumbObject* GetDragTable() const;

    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    // Kept as an address and looked up among the live objects: a table of thousands of cells
    // holds no link per cell.
    qulonglong m_dragTable = 0;
};
