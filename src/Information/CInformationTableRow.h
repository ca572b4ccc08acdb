#pragma once
// One row of an information table.  A row does not manage its cells itself: once it sits in a
// table that knows its headers, it mirrors the header collection, so that it always holds one
// CInformationTableColumn per header, at the header's position and with its name, and renames
// its cells when a header is inserted or deleted.

#include "SmartSystem/CSmartObject.h"

class CAllInformationTableHeaders;
class CInformationTableColumn;

class CInformationTableRow : public CSmartObject
{
    ZV_CLASS(CInformationTableRow)

public:
    CInformationTableRow();
    explicit CInformationTableRow(const QString& name);

    CInformationTableColumn* GetCell(qint32 column) const;

    // A new, unnamed and unattached cell.
    CDumbObject* CreateChild() override;
    void CreateAllCommunications() override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpRow();
    // Gives every cell the name of the header at its position, from the last cell to the first
    // (after an insertion) or from the first to the last (after a deletion), so that no rename
    // meets a name still in use.
    void RenameCells(const CAllInformationTableHeaders* headers, bool fromLast);
};
