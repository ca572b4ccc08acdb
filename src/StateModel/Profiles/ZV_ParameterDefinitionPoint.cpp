#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/IDefinitionPointHandle.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_Relation.h"

#include <QtCore/QVarLengthArray>
#include <QtGui/QPixmap>

#include <algorithm>

using P = CZV_ParameterDefinitionPoint;

ZV_REGISTER_PROPERTY_KEY(P::kInterpolationTypeKey, "InterpolationType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(P::kBranchPointKey, "BranchPoint", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CZV_ParameterDefinitionPoint, CSmartObject);

namespace {

constexpr zv::KeyCaption kPointTexts[] = {
    {P::kInterpolationTypeKey, QT_TRANSLATE_NOOP("CZV_ParameterDefinitionPoint", "Interpolation"),
     QT_TRANSLATE_NOOP("CZV_ParameterDefinitionPoint", "Type of interpolation to perform.  Default: Linear.")},
    {P::kBranchPointKey, QT_TRANSLATE_NOOP("CZV_ParameterDefinitionPoint", "Branch Point"),
     QT_TRANSLATE_NOOP("CZV_ParameterDefinitionPoint", "If checked, this CDP is a branch point.")},
};

void SetUpPointDescriptors()
{
    zv::ApplyKeyCaptions("CZV_ParameterDefinitionPoint", kPointTexts);
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(P::kInterpolationTypeKey))
        item->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(
            {P::tr("Linear"), P::tr("Parabolic"), P::tr("Cubic"), P::tr("Parabolic/Linear")}, false, true));
}

template <class T>
T* AskUpTree(CCommonInterface* from, qint64 request, const char* entry)
{
    CDataTransfer packet;
    if (!from->SendRequest(request, &packet))
        return nullptr;
    const QVariant* address = packet.GetArg(QString::fromLatin1(entry));
    return address ? ::FindLiveObject<T>(*address) : nullptr;
}

}  // namespace

CZV_ParameterDefinitionPoint::CZV_ParameterDefinitionPoint()
{
    InitializeMembers();
}

CZV_ParameterDefinitionPoint::CZV_ParameterDefinitionPoint(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    InitializeMembers();
}

CZV_ParameterDefinitionPoint::CZV_ParameterDefinitionPoint(const QString& name, double intensity, double state,
                                                           double spread, double fourth)
    : CSmartObject(name, tr("Parameter Definition Point"))
{
    InitializeMembers();
    m_intensity = intensity;
    m_state = state;
    m_spread = spread;
    m_fourth = fourth;
}

void CZV_ParameterDefinitionPoint::InitializeMembers()
{
    static CFirstConstruction described;
    described.Run(SetUpPointDescriptors);
    ClearProperties();
    AddProperty(kInterpolationTypeKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kBranchPointKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 0, 1, tr("Name"));
    AddShownProperty(CZV_Value::kCurrentValueKey, 1, 1, QString());
    AddShownProperty(CZV_Value::kEstimateFromClosestPeakKey, 1, 1, QString());
    AddShownProperty(CZV_Value::kFitStatusKey, 1, 1, QString());
    m_updating = false;
    m_intensity = 0.0;
    m_state = 0.0;
    m_spread = 3.0;
    m_fourth = 50.0;
    m_responderShare = 1.0;
    m_nonResponderShare = 0.0;
    m_branchList.clear();
    m_handle.clear();
}

QPixmap CZV_ParameterDefinitionPoint::GetClassIcon()
{
    return zv::ClassIcon<CZV_ParameterDefinitionPoint>();
}

QString CZV_ParameterDefinitionPoint::GetDescription()
{
    return tr("This dialog exposes properties for a Control Point.            It is accessed through the Edit "
              "Control Point dialog.");
}

// --- Values ---------------------------------------------------------------------------------------

CZV_Value* CZV_ParameterDefinitionPoint::GetValue(const QString& name) const
{
    return dynamic_cast<CZV_Value*>(GetChild(name));
}

CZV_Value* CZV_ParameterDefinitionPoint::GetParam() const { return GetValue(QStringLiteral("Param")); }
CZV_Value* CZV_ParameterDefinitionPoint::GetState() const { return GetValue(QStringLiteral("State")); }
CZV_Value* CZV_ParameterDefinitionPoint::GetSD() const { return GetValue(QStringLiteral("SD")); }
CZV_Value* CZV_ParameterDefinitionPoint::GetAsymmetry() const { return GetValue(QStringLiteral("Asymmetry")); }
CZV_Value* CZV_ParameterDefinitionPoint::GetFlatten() const { return GetValue(QStringLiteral("Flatten")); }
CZV_Value* CZV_ParameterDefinitionPoint::GetSplice1() const { return GetValue(QStringLiteral("Splice1")); }
CZV_Value* CZV_ParameterDefinitionPoint::GetSplice2() const { return GetValue(QStringLiteral("Splice2")); }
CZV_Value* CZV_ParameterDefinitionPoint::GetResponderFraction() const
{
    return GetValue(QStringLiteral("Responder Fraction"));
}
CZV_Value* CZV_ParameterDefinitionPoint::GetExtra() const { return GetValue(QStringLiteral("Extra")); }

void CZV_ParameterDefinitionPoint::CreateChildren()
{
    CSmartObject::CreateChildren();
    struct Main
    {
        const char* name;
        double start;
        qint32 kind;
        const char* userName;
    };
    const Main mains[] = {{"Param", m_intensity, CZV_Value::kIntensity, "Intensity"},
                          {"State", m_state, CZV_Value::kStateIndex, "State"},
                          {"SD", m_spread, CZV_Value::kStandardDeviation, "SD"}};
    for (const Main& main : mains) {
        const QString name = QString::fromLatin1(main.name);
        if (GetChild(name))
            continue;
        auto* value = new CZV_Value(name, main.start, main.kind);
        value->SetStringProperty(kUserNameKey, QString::fromLatin1(main.userName), kSilent);
        value->SetIntProperty(kUserDeletableKey, 0, kSilent);
        if (!AddChild(value))
            delete value;
    }
}

CZV_Value* CZV_ParameterDefinitionPoint::MakeOptionalValue(const QString& name, double start, bool fitted)
{
    if (CZV_Value* existing = GetValue(name))
        return existing;
    auto* value = new CZV_Value(name, start, CZV_Value::kExtra);
    if (!AddChild(value)) {
        delete value;
        return nullptr;
    }
    value->SetDoubleProperty(CZV_Value::kCurrentValueKey, start, kSilent);
    value->SetDoubleProperty(CZV_Value::kLastLegalValueKey, start, kSilent);
    value->SetIntProperty(CZV_Value::kValueTypeKey, CZV_Value::kExtra, kSilent);
    if (fitted) {
        value->SetBoolProperty(CZV_Value::kFitStatusKey, true, kSilent);
        value->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, 1, kSilent);
    }
    value->SetRelationValue(0.0, CZV_Relation::kGreaterThan, 1.0, 0.0);
    value->SetRelationValue(100.0, CZV_Relation::kLessThan, 1.0, 0.0);
    return value;
}

void CZV_ParameterDefinitionPoint::RemoveValue(const QString& name)
{
    if (CDumbObject* value = GetChild(name))
        DeleteChild(value, false, false);
}

void CZV_ParameterDefinitionPoint::UpdateSpecialValues()
{
    const qint32 type = GetIntProperty(kInterpolationTypeKey);
    const bool branch = GetBoolProperty(kBranchPointKey);
    if (type == kParabolic || type == kCubic)
        MakeOptionalValue(QStringLiteral("Asymmetry"), 50.0, true);
    if (type == kCubic)
        MakeOptionalValue(QStringLiteral("Flatten"), 50.0, true);
    if (type == kParabolicLinear) {
        MakeOptionalValue(QStringLiteral("Splice1"), 33.0, false);
        MakeOptionalValue(QStringLiteral("Splice2"), 67.0, false);
    }
    if (branch)
        MakeOptionalValue(QStringLiteral("Responder Fraction"), 50.0, true);
    RemoveValue(QStringLiteral("Extra"));
    if (type != kParabolic && type != kCubic)
        RemoveValue(QStringLiteral("Asymmetry"));
    if (type != kCubic)
        RemoveValue(QStringLiteral("Flatten"));
    if (type != kParabolicLinear) {
        RemoveValue(QStringLiteral("Splice1"));
        RemoveValue(QStringLiteral("Splice2"));
    }
    if (!branch)
        RemoveValue(QStringLiteral("Responder Fraction"));
}

void CZV_ParameterDefinitionPoint::StoreInitialValues()
{
    const bool was = CZV_Value::UpdateInitialValues();
    CZV_Value::SetUpdateInitialValues(true);
    for (CDumbObject* child : GetChildren()) {
        if (auto* value = dynamic_cast<CZV_Value*>(child))
            value->CommitValue();
    }
    CZV_Value::SetUpdateInitialValues(was);
}

void CZV_ParameterDefinitionPoint::OnValueChanged(qint32 valueType, double value)
{
    // The graph handle, when the profile graph has made one, follows the committed value; the
    // flag tells it that the move comes from the point and must not be fed back.  A move of the
    // handle's own is what changed the value, so it is not answered by another move.
    m_updating = true;
    if (auto* handle = dynamic_cast<IDefinitionPointHandle*>(m_handle.data())) {
        switch (valueType) {
        case 1:
            if (!handle->IsMoving())
                handle->MoveToStateValue(value);
            break;
        case 0:
            if (!handle->IsMoving())
                handle->MoveToParamValue(value);
            break;
        case 2:
            handle->OnSpreadChanged(value);
            break;
        default:
            break;
        }
    }
    m_updating = false;
}

// --- Neighbours and links -------------------------------------------------------------------------

CZV_AllDefinitionPoints* CZV_ParameterDefinitionPoint::GetPointList() const
{
    return dynamic_cast<CZV_AllDefinitionPoints*>(GetParentObject());
}

CZV_ParameterDefinitionPoint* CZV_ParameterDefinitionPoint::GetNextPoint() const
{
    const CZV_AllDefinitionPoints* list = GetPointList();
    return list ? list->GetNextPoint(this) : nullptr;
}

CZV_ParameterDefinitionPoint* CZV_ParameterDefinitionPoint::GetPreviousPoint() const
{
    const CZV_AllDefinitionPoints* list = GetPointList();
    return list ? list->GetPreviousPoint(this) : nullptr;
}

bool CZV_ParameterDefinitionPoint::IsInTemporaryList() const
{
    const CZV_AllDefinitionPoints* list = GetPointList();
    return list && list->IsTemporary();
}

CZV_CellTypeParameter* CZV_ParameterDefinitionPoint::GetProfile() const
{
    if (!m_profile) {
        auto* self = const_cast<CZV_ParameterDefinitionPoint*>(this);
        if (auto* profile = AskUpTree<CZV_CellTypeParameter>(self, CZV_CellTypeParameter::s_commandBase,
                                                             "CellTypeParameter"))
            m_profile.Set(profile);
    }
    return dynamic_cast<CZV_CellTypeParameter*>(m_profile.Get());
}

CZV_CellType* CZV_ParameterDefinitionPoint::GetCellType() const
{
    if (!m_cellType) {
        auto* self = const_cast<CZV_ParameterDefinitionPoint*>(this);
        if (auto* cellType = AskUpTree<CZV_CellType>(self, CZV_CellType::s_commandBase, "CellType Address"))
            m_cellType.Set(cellType);
    }
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

CSmartObject* CZV_ParameterDefinitionPoint::GetModelDocument() const
{
    return CZV_ModelDocumentMarks::FindModel(const_cast<CZV_ParameterDefinitionPoint*>(this));
}

bool CZV_ParameterDefinitionPoint::CanBeBranchPoint() const
{
    const CZV_AllDefinitionPoints* list = GetPointList();
    if (!list)
        return false;
    const qint32 n = list->GetChildCount();
    const qint32 i = list->IndexOfChild(this);
    return n > 3 && i % 2 == 1 && i < n - 1;
}

void CZV_ParameterDefinitionPoint::UpdateLineSpread()
{
    CZV_Value* sd = GetSD();
    CZV_Value* param = GetParam();
    CZV_CellTypeParameter* profile = GetProfile();
    if (!sd || !param || !profile)
        return;
    double s = sd->GetCurrentValue();
    if (profile->GetIntProperty(CZV_CellTypeParameter::kCVModeKey) != 0)
        s = s * 100.0 / std::max(1.0, param->GetCurrentValue());
    profile->SetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey, s, kNotifyWhenKeyNotifies);
}

bool CZV_ParameterDefinitionPoint::GetBranchParamAndSD(qint32 branch, double& intensity, double& spread) const
{
    if (m_branchList.isEmpty())
        return false;
    const qint32 last = qint32(m_branchList.size()) - 1;
    const CZV_ParameterDefinitionPoint* entry = m_branchList.at(std::clamp(branch, 0, last));
    const CZV_Value* param = IsLiveObject(entry) ? entry->GetParam() : nullptr;
    const CZV_Value* sd = param ? entry->GetSD() : nullptr;
    if (!param || !sd)
        return false;
    intensity = param->GetCurrentValue();
    spread = sd->GetCurrentValue();
    return true;
}

qint32 CZV_ParameterDefinitionPoint::PickBranch(double state, double& intensity, double& spread)
{
    intensity = spread = 0;
    const qint32 n = qint32(m_branchList.size());
    if (n > 0) {
        // One weight per branch and, last, the share that stays on the profile.
        QVarLengthArray<double, 8> weights(n + 1);
        double branched = 0;
        for (qint32 k = 0; k < n; ++k) {
            const CZV_ParameterDefinitionPoint* entry = m_branchList.at(k);
            weights[k] = IsLiveObject(entry) ? entry->GetNonResponderShare() : 0.0;
            branched += weights[k];
        }
        weights[n] = 1.0 - branched;
        double share = 0;
        const qint32 k = m_random.RandomIndexFromWeights(weights.data(), n + 1, &share, 1.0);
        if (k >= 0 && k < n && GetBranchParamAndSD(k, intensity, spread))
            return k;
    }
    if (CZV_CellTypeParameter* profile = GetProfile())
        profile->InterpolateAtState(state, intensity, spread);
    return -1;
}

// --- Overrides ------------------------------------------------------------------------------------

void CZV_ParameterDefinitionPoint::CreateAllCommunications()
{
    m_profile.Set(nullptr);
    m_cellType.Set(nullptr);
    GetCellType();
    GetProfile();
    CSmartObject::CreateAllCommunications();
}

void CZV_ParameterDefinitionPoint::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    if (!packet || CArchive::IsArchiveActive())
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!id || !changed || !changed->toBool() || (control && control->toInt() == kNotifyLoaded))
        return;
    if (id->toInt() != kInterpolationTypeKey && id->toInt() != kBranchPointKey)
        return;
    UpdateSpecialValues();
    if (GetBoolProperty(kBranchPointKey)) {
        if (CZV_CellTypeParameter* profile = GetProfile())
            profile->SetBoolProperty(CZV_CellTypeParameter::kFitProjectionKey, true, kNotifyWhenKeyNotifies);
    }
}

void CZV_ParameterDefinitionPoint::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsLoading())
        UpdateSpecialValues();
}

void CZV_ParameterDefinitionPoint::OnChildAdded(CDumbObject* child)
{
    CSmartObject::OnChildAdded(child);
    if (!dynamic_cast<CZV_Value*>(child) || !GetPointList() || IsInTemporaryList())
        return;
    if (CZV_ModelDocumentMarks* marks = CZV_ModelDocumentMarks::Find(this))
        marks->MarkValueSetChanged();
}

void CZV_ParameterDefinitionPoint::OnRemoveFromParent()
{
    CSmartObject::OnRemoveFromParent();
    if (!GetPointList() || IsInTemporaryList() || !GetParam())
        return;
    if (CZV_ModelDocumentMarks* marks = CZV_ModelDocumentMarks::Find(this))
        marks->MarkValueSetChanged();
}

void CZV_ParameterDefinitionPoint::ReservedHook28(const QString& oldName, const QString& newName)
{
    CSmartObject::ReservedHook28(oldName, newName);
    CSmartObject* model = GetModelDocument();
    if (!GetCellType() || !GetProfile() || !model)
        return;
    QList<CDumbObject*> values;
    model->CollectMatchingDescendants(values, QString::fromLatin1(CZV_Value::s_className));
    for (CZV_Value* own : {GetParam(), GetState(), GetSD()}) {
        if (!own)
            continue;
        const QString currentPath = BuildObjectPath(own);
        QString stalePath = currentPath;
        stalePath.replace(QLatin1Char('/') + newName + QLatin1Char('/'), QLatin1Char('/') + oldName + QLatin1Char('/'),
                          Qt::CaseSensitive);
        for (CDumbObject* object : values) {
            if (auto* value = dynamic_cast<CZV_Value*>(object); value && IsLiveObject(value))
                value->ResolveRelationLinks(stalePath, currentPath);
        }
    }
}
