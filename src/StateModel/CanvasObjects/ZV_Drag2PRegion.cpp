// The two-parameter cell-type region: keys and page, attaching, its two columns, notifications,
// menu and the life of its state and results.

#include "StateModel/CanvasObjects/ZV_Drag2PRegion.h"

#include "Platform/LogCalls.h"
#include "Graphics/Graphs/CDragRegionLabel.h"
#include "Graphics/Graphs/GraphRequests.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CanvasObjects/ZV_CellTypeRegionCore.h"

using Core = CZV_CellTypeRegionCore;

ZV_REGISTER_CLASS(CZV_Drag2PRegion, CDrag2PRegion);

namespace {

constexpr qint32 kXAxisNameKey = zv::KeyIdOf("XAxisName");
constexpr qint32 kYAxisNameKey = zv::KeyIdOf("YAxisName");

void SetUpDescriptors()
{
    Core::SetUpKeyDescriptors("CZV_Drag2PRegion", Core::Kind::TwoParameter);
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_Drag2PRegion::CZV_Drag2PRegion()
{
    SetUp();
}

CZV_Drag2PRegion::CZV_Drag2PRegion(const QString& name, qint32 shape, CSmartObject* parent)
    : CDrag2PRegion(name, shape, QString())
{
    SetUp();
    if (parent)
        parent->AddChild(this);
}

CZV_Drag2PRegion::~CZV_Drag2PRegion()
{
    m_core->Detach();
}

void CZV_Drag2PRegion::SetUp()
{
    m_core = std::make_unique<Core>(this, kRegionFillColorKey, Core::Kind::TwoParameter);
    m_core->SetUpdater([this](bool process) { UpdateRegionState(process); });
    FirstConstruction().Run(SetUpDescriptors);
    AddNamedProperty(tr("Cell Type"), QColor(), QColor(0xffa0a0a4));
    for (const qint32 key : {Core::kAnimateRegionContentsKey, Core::kShowCellTypeStatsKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetIntProperty(kPcntTransparencyKey, 75, CPropertyManager::kSilent);
    SetBoolProperty(kCanZoomKey, true, CPropertyManager::kSilent);
}

QPixmap CZV_Drag2PRegion::GetClassIcon()
{
    return zv::ClassIcon<CZV_Drag2PRegion>([] { return QPixmap(); });
}

// --- Region state ---------------------------------------------------------------------------------

void CZV_Drag2PRegion::UpdateRegionState(bool process)
{
    m_core->UpdateRegionState(process, {kXAxisNameKey, kYAxisNameKey});
}

// --- Slots ----------------------------------------------------------------------------------------

void CZV_Drag2PRegion::MakeCellTypeFromUnclassified()
{
    LogMessage(QStringLiteral("2P Make Cell Type From Unclassified"), kLogBasic);
    m_core->MakeCellType(false);
}

void CZV_Drag2PRegion::MakeCellTypeFromClassified()
{
    LogMessage(QStringLiteral("2P Make Cell Type From Classified"), kLogBasic);
    m_core->MakeCellType(true);
}

int CZV_Drag2PRegion::GetNumEquations()
{
    return Core::kNumEquations;
}

QString CZV_Drag2PRegion::GetEquationName(int eqNum)
{
    return m_core->GetEquationName(eqNum);
}

QString CZV_Drag2PRegion::GetEquation(int eqNum)
{
    return m_core->GetEquation(eqNum);
}

void CZV_Drag2PRegion::AnimateRegion(bool bOn)
{
    m_core->AnimateRegion(bOn);
}

void CZV_Drag2PRegion::AnimationOn(bool bOn)
{
    LogNameValue(QStringLiteral("2P Animation"), bOn, kLogBasic);
    SetBoolProperty(Core::kAnimateRegionContentsKey, bOn, CPropertyManager::kNotifyAlways);
}

CRegionState* CZV_Drag2PRegion::GetRegionState()
{
    return m_core->GetRegionState();
}

void CZV_Drag2PRegion::SetRegionState(CRegionState* pRegionState)
{
    m_core->SetRegionState(pRegionState);
}

void CZV_Drag2PRegion::SetCellType(CZV_CellType* pCellType)
{
    m_core->SetCellType(pCellType);
}

CZV_CellType* CZV_Drag2PRegion::GetCellType()
{
    return m_core->GetCellType();
}

// --- Overrides ------------------------------------------------------------------------------------

bool CZV_Drag2PRegion::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (m_core->OnNotify(id, code))
        return true;
    return CDragWidget::OnNotify(sender, id, code, packet);
}

void CZV_Drag2PRegion::OnPropertyChanged(CDataTransfer* packet)
{
    m_core->OnPropertyChanged(packet);
    CDrag2PRegion::OnPropertyChanged(packet);
}

void CZV_Drag2PRegion::CreateAllCommunications()
{
    if (HasFlaggedAncestor() || !GetTopOwner())
        return;
    if (Core::LiesOnCanvasPage(this)) {
        if (!m_core->Attach())
            return;
    }
    CDrag2PRegion::CreateAllCommunications();
}

void CZV_Drag2PRegion::OnActionProperty(qint32 propertyId)
{
    if (propertyId == Core::kMakeCellTypeFromClassifiedKey)
        MakeCellTypeFromClassified();
    else if (propertyId == Core::kMakeCellTypeFromUnclassifiedKey)
        MakeCellTypeFromUnclassified();
    else
        CDrag2PRegion::OnActionProperty(propertyId);
}

void CZV_Drag2PRegion::OnFinishAdd()
{
    CDrag2PRegion::OnFinishAdd();
    if (!CArchive::IsArchiveActive() && !HasFlaggedAncestor())
        UpdateRegionState(true);
}

void CZV_Drag2PRegion::ProcessObject(CDataTransfer* packet)
{
    m_core->RescaleGraphAxes();
    UpdateRegionState(true);
    if (auto* label = dynamic_cast<CDragRegionLabel*>(GetLinkedDragWidget()))
        label->UpdateText();
    if (GetBoolProperty(Core::kAnimateRegionContentsKey))
        AnimateRegion(true);
    CDrag2PRegion::ProcessObject(packet);
}

void CZV_Drag2PRegion::OnChildrenSerialized(CArchive& archive)
{
    CDrag2PRegion::OnChildrenSerialized(archive);
    m_core->AfterChildrenSerialized(archive);
}

void CZV_Drag2PRegion::CreateCustomMenuActions()
{
    if (HasFlaggedAncestor())
        return;
    ClearContextMenuActions();
    CDrag2PRegion::CreateContextMenuActions();
    m_core->AddMenuActions([this](bool on) { AnimationOn(on); }, [this] { MakeCellTypeFromUnclassified(); },
                           [this] { MakeCellTypeFromClassified(); });
}

void CZV_Drag2PRegion::HandleMouseRelease(QMouseEvent* event)
{
    const bool changed = HasGeometryChanged();
    CDrag2PRegion::HandleMouseRelease(event);
    if (changed)
        UpdateRegionState(true);
    ClearGeometryChanged();
}
