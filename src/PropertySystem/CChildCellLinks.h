#pragma once
// The notification links of a table's cells, held once per shown object instead of once per cell
// (see CCellObjectLink).  The table adds each new cell; a destroyed cell forgets itself, the
// shown object's destruction drops its cells, and Clear (or ReleaseCells while the rows are
// filled again) lets go of the cells before the table destroys them at once.  GUI thread only.

#include <QtCore/QHash>

class CCellObjectLink;
class CCommonInterface;
class CSmartTableItem;

class CChildCellLinks
{
public:
    CChildCellLinks() = default;
    ~CChildCellLinks();
    CChildCellLinks(const CChildCellLinks&) = delete;
    CChildCellLinks& operator=(const CChildCellLinks&) = delete;

    // Links the cell to its object (GetObject); a cell without object is left alone.
    void Add(CSmartTableItem* cell);
    // Drops the cell; the object's links go with its last cell.
    void Forget(CSmartTableItem* cell);
    // Drops every cell and every link.
    void Clear();
    // Drops every cell but keeps the links, for a table that fills its rows again: an object
    // shown again keeps its links, and DropUnused then drops those of the objects not shown.
    void ReleaseCells();
    void DropUnused();
    // How many objects are linked.
    int LinkedObjectCount() const { return int(m_links.size()); }

    // Called by a link whose object is being destroyed: the link is dropped (and deleted by the
    // caller once it has handed the notification on).
    void Detach(CCellObjectLink* link);

private:
    QHash<const CCommonInterface*, CCellObjectLink*> m_links;
};
