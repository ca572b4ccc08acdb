// The one-parameter cell-type region: keys and page, attaching, its one column, notifications,
// menu, the transformed range and the life of its state and results.

#include "StateModel/CanvasObjects/ZV_Drag1PRegion.h"

#include "Platform/LogCalls.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Graphics/Graphs/GraphRequests.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CanvasObjects/ZV_CellTypeRegionCore.h"

using Core = CZV_CellTypeRegionCore;

ZV_REGISTER_CLASS(CZV_Drag1PRegion, CDrag1PRegion);

namespace {

constexpr qint32 kXAxisNameKey = zv::KeyIdOf("XAxisName");

void SetUpDescriptors()
{
    Core::SetUpKeyDescriptors("CZV_Drag1PRegion", Core::Kind::OneParameter);
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_Drag1PRegion::CZV_Drag1PRegion()
{
    SetUp();
}

CZV_Drag1PRegion::CZV_Drag1PRegion(const QString& name, CSmartObject* parent)
    : CDrag1PRegion(name, QString())
{
    SetUp();
    if (parent)
        parent->AddChild(this);
}

CZV_Drag1PRegion::~CZV_Drag1PRegion()
{
    m_core->Detach();
}

void CZV_Drag1PRegion::SetUp()
{
    m_core = std::make_unique<Core>(this, CDragRectangle::kFillColorKey, Core::Kind::OneParameter);
    m_core->SetUpdater([this](bool process) { UpdateRegionState(process); });
    FirstConstruction().Run(SetUpDescriptors);
    AddNamedProperty(tr("Cell Type"), QColor(), QColor(0xffa0a0a4));
    for (const qint32 key : {Core::kRegionColorByRegionCombinationKey, Core::kAnimateRegionContentsKey,
                             Core::kShowCellTypeStatsKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetBoolProperty(kCanZoomKey, true, CPropertyManager::kSilent);
}

QPixmap CZV_Drag1PRegion::GetClassIcon()
{
    return zv::ClassIcon<CZV_Drag1PRegion>([] { return QPixmap(); });
}

// --- Region state ---------------------------------------------------------------------------------

void CZV_Drag1PRegion::UpdateRegionState(bool process)
{
    m_core->UpdateRegionState(process, {kXAxisNameKey});
}

void CZV_Drag1PRegion::SetTransformedRange(double low, double high)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || GetObjectPoints().size() < 2)
        return;
    CSmartTransform& x = canvas->GetXTransform();
    const CTransformation* t = x.AcquireTransformation();
    if (t) {
        QList<QPointF> points = GetObjectPoints();
        points[0].setX(t->TransformedToScale(low));
        points[1].setX(t->TransformedToScale(high));
        SetObjectPoints(points);
        RecomputeGeometry(false);
    }
    x.ReleaseTransformation();
}

// --- Slots ----------------------------------------------------------------------------------------

void CZV_Drag1PRegion::MakeCellTypeFromUnclassified()
{
    m_core->MakeCellType(false);
}

void CZV_Drag1PRegion::MakeCellTypeFromClassified()
{
    LogMessage(QStringLiteral("1P Make Cell Type From Classified"), kLogBasic);
    m_core->MakeCellType(true);
}

int CZV_Drag1PRegion::GetNumEquations()
{
    return Core::kNumEquations;
}

QString CZV_Drag1PRegion::GetEquationName(int eqNum)
{
    return m_core->GetEquationName(eqNum);
}

QString CZV_Drag1PRegion::GetEquation(int eqNum)
{
    return m_core->GetEquation(eqNum);
}

void CZV_Drag1PRegion::AnimateRegion(bool bOn)
{
    m_core->AnimateRegion(bOn);
}

void CZV_Drag1PRegion::AnimationOn(bool bOn)
{
    LogNameValue(QStringLiteral("1P Region Animation"), bOn, kLogBasic);
    SetBoolProperty(Core::kAnimateRegionContentsKey, bOn, CPropertyManager::kNotifyAlways);
}

// --- Overrides ------------------------------------------------------------------------------------

bool CZV_Drag1PRegion::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (m_core->OnNotify(id, code))
        return true;
    return CDragWidget::OnNotify(sender, id, code, packet);
}

void CZV_Drag1PRegion::OnPropertyChanged(CDataTransfer* packet)
{
    m_core->OnPropertyChanged(packet);
    CDrag1PRegion::OnPropertyChanged(packet);
}

void CZV_Drag1PRegion::CreateAllCommunications()
{
    if (HasFlaggedAncestor() || !GetTopOwner())
        return;
    if (Core::LiesOnCanvasPage(this)) {
        if (!m_core->Attach())
            return;
    }
    CDrag1PRegion::CreateAllCommunications();
}

void CZV_Drag1PRegion::OnActionProperty(qint32 propertyId)
{
    if (propertyId == Core::kMakeCellTypeFromClassifiedKey)
        MakeCellTypeFromClassified();
    else if (propertyId == Core::kMakeCellTypeFromUnclassifiedKey)
        MakeCellTypeFromUnclassified();
    else
        CDrag1PRegion::OnActionProperty(propertyId);
}

void CZV_Drag1PRegion::OnFinishAdd()
{
    CDrag1PRegion::OnFinishAdd();
    if (!CArchive::IsArchiveActive() && !HasFlaggedAncestor())
        UpdateRegionState(true);
}

void CZV_Drag1PRegion::ProcessObject(CDataTransfer* packet)
{
    m_core->RescaleGraphAxes();
    if (GetBoolProperty(Core::kAnimateRegionContentsKey))
        AnimateRegion(true);
    CDrag1PRegion::ProcessObject(packet);
}

void CZV_Drag1PRegion::OnChildrenSerialized(CArchive& archive)
{
    CDrag1PRegion::OnChildrenSerialized(archive);
    m_core->AfterChildrenSerialized(archive);
}

void CZV_Drag1PRegion::CreateCustomMenuActions()
{
    if (HasFlaggedAncestor())
        return;
    ClearContextMenuActions();
    AddContextMenuActions();
    m_core->AddMenuActions([this](bool on) { AnimationOn(on); }, [this] { MakeCellTypeFromUnclassified(); },
                           [this] { MakeCellTypeFromClassified(); });
}

void CZV_Drag1PRegion::HandleMouseRelease(QMouseEvent* event)
{
    const bool changed = HasGeometryChanged();
    CDrag1PRegion::HandleMouseRelease(event);
    if (changed)
        UpdateRegionState(true);
    ClearGeometryChanged();
}
