#include "ListModeEngine/CRegionState.h"

#include "SmartSystem/CDataTransfer.h"
#include "Analysis/CRegionDefinition.h"

ZV_REGISTER_CLASS(CRegionState, CGroupChild);
ZV_REGISTER_PROPERTY_KEY(CRegionState::kColorEventOnKey, "ColorEventOn", PropertyType::Switch, false);

CRegionState::CRegionState()
{
    SetUp();
}

CRegionState::CRegionState(const QString& name, const QString& description)
    : CGroupChild(name, description)
{
    SetUp();
}

CRegionState::~CRegionState() = default;

void CRegionState::SetUp()
{
    static bool firstConstruction = true;
    if (firstConstruction) {
        firstConstruction = false;
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kColorEventOnKey))
            descriptor->notifyChanges = true;
    }
}

void CRegionState::SetRegion(const CRegionDefinition& definition)
{
    m_region.SetFromDefinition(definition);
    SetBoolProperty(kUpdateFlagKey, true, kSilent);
}

void CRegionState::OnPropertyChanged(CDataTransfer* packet)
{
    CGroupChild::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (id && id->toInt() == kColorEventOnKey)
        SetBoolProperty(kUpdateFlagKey, true, kSilent);
}

QString CRegionState::GetSourceFileName()
{
    return QStringLiteral("RegionState");
}
