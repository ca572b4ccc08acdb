#include "Information/CInformationUnitCache.h"

#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CPointer.h"

struct CInformationUnitCache::Section
{
    QString path;  // "/" read as "\"
    CPointer information;
    quint64 stamp = 0;  // 0: never looked up
    // Counts the look-ups of the section; a slot found under another count is looked up again.
    quint64 generation = 0;
    bool found = false;  // a child of the path was there
    qint32 index = -1;
    CPointer holder;
    QString holderName;
    // What the holder stands for, when it holds units (a CSmartObject); null otherwise.
    CPointer target;
    CSmartObject* tree = nullptr;
    // The holder is a link, or its object is no section: its units change without the stamp.
    bool watched = false;
    qint32 children = 0;
};

struct CInformationUnitCache::Slot
{
    QString name;
    std::size_t section = 0;
    quint64 generation = 0;
    bool found = false;
    // The unit found; followed only while the guard says it lives.
    CPointer unit;
    CInformationUnit* raw = nullptr;
};

CInformationUnitCache::CInformationUnitCache() = default;
CInformationUnitCache::~CInformationUnitCache() = default;

int CInformationUnitCache::Add(const QString& path, const QString& name)
{
    const QString sectionPath = CAllInformation::SectionPath(path);
    std::size_t section = 0;
    while (section < m_sections.size() && m_sections[section]->path != sectionPath)
        ++section;
    if (section == m_sections.size()) {
        m_sections.push_back(std::make_unique<Section>());
        m_sections.back()->path = sectionPath;
    }
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i]->section == section && m_slots[i]->name == name)
            return int(i);
    m_slots.push_back(std::make_unique<Slot>());
    m_slots.back()->name = name;
    m_slots.back()->section = section;
    return int(m_slots.size() - 1);
}

bool CInformationUnitCache::SectionHolds(CAllInformation* information, Section& section)
{
    if (section.stamp != CAllInformation::UnitStructureStamp() || section.information.Get() != information)
        return false;
    if (!section.found)
        return true;
    CLinkageSystem* holder = section.holder.Get();
    if (!holder || information->GetChildAt(section.index) != holder)
        return false;
    // An object that was found and has since been destroyed.
    if (section.tree && !section.target.Get())
        return false;
    if (!section.watched)
        return true;
    return CLinkageSystem::ResolveLinkTarget(holder) == section.target.Get() && holder->GetName() == section.holderName &&
           (!section.tree || section.tree->GetChildCount() == section.children);
}

void CInformationUnitCache::LookUpSection(CAllInformation* information, Section& section)
{
    section.information.Set(information);
    section.stamp = CAllInformation::UnitStructureStamp();
    ++section.generation;
    section.found = false;
    section.index = -1;
    section.holder.Set(nullptr);
    section.target.Set(nullptr);
    section.tree = nullptr;
    section.watched = false;
    section.children = 0;
    const QList<CDumbObject*>& children = information->GetChildren();
    for (qint32 i = 0; i < children.size(); ++i) {
        CDumbObject* child = children[i];
        if (child->GetName().compare(section.path, Qt::CaseInsensitive) != 0)
            continue;
        // The first child of the name decides, as the collection's own look-up does.
        section.found = true;
        section.index = i;
        section.holder.Set(child);
        section.holderName = child->GetName();
        CLinkageSystem* target = CLinkageSystem::ResolveLinkTarget(child);
        section.tree = dynamic_cast<CSmartObject*>(target);
        section.target.Set(section.tree);
        section.watched = target != child || !dynamic_cast<CInfoSection*>(target);
        section.children = section.tree ? section.tree->GetChildCount() : 0;
        return;
    }
}

CInformationUnit* CInformationUnitCache::LookUpUnit(Section& section, Slot& slot)
{
    ++m_lookUps;
    slot.generation = section.generation;
    CInformationUnit* unit = section.tree ? CInfoSection::FindUnitIn(section.tree, slot.name) : nullptr;
    slot.found = unit != nullptr;
    slot.unit.Set(unit);
    slot.raw = unit;
    return unit;
}

CInformationUnit* CInformationUnitCache::Unit(CAllInformation* information, int index)
{
    if (!information || index < 0 || std::size_t(index) >= m_slots.size())
        return nullptr;
    Slot& slot = *m_slots[std::size_t(index)];
    Section& section = *m_sections[slot.section];
    if (!SectionHolds(information, section))
        LookUpSection(information, section);
    if (!section.tree)
        return nullptr;
    if (slot.generation == section.generation) {
        if (slot.found) {
            // Destroyed, or taken out of its section without the stamp hearing of it.
            if (slot.unit.Get() && slot.raw->GetParent() == section.tree)
                return slot.raw;
        } else if (!section.watched) {
            return nullptr;
        }
    }
    return LookUpUnit(section, slot);
}

const QVariant* CInformationUnitCache::Value(CAllInformation* information, int slot)
{
    CInformationUnit* unit = Unit(information, slot);
    return unit ? &unit->GetPropertyValue(CDumbObject::kValueKey) : nullptr;
}
