#pragma once
// Units of the information collection read again and again by section path and unit name (the
// main window's status bar and command states read the same few every second), found once and
// then only checked.
//
// A slot answers exactly what CAllInformation::FindUnitInSection answers now.  What was found is
// held through pointers that clear themselves when their object is destroyed, and before each
// answer the cache checks, at the cost of a few comparisons, that nothing it relies on moved:
// - the collection's stamp of unit and section changes (CAllInformation::UnitStructureStamp: any
//   section added, removed or moved, any unit of a section added, removed or renamed, a section
//   renamed) is the one it was found under;
// - the section's holder is still the collection's child at its place;
// - for a holder that is a link (the data set's keywords), which changes without the stamp
//   hearing of it: the link still leads to the same object, keeps its name, and that object
//   has as many children as before;
// - the unit is still a child of the section's object.
// Anything else looks the slot up again.  A link's object gains and loses children unseen, so a
// unit missing from a link is looked up at every read.  GUI thread only.

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

class CAllInformation;
class CInformationUnit;

class CInformationUnitCache
{
public:
    CInformationUnitCache();
    ~CInformationUnitCache();
    CInformationUnitCache(const CInformationUnitCache&) = delete;
    CInformationUnitCache& operator=(const CInformationUnitCache&) = delete;

    // The slot of the unit of the name in the section of the path (compared as the collection
    // compares them); a pair asked for again gets its slot again.
    int Add(const QString& path, const QString& name);
    // The slot's unit in the collection now; null for a null collection, an unknown slot, or no
    // such section or unit.
    CInformationUnit* Unit(CAllInformation* information, int slot);
    // The unit's Value; null when there is no unit.
    const QVariant* Value(CAllInformation* information, int slot);
    // How many times a slot was looked up in the collection rather than answered from the cache.
    qint64 LookUpCount() const { return m_lookUps; }

private:
    struct Section;
    struct Slot;

    // Whether the section's holder and object are still those found; looks it up again if not.
    bool SectionHolds(CAllInformation* information, Section& section);
    void LookUpSection(CAllInformation* information, Section& section);
    CInformationUnit* LookUpUnit(Section& section, Slot& slot);

    std::vector<std::unique_ptr<Section>> m_sections;
    std::vector<std::unique_ptr<Slot>> m_slots;
    qint64 m_lookUps = 0;
};
