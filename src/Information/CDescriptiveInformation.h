#pragma once
// One field of a descriptive-information collection: it stands for one information unit of one
// section and mirrors that unit's value.  Its Name is unique in the collection (the unit's name,
// ":" and the section's name); its UserName is the field name the user sees and may change.

#include "Information/CInformationUnit.h"

#include <QtCore/QCoreApplication>

class CAllDescriptiveInformation;

class CDescriptiveInformation : public CInformationUnit
{
    ZV_CLASS(CDescriptiveInformation)
    Q_DECLARE_TR_FUNCTIONS(CDescriptiveInformation)

public:
    static constexpr qint32 kDisplayInfoKey = zv::KeyIdOf("DisplayInfo");
    static constexpr qint32 kEnableKey = zv::KeyIdOf("Enable");
    static constexpr qint32 kInfoUnitNameKey = zv::KeyIdOf("InfoUnitName");

    CDescriptiveInformation();

    // The collection that holds the field; null outside one.
    CAllDescriptiveInformation* GetOwnerCollection() const;
    // The unit the field stands for: by InfoUnitName in the field's section of the collection's
    // information source, else by UserName; null when there is none.
    CInformationUnit* FindSourceUnit() const;

    // The object model's copy; copied from a plain unit, InfoUnitName becomes the unit's Name.
    void CopyFrom(CDumbObject* source) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    // As the unit: no Reset in the properties dialog.
    void PrepareEditProperties(CEditProperties* dialog) override;
    // Fields of versions below 4 for the fitted model or document become deletable.
    void ConvertPropertiesFromVersion(quint16 storedVersion) override;
    quint16 GetClassVersion() const override;
    QString GetSourceFileName() override;

private:
    CAllDescriptiveInformation* m_ownerCollection = nullptr;  // compared with the parent before use
};
