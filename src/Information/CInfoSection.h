#pragma once
// A named group of information units.  The section's name is its path in the information
// collection (such as "Statistics\Gate 1"); its children are units only, in the order they were
// added.  Observers watch single units of a section (WatchInformationUnit) and hear of changed
// and added units.

#include "Information/CInformationUnit.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

// The small "i" badge of the information classes, in the colour given.
QPixmap DrawInformationIcon(const QColor& fill);

// Appends a new object as the parent's last child.  Answers it, or null when the parent did not
// take it; an object refused that way is deleted, unless a hook of the parent deleted or adopted
// it already.
template <class T>
T* AppendNewChild(CSmartObject* parent, T* child)
{
    if (parent->AddChild(child))
        return child;
    if (IsLiveObject(child) && !child->GetParent())
        delete child;
    return nullptr;
}

class CInfoSection : public CSmartObject
{
    ZV_CLASS(CInfoSection)
    Q_DECLARE_TR_FUNCTIONS(CInfoSection)

public:
    static constexpr qint32 kFileBasedInformationKey = zv::KeyIdOf("FileBasedInformation");
    static constexpr qint32 kKeepInfoSectionKey = zv::KeyIdOf("KeepInfoSection");

    CInfoSection();
    CInfoSection(const QString& name, const QString& description);

    // Sets the value and description of the unit of that name (names compare without regard to
    // case), or appends a new unit; whole doubles within the 32-bit range are stored as integers.
    CInformationUnit* SetInformation(const QString& name, const QVariant& value, const QString& sectionName,
                                     const QString& description);
    // Sets the stored value (StoredValueOf) and description of one of the section's own units that
    // its name finds, as SetInformation sets it outside a refill: for a caller that found the unit
    // before and knows the name still finds it.
    void SetUnitInformation(CInformationUnit* unit, const QVariant& stored, const QString& description);
    // Takes over the value and description of a unit into the section's unit of its name, or
    // appends a copy of it.  Answers the section's unit.
    CInformationUnit* MergeInformationUnit(CInformationUnit* unit);
    // The first direct child unit whose name equals the name without regard to case ("/" read as
    // "\"); a section that is a link is searched in its target.
    CInformationUnit* FindInformationUnit(const QString& name);
    // The same search among the children of any object that holds units, after following links.
    static CInformationUnit* FindUnitIn(CLinkageSystem* holder, const QString& name);

    void DeleteUserDeletableUnits();
    // Marks every unit not current and, unless the section is kept, empties every value.
    void ClearValues();
    // Links the observer to the unit of that name so that it hears of its value, and the
    // observer's parent to the section so that it hears of added units.
    void WatchInformationUnit(CCommonInterface* observer, const QString& name);

    // Whether the section itself sends INFO_UNIT_CHANGED and INFO_UNIT_ADDED.  Off unless a
    // caller turns it on.
    bool IsAnnouncing() const { return m_announce; }
    void SetAnnouncing(bool announce) { m_announce = announce; }

    void OnChildAdded(CDumbObject* child) override;
    bool CanAddChild(CDumbObject* candidate) override;
    void OnChildRemoved(CDumbObject* child) override;
    // The first of the units whose names differ only in case may change: the collection's finders
    // hear of it.
    void MoveChild(CDumbObject* a, CDumbObject* b, bool notify, bool refresh) override;
    // Units sorted in place change places without a move of their own: told here, as a sort ends.
    void NotifyChildrenChanged() override;
    // A section found by its path is found elsewhere once renamed: the collection's finders hear of it.
    void OnStoredNameChanged() override;
    // The children editor offers no list editing, only Help... beside OK, under the title
    // UserName + " Information".
    void SetupEditor(CEditSmart* editor) override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // Whole doubles within the signed 32-bit range as integers; any other value as it is.
    static QVariant StoredValueOf(const QVariant& value);

    // --- Standing in for a new section ----------------------------------------------------------

    // Whether the section may stand in for a new section of its name: not kept, not announcing,
    // nobody linked to it or to any of its units, no unit watched.
    bool CanStandInForNewSection() const;
    // The section starts over as a new one of its name: SetInformation sets its units again
    // from the first, keeping a unit while the unit set next carries its exact name; at the first
    // other name the units not reached yet are deleted, so that the units end up as a new
    // section would hold them, in the same order.  False, and no refill, when the section holds
    // values of its own that a new section lacks.
    bool BeginRefill();
    // Deletes the units the refill did not reach.
    void EndRefill();
    bool IsRefilling() const { return m_refillNext >= 0; }
    // A unit of the section took another name.
    void NoteUnitRenamed() { ++m_unitListChanges; }

private:
    void SetUpSection();
    // The refill's next unit set again as a new unit of these arguments would be; false when the
    // unit differs from a new one in more than its value and description.
    bool RefillUnit(CInformationUnit* unit, const QString& name, const QVariant& stored,
                    const QString& sectionName, const QString& description);
    // Marks the unit current and, while announcing, tells the observers of the section and of
    // the collection.
    void AnnounceUnit(CInformationUnit* unit);

    // Whether no two units' names are equal ignoring case, as last found; known while the units
    // and their names stand.  A refill with distinct names takes the unit due next by its exact
    // name without a search: no unit before it can carry the name.
    bool UnitNamesDistinct();

    bool m_announce = false;
    qint32 m_refillNext = -1;  // the refill's next unit, -1 outside a refill
    bool m_refillDistinct = false;  // the refill's units carry distinct names
    quint64 m_unitListChanges = 0;  // counts the units added, removed, moved and renamed
    quint64 m_distinctFoundAt = ~quint64(0);
    bool m_unitNamesDistinct = false;
    // Whether a unit of the section may have its value watched: set as a unit is watched or a
    // watched unit joins the section, cleared by a look at every unit that finds none watched.
    // While it is clear, no unit is watched and no unit needs asking.
    mutable bool m_unitMayBeWatched = false;
};
