#include "PropertySystem/CCellObjectLink.h"

#include "PropertySystem/CChildCellLinks.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CPropertyManager.h"

#include <algorithm>

namespace {

constexpr qint64 kCellLinks[] = {OBJECT_DESTROYED, CPropertyManager::PROPERTY_CHANGED,
                                 CPropertyManager::PROPERTY_STATE_CHANGED,
                                 CPropertyManager::PROPERTY_VISIBILITY_CHANGED};

}  // namespace

CCellObjectLink::CCellObjectLink(CChildCellLinks* holder, CCommonInterface* object) : m_holder(holder), m_object(object)
{
    for (const qint64 link : kCellLinks)
        CIRegisterNotify(object, link, kAliasSameAsId, kDefaultPriority);
}

CCellObjectLink::~CCellObjectLink()
{
    if (m_alive)
        *m_alive = false;
    ReleaseCells();
}

QString CCellObjectLink::GetName() const
{
    return QStringLiteral("Cell link");
}

void CCellObjectLink::Add(CSmartTableItem* cell)
{
    m_cells.push_back(cell);
    cell->SetCellLinks(m_holder);
}

bool CCellObjectLink::Remove(CSmartTableItem* cell)
{
    const auto at = std::find(m_cells.begin(), m_cells.end(), cell);
    if (at == m_cells.end())
        return false;
    m_cells.erase(at);
    return true;
}

void CCellObjectLink::ReleaseCells()
{
    for (CSmartTableItem* cell : m_cells)
        cell->SetCellLinks(nullptr);
    m_cells.clear();
}

bool CCellObjectLink::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (sender != m_object)
        return CCommonInterface::OnNotify(sender, id, code, packet);
    if (id == OBJECT_DESTROYED) {
        // The object goes: its cells let go of it, and this link goes too.
        const std::vector<CSmartTableItem*> cells = std::move(m_cells);
        m_cells.clear();
        if (m_holder)
            m_holder->Detach(this);
        for (CSmartTableItem* cell : cells) {
            cell->SetCellLinks(nullptr);
            cell->OnNotify(sender, id, code, packet);
        }
        delete this;
        return true;
    }
    bool alive = true;
    bool* const outer = m_alive;
    m_alive = &alive;
    // A handler may destroy cells (and, through a rebuild, this link): walk the live list by
    // position and stop when the link is gone.
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        m_cells[i]->OnNotify(sender, id, code, packet);
        if (!alive) {
            if (outer)
                *outer = false;
            return true;
        }
    }
    m_alive = outer;
    return true;
}
