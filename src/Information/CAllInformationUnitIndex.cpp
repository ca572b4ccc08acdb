// The information collection's index of unit names: which unit a keyword names, found in one
// look-up instead of one per section.  Sections that are links, or other holders of units, are
// not indexed: they are searched as they are, in their places, so that a unit of an earlier link
// still wins.  Every answer of the index is checked against the tree before it is given.
//
// Any section or unit added, removed, renamed or moved makes the index out of date (a
// process-wide stamp counts such changes).  The look-ups that follow a change search the sections
// themselves, each through its own index of folded names, which the sections keep in step with
// their units; only once those searches have cost about what making the index costs (one step per
// section searched against one per unit indexed) is the index made again.  An analysis that
// refills its sections and then reads a few keywords never pays for an index it would not use,
// and a collection read many times over pays for its index once.

#include "Information/CAllInformation.h"

#include "SmartSystem/CLiveObjects.h"

#include <limits>

void CAllInformation::ForgetUnitIndexes()
{
    ++s_unitStructureStamp;
}

QString CAllInformation::FoldedUnitName(const QString& name)
{
    if (!name.contains(QLatin1Char('/')))
        return name.toCaseFolded();
    QString stored = name;
    stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return stored.toCaseFolded();
}

void CAllInformation::RebuildUnitIndex() const
{
    m_unitIndex.clear();
    m_unindexedSections.clear();
    const QList<CDumbObject*>& children = GetChildren();
    for (qint32 i = 0; i < children.size(); ++i) {
        auto* section = dynamic_cast<const CInfoSection*>(children[i]);
        if (!section || CLinkageSystem::ResolveLinkTarget(children[i]) != children[i]) {
            m_unindexedSections.append(i);
            continue;
        }
        for (CDumbObject* child : section->GetChildren()) {
            auto* unit = dynamic_cast<CInformationUnit*>(child);
            if (!unit)
                continue;
            // The first of the names that differ only in letter case, in the first section.
            const QString key = FoldedUnitName(unit->GetName());
            if (!m_unitIndex.contains(key))
                m_unitIndex.insert(key, IndexedUnit{unit, section, i});
        }
    }
    m_unitIndexStamp = s_unitStructureStamp;
    m_indexedChildCount = GetChildCount();
}

CInformationUnit* CAllInformation::FindUnitInUnindexed(const QString& name, qint32 limit) const
{
    for (const qint32 i : m_unindexedSections) {
        if (i >= limit)
            break;
        if (CInformationUnit* unit = CInfoSection::FindUnitIn(GetChildAt(i), name))
            return unit;
    }
    return nullptr;
}

bool CAllInformation::HasCurrentUnitIndex() const
{
    return m_unitIndexStamp == s_unitStructureStamp && m_indexedChildCount == GetChildCount();
}

CInformationUnit* CAllInformation::FindUnitInTree(const QString& name) const
{
    for (CDumbObject* child : GetChildren()) {
        if (CInformationUnit* unit = CInfoSection::FindUnitIn(child, name))
            return unit;
    }
    return nullptr;
}

CInformationUnit* CAllInformation::FindUnit(const QString& name) const
{
    if (!HasCurrentUnitIndex()) {
        if (m_searchStamp != s_unitStructureStamp || m_searchChildCount != GetChildCount()) {
            // A new change: the searches may cost as much as an index of the sections' units.
            m_searchStamp = s_unitStructureStamp;
            m_searchChildCount = GetChildCount();
            m_searchBudget = 0;
            for (CDumbObject* child : GetChildren()) {
                if (const CSmartObject* section = AsTree(child))
                    m_searchBudget += section->GetChildCount();
            }
        }
        if (m_searchBudget > 0) {
            m_searchBudget -= qMax<qint64>(1, GetChildCount());
            return FindUnitInTree(name);
        }
        RebuildUnitIndex();
    }
    const auto it = m_unitIndex.constFind(FoldedUnitName(name));
    if (it == m_unitIndex.constEnd())
        return FindUnitInUnindexed(name, std::numeric_limits<qint32>::max());
    const IndexedUnit& found = it.value();
    // A unit that left its section without the index hearing of it: search the tree itself.
    if (!IsLiveObject(found.unit) || found.unit->GetParent() != found.section || GetChildAt(found.sectionIndex) != found.section)
        return FindUnitInTree(name);
    if (CInformationUnit* earlier = FindUnitInUnindexed(name, found.sectionIndex))
        return earlier;
    return found.unit;
}

void CAllInformation::OnChildAdded(CDumbObject* child)
{
    ForgetUnitIndexes();
    CSmartObject::OnChildAdded(child);
}

void CAllInformation::OnChildRemoved(CDumbObject* child)
{
    ForgetUnitIndexes();
    CSmartObject::OnChildRemoved(child);
}

void CAllInformation::MoveChild(CDumbObject* a, CDumbObject* b, bool notify, bool refresh)
{
    ForgetUnitIndexes();
    CSmartObject::MoveChild(a, b, notify, refresh);
}

void CAllInformation::NotifyChildrenChanged()
{
    ForgetUnitIndexes();
    CSmartObject::NotifyChildrenChanged();
}
