#pragma once
// The notification links of all the cells of one table that show one object.
//
// Every cell follows its object's destruction and the changes of its property's value, state and
// visibility.  Instead of four two-way links per cell, the cells of one object in one table share
// this partner: it links the object once and hands each notification to its cells in the order
// they were added.  CChildCellLinks keeps one per object; a cell forgets itself when it is
// destroyed.  GUI thread only.

#include "SmartSystem/CCommonInterface.h"

#include <vector>

class CChildCellLinks;
class CSmartTableItem;

class CCellObjectLink : public CCommonInterface
{
public:
    CCellObjectLink(CChildCellLinks* holder, CCommonInterface* object);
    ~CCellObjectLink() override;

    void Add(CSmartTableItem* cell);
    // Drops the cell; false when it is not one of this link's.
    bool Remove(CSmartTableItem* cell);
    // Lets go of every cell.
    void ReleaseCells();
    bool IsEmpty() const { return m_cells.empty(); }
    CCommonInterface* GetLinkedObject() const { return m_object; }
    // The table's holder of the links this one belongs to.
    CChildCellLinks* GetHolder() const { return m_holder; }

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    QString GetName() const override;

private:
    CChildCellLinks* m_holder;
    CCommonInterface* m_object;
    std::vector<CSmartTableItem*> m_cells;
    // Set while a notification is handed on: a cell's handler may rebuild the table and so
    // destroy this link.
    bool* m_alive = nullptr;
};
