#include "PropertySystem/CChildCellLinks.h"

#include "PropertySystem/CCellObjectLink.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CPropertyManager.h"

#include <utility>

CChildCellLinks::~CChildCellLinks()
{
    Clear();
}

void CChildCellLinks::Add(CSmartTableItem* cell)
{
    CCommonInterface* object = cell ? cell->GetObject() : nullptr;
    if (!object)
        return;
    CCellObjectLink*& link = m_links[object];
    if (!link)
        link = new CCellObjectLink(this, object);
    link->Add(cell);
}

void CChildCellLinks::Forget(CSmartTableItem* cell)
{
    if (!cell)
        return;
    cell->SetCellLinks(nullptr);
    CCellObjectLink* link = nullptr;
    if (const CCommonInterface* object = cell->GetObject()) {
        if (CCellObjectLink* own = m_links.value(object); own && own->Remove(cell))
            link = own;
    }
    if (!link) {
        // The cell's object was changed after it was linked: look for it under every object.
        for (CCellObjectLink* other : std::as_const(m_links)) {
            if (other->Remove(cell)) {
                link = other;
                break;
            }
        }
    }
    if (link && link->IsEmpty()) {
        m_links.remove(link->GetLinkedObject());
        delete link;
    }
}

void CChildCellLinks::Clear()
{
    const QHash<const CCommonInterface*, CCellObjectLink*> links = std::exchange(m_links, {});
    for (CCellObjectLink* link : links)
        delete link;
}

void CChildCellLinks::ReleaseCells()
{
    for (CCellObjectLink* link : std::as_const(m_links))
        link->ReleaseCells();
}

void CChildCellLinks::DropUnused()
{
    for (auto it = m_links.begin(); it != m_links.end();) {
        if (it.value()->IsEmpty()) {
            delete it.value();
            it = m_links.erase(it);
        } else {
            ++it;
        }
    }
}

void CChildCellLinks::Detach(CCellObjectLink* link)
{
    if (const auto it = m_links.find(link->GetLinkedObject()); it != m_links.end() && it.value() == link)
        m_links.erase(it);
}
