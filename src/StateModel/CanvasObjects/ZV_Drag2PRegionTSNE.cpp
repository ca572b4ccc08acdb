// The Ostrel' map's region: keys and page, attaching to the model, the map's two columns, the
// choices of cell types, its two animations, notifications, menu and the life of its results.

#include "StateModel/CanvasObjects/ZV_Drag2PRegionTSNE.h"

#include "Platform/LogCalls.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CanvasObjects/ZV_CellTypeRegionCore.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"

using Core = CZV_CellTypeRegionCore;

ZV_REGISTER_CLASS(CZV_Drag2PRegionTSNE, CDrag2PRegion);

namespace {

void SetUpDescriptors()
{
    Core::SetUpKeyDescriptors("CZV_Drag2PRegionTSNE", Core::Kind::Map);
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_Drag2PRegionTSNE::CZV_Drag2PRegionTSNE()
{
    SetUp();
}

CZV_Drag2PRegionTSNE::CZV_Drag2PRegionTSNE(const QString& name, qint32 shape, CSmartObject* parent)
    : CDrag2PRegion(name, shape, QString())
{
    SetUp();
    if (parent)
        parent->AddChild(this);
}

CZV_Drag2PRegionTSNE::~CZV_Drag2PRegionTSNE()
{
    m_core->Detach();
}

void CZV_Drag2PRegionTSNE::SetUp()
{
    m_core = std::make_unique<Core>(this, kRegionFillColorKey, Core::Kind::Map);
    m_core->SetUpdater([this](bool process) { UpdateRegionState(process); });
    FirstConstruction().Run(SetUpDescriptors);
    for (const qint32 key :
         {Core::kRegionCellTypeIDKey, Core::kAnimateRegionContentsKey, Core::kAnimateRegionOutlierContentsKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetIntProperty(kPcntTransparencyKey, 75, CPropertyManager::kSilent);
    SetBoolProperty(kCanZoomKey, true, CPropertyManager::kSilent);
}

QPixmap CZV_Drag2PRegionTSNE::GetClassIcon()
{
    return zv::ClassIcon<CZV_Drag2PRegionTSNE>([] { return QPixmap(); });
}

// --- Region state ---------------------------------------------------------------------------------

void CZV_Drag2PRegionTSNE::UpdateRegionState(bool process)
{
    m_core->UpdateRegionState(process, [this] {
        // The map's coordinate columns as the map graph holds them after collecting its data.
        const CZV_OstrelMapBuilder* map = m_core->GetMapGraph();
        return map ? QList<int>{map->GetXColumn(), map->GetYColumn()} : QList<int>{-1, -1};
    });
}

QString CZV_Drag2PRegionTSNE::GetEquation(int eqNum) const
{
    return m_core->GetEquation(eqNum);
}

QString CZV_Drag2PRegionTSNE::GetEquationName(int eqNum) const
{
    return m_core->GetEquationName(eqNum);
}

void CZV_Drag2PRegionTSNE::AnimateRegion(bool bOn, bool bOutliers)
{
    m_core->AnimateMap(bOn, bOutliers);
}

// --- Slots ----------------------------------------------------------------------------------------

void CZV_Drag2PRegionTSNE::AnimationOn(bool bOn)
{
    LogNameValue(QStringLiteral("Ostrel' Animation"), bOn, kLogBasic);
    SetBoolProperty(Core::kAnimateRegionContentsKey, bOn, CPropertyManager::kNotifyAlways);
}

void CZV_Drag2PRegionTSNE::AnimationOutliersOn(bool bOn)
{
    SetBoolProperty(Core::kAnimateRegionOutlierContentsKey, bOn, CPropertyManager::kNotifyAlways);
}

// --- Overrides ------------------------------------------------------------------------------------

bool CZV_Drag2PRegionTSNE::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (m_core->OnNotify(id, code))
        return true;
    return CDragWidget::OnNotify(sender, id, code, packet);
}

void CZV_Drag2PRegionTSNE::OnPropertyChanged(CDataTransfer* packet)
{
    m_core->OnPropertyChanged(packet);
    CDrag2PRegion::OnPropertyChanged(packet);
}

void CZV_Drag2PRegionTSNE::CreateAllCommunications()
{
    if (HasFlaggedAncestor() || !GetTopOwner())
        return;
    if (Core::LiesOnCanvasPage(this)) {
        if (!m_core->Attach())
            return;
    }
    CDrag2PRegion::CreateAllCommunications();
}

void CZV_Drag2PRegionTSNE::OnFinishAdd()
{
    CDrag2PRegion::OnFinishAdd();
    if (!CArchive::IsArchiveActive() && !HasFlaggedAncestor())
        UpdateRegionState(true);
}

void CZV_Drag2PRegionTSNE::ProcessObject(CDataTransfer* packet)
{
    m_core->RescaleGraphAxes();
    UpdateRegionState(true);
    if (auto* label = dynamic_cast<CDragRegionLabel*>(GetLinkedDragWidget()))
        label->UpdateText();
    if (GetBoolProperty(Core::kAnimateRegionContentsKey))
        AnimateRegion(true, false);
    if (GetBoolProperty(Core::kAnimateRegionOutlierContentsKey))
        AnimateRegion(true, true);
    CDrag2PRegion::ProcessObject(packet);
}

void CZV_Drag2PRegionTSNE::OnChildrenSerialized(CArchive& archive)
{
    CDrag2PRegion::OnChildrenSerialized(archive);
    m_core->AfterChildrenSerialized(archive);
}

void CZV_Drag2PRegionTSNE::PrepareForEdit()
{
    CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Core::kRegionCellTypeIDKey);
    auto* choices = item ? dynamic_cast<CPropertyChoices*>(item->GetEditor()) : nullptr;
    CZV_CellTypeMap* model = m_core->GetModel();
    if (choices && model) {
        QStringList texts{tr("All CellTypes"), tr("Unclassifieds")};
        QList<qint32> values{-1, 0};
        if (CZV_AllCellTypes* cellTypes = model->GetAllCellTypes()) {
            for (qint32 i = 0; i < cellTypes->GetChildCount(); ++i) {
                if (auto* cellType = dynamic_cast<CZV_CellType*>(cellTypes->GetChildAt(i))) {
                    texts.append(cellType->GetStringProperty(kUserNameKey));
                    values.append(i + 1);
                }
            }
        }
        choices->SetItems(texts, values);
    }
    CDrag2PRegion::PrepareForEdit();
}

void CZV_Drag2PRegionTSNE::CreateCustomMenuActions()
{
    if (HasFlaggedAncestor())
        return;
    ClearContextMenuActions();
    CDrag2PRegion::CreateContextMenuActions();
    m_core->AddMenuActions([this](bool on) { AnimationOn(on); }, {}, {}, [this](bool on) { AnimationOutliersOn(on); });
}

void CZV_Drag2PRegionTSNE::HandleMouseRelease(QMouseEvent* event)
{
    const bool changed = HasGeometryChanged();
    CDrag2PRegion::HandleMouseRelease(event);
    if (changed)
        UpdateRegionState(true);
    ClearGeometryChanged();
}
