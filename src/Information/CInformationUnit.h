#pragma once
// One named information value (a file attribute, a keyword, a result, a time stamp) of the
// information system.  Units live in sections (CInfoSection), the sections in the information
// collection (CAllInformation); texts quote a unit as "[" + its name + "]".

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QVariant>

class CInfoSection;

// Notifications of the information system, counted from the command base of the information
// collection.
inline constexpr qint64 kAllInformationCommandBase = zv::CommandBaseOf(zv::ClassIdOf("CAllInformation"));
// A unit's value changed: "Name", "Value", "Section", "Info Unit" (the unit's address).
inline constexpr qint64 INFO_UNIT_CHANGED = kAllInformationCommandBase + 1;
// A unit was added to a section: "Info Unit".
inline constexpr qint64 INFO_UNIT_ADDED = kAllInformationCommandBase + 2;
// The collection was refreshed after an analysis; no packet.
inline constexpr qint64 INFO_REFRESHED = kAllInformationCommandBase + 3;

class CInformationUnit : public CDumbObject
{
    ZV_CLASS(CInformationUnit)
    Q_DECLARE_TR_FUNCTIONS(CInformationUnit)

public:
    static constexpr qint32 kInFilterKey = zv::KeyIdOf("InFilter");
    static constexpr qint32 kSectionNameKey = zv::KeyIdOf("SectionName");

    CInformationUnit();
    CInformationUnit(const QString& name, const QVariant& value, const QString& sectionName,
                     const QString& description);

    // The section that holds the unit in the object tree; null outside a section.
    CInfoSection* GetOwnerSection() const;
    // False once the section's values were cleared, until the section sets the unit again.
    bool IsCurrent() const { return m_current; }
    void SetCurrent(bool current) { m_current = current; }
    // The unit is watched: changes of its value are announced.
    bool IsWatched() const;

    // Sends INFO_UNIT_CHANGED to the unit's observers, unless its section holds back its
    // announcements.
    void AnnounceValue();
    // The packet of INFO_UNIT_CHANGED for this unit.
    void FillChangePacket(CDataTransfer& packet);

    void CreateAllCommunications() override;
    // Units cannot be reset to defaults: their properties dialog offers no Reset.
    void PrepareEditProperties(CEditProperties* dialog) override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    // The collection's index of unit names hears of the new name.
    void OnStoredNameChanged() override;

private:
    void SetUpUnit();

    CInfoSection* m_ownerSection = nullptr;  // compared with the parent before use, never owned
    bool m_current = true;
};
