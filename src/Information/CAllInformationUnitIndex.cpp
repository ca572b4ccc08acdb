// The information collection's index of unit names: which unit a keyword names, found in one
// look-up instead of one per section.  The index is made again on the first look-up after any
// section or unit was added, removed, renamed or moved (a process-wide stamp counts such
// changes), and every answer is checked against the tree before it is given.  Sections that are
// links, or other holders of units, are not indexed: they are searched as they are, in their
// places, so that a unit of an earlier link still wins.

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

CInformationUnit* CAllInformation::FindUnit(const QString& name) const
{
    if (m_unitIndexStamp != s_unitStructureStamp || m_indexedChildCount != GetChildCount())
        RebuildUnitIndex();
    const auto it = m_unitIndex.constFind(FoldedUnitName(name));
    if (it == m_unitIndex.constEnd())
        return FindUnitInUnindexed(name, std::numeric_limits<qint32>::max());
    const IndexedUnit& found = it.value();
    // A unit that left its section without the index hearing of it: search the tree itself.
    if (!IsLiveObject(found.unit) || found.unit->GetParent() != found.section || GetChildAt(found.sectionIndex) != found.section) {
        for (CDumbObject* child : GetChildren()) {
            if (CInformationUnit* unit = CInfoSection::FindUnitIn(child, name))
                return unit;
        }
        return nullptr;
    }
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
