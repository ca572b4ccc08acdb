// The model renderers' base: the cell-type link found up the tree, the links the graph sets, the
// shared painting helpers and the stage boundaries; and the plain renderer CZV_PlotCTParam.

#include "StateModel/Renderers/ZV_ParamPlot.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Configuration/CConfiguration.h"
#include "Platform/ParallelProcessing.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtGui/QDoubleValidator>
#include <QtGui/QIntValidator>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CZV_ParamPlot, CPlot);
ZV_REGISTER_CLASS(CZV_PlotCTParam, CZV_ParamPlot);

ZV_REGISTER_PROPERTY_KEY(CZV_PlotCTParam::kPlotEnableKey, "PlotEnable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotCTParam::kPlotLineWidthKey, "PlotLineWidth", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(CZV_PlotCTParam::kPlotLineStyleKey, "PlotLineStyle", PropertyType::LineStyle, 1);

static_assert(CZV_ParamPlot::CELL_TYPE_REQUEST == CZV_CellType::s_commandBase);

// --- CZV_ParamPlot --------------------------------------------------------------------------------

CZV_ParamPlot::CZV_ParamPlot() = default;

CZV_ParamPlot::CZV_ParamPlot(const QString& name, const QString& description) : CPlot(name, description) {}

CZV_ParamPlot::~CZV_ParamPlot() = default;

CZV_CellType* CZV_ParamPlot::GetCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

void CZV_ParamPlot::SetCellType(CZV_CellType* cellType)
{
    m_cellType.Set(cellType);
}

CSmartObject* CZV_ParamPlot::GetLinkedModelObject() const
{
    return dynamic_cast<CSmartObject*>(m_linkedObject.Get());
}

void CZV_ParamPlot::SetLinkedModelObject(CSmartObject* object)
{
    m_linkedObject.Set(object);
}

CZV_CellTypeParameter* CZV_ParamPlot::GetProfile() const
{
    return dynamic_cast<CZV_CellTypeParameter*>(m_profile.Get());
}

void CZV_ParamPlot::SetProfile(CZV_CellTypeParameter* profile)
{
    m_profile.Set(profile);
}

int CZV_ParamPlot::PointsToUnits(double points)
{
    return int(points * kUnitsPerPoint);
}

QColor CZV_ParamPlot::OpaqueColor(quint32 argb)
{
    return QColor(QRgb(argb | 0xFF000000u));
}

CAllPlots* CZV_ParamPlot::GetPlotContainer() const
{
    CPlotsWidget* canvas = GetPlotsWidget();
    return canvas ? canvas->GetAllPlots() : nullptr;
}

qint32 CZV_ParamPlot::GetClampedInt(qint32 key) const
{
    const qint32 value = GetIntProperty(key);
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
    const auto* validator = descriptor ? qobject_cast<const QIntValidator*>(descriptor->GetValidator()) : nullptr;
    if (!validator || validator->bottom() > validator->top())
        return value;
    return std::clamp(value, validator->bottom(), validator->top());
}

double CZV_ParamPlot::GetClampedDouble(qint32 key) const
{
    const double value = GetDoubleProperty(key);
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
    const auto* validator = descriptor ? qobject_cast<const QDoubleValidator*>(descriptor->GetValidator()) : nullptr;
    if (!validator || !(validator->bottom() <= validator->top()))
        return value;
    if (std::isnan(value))
        return validator->bottom();
    return std::clamp(value, validator->bottom(), validator->top());
}

qint32 CZV_ParamPlot::ChangedKey(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    return key ? key->toInt() : 0;
}

bool CZV_ParamPlot::IsLoadedChange(CDataTransfer* packet)
{
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    return control && control->toInt() == 4;
}

void CZV_ParamPlot::InvalidateGraph()
{
    if (auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget()))
        CGraphWidget::InvalidatePlots(graph);
}

CSharedEventPass& CZV_ParamPlot::SharedEventPass()
{
    const CSmartObject* parent = GetParentObject();
    if (!m_sharedPass || m_sharedPassParent != parent) {
        m_sharedPass.reset();
        if (parent)
            for (qint32 i = 0; i < parent->GetChildCount() && !m_sharedPass; ++i) {
                auto* sibling = dynamic_cast<CZV_ParamPlot*>(parent->GetChildAt(i));
                if (sibling && sibling != this && sibling->m_sharedPassParent == parent)
                    m_sharedPass = sibling->m_sharedPass;
            }
        if (!m_sharedPass)
            m_sharedPass = std::make_shared<CSharedEventPass>();
        m_sharedPassParent = parent;
    }
    // The pass counts on as many threads as the model classifies on.
    const CZV_CellTypeMap* model = RequestModelDocument();
    m_sharedPass->SetWorkers(model ? model->ClassificationWorkerCount() : zv::ApplicationThreadCount());
    return *m_sharedPass;
}

zv::profile::EventColumns CZV_ParamPlot::FindEventColumns(CSmartListMode* packet, qint32 measurementColumn)
{
    zv::profile::EventColumns columns;
    CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
    if (!transformed)
        return columns;
    columns.id = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    columns.state = CRCGroup::FindChildIndex(transformed, QStringLiteral("StateIndex"));
    columns.zoneColor = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone Colors"));
    columns.zoneId = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone IDs"));
    columns.value = measurementColumn;
    return columns;
}

CSharedEventPass::Source CZV_ParamPlot::LockedEventSource(CSmartListMode* packet,
                                                          const zv::profile::EventColumns& columns)
{
    CSharedEventPass::Source source;
    source.columns = columns;
    if (!packet)
        return source;
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
    const qint32 used = packet->GetUsedRows();
    source.rows.row0 = span.row0;
    source.rows.stride = span.stride;
    source.rows.rows = span.row0 ? std::max(0, std::min(used, span.rows)) : 0;
    source.rows.usedRows = used;
    source.signature = packet->GetSignature();
    return source;
}

CZV_CellTypeMap* CZV_ParamPlot::RequestModelDocument()
{
    CDataTransfer packet;
    if (SendRequest(zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap")), &packet))
        if (const QVariant* address = packet.GetArg(QStringLiteral("CellType Map Address")))
            return ::FindLiveObject<CZV_CellTypeMap>(*address);
    return nullptr;
}

void CZV_ParamPlot::AddExpressionProfilePreference(qint32 key, const QString& separatorLabel)
{
    if (CArchive::IsArchiveActive())
        return;
    auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration());
    CConfigurationSection* graphics = configuration ? configuration->GetSection(QStringLiteral("Graphics")) : nullptr;
    if (!graphics)
        return;
    graphics->AddSubsectionPreference(key, this, QStringLiteral("Expression Profile"), 1, QString(), QString(),
                                      !separatorLabel.isEmpty(), separatorLabel);
}

void CZV_ParamPlot::LinkCellType()
{
    CDataTransfer packet;
    CZV_CellType* found = nullptr;
    if (SendRequest(CELL_TYPE_REQUEST, &packet)) {
        if (const QVariant* address = packet.GetArg(QStringLiteral("CellType Address")))
            found = ::FindLiveObject<CZV_CellType>(*address);
    }
    m_cellType.Set(found);
}

void CZV_ParamPlot::PrepareData()
{
    if (!GetCellType())
        LinkCellType();
}

void CZV_ParamPlot::CreateAllCommunications()
{
    if (GetRoot() && !HasFlaggedAncestor() && GetTopOwner())
        LinkCellType();
    CPlot::CreateAllCommunications();
}

void CZV_ParamPlot::PaintStageBoundaries(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    CAllPlots* plots = GetPlotContainer();
    if (!painter || !cellType || !plots)
        return;
    CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones();
    CZV_AcquiredTransforms transforms(this);
    if (!stages || !transforms)
        return;
    const QPen oldPen = painter->pen();
    const QBrush oldBrush = painter->brush();
    QPen pen(OpaqueColor(plots->GetUIntProperty(CAllPlots::kGridColorKey)));
    pen.setStyle(Qt::PenStyle(plots->GetIntProperty(CAllPlots::kGridLineStyleKey)));
    pen.setWidth(PointsToUnits(plots->GetIntProperty(CAllPlots::kGridLineWidthKey)));
    painter->setPen(pen);
    const int yTop = int(transforms.y->TransformedToScale2(100.0));
    const int yBottom = int(transforms.y->TransformedToScale2(0.0));
    for (qint32 i = 0; i < stages->GetChildCount(); ++i) {
        const CZV_CellTypeZone* stage = stages->GetZoneAt(i);
        if (!stage || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey) ||
            !stage->GetBoolProperty(CZV_CellTypeZone::kZoneShowKey))
            continue;
        const int x1 = int(transforms.x->LinearToScale2(stage->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey)));
        const int x2 = int(transforms.x->LinearToScale2(stage->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey)));
        painter->drawLine(x1, yTop, x1, yBottom);
        painter->drawLine(x2, yTop, x2, yBottom);
    }
    painter->setPen(oldPen);
    painter->setBrush(oldBrush);
}

quint16 CZV_ParamPlot::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_ParamPlot::GetClassIcon()
{
    return zv::ClassIcon<CZV_ParamPlot>();
}

QString CZV_ParamPlot::GetSourceFileName()
{
    return QStringLiteral("ZV_ParamPlot");
}

// --- CZV_AcquiredTransforms ------------------------------------------------------------------------

CZV_AcquiredTransforms::CZV_AcquiredTransforms(const CPlot* plot)
{
    CPlotsWidget* canvas = plot ? plot->GetPlotsWidget() : nullptr;
    if (!canvas)
        return;
    m_xSource = &canvas->GetXTransform();
    m_ySource = &canvas->GetYTransform();
    x = m_xSource->AcquireTransformation();
    y = m_ySource->AcquireTransformation();
}

CZV_AcquiredTransforms::~CZV_AcquiredTransforms()
{
    if (m_xSource)
        m_xSource->ReleaseTransformation();
    if (m_ySource)
        m_ySource->ReleaseTransformation();
}

// --- CZV_PlotCTParam ------------------------------------------------------------------------------

namespace {

const zv::KeyCaption kPlotCTParamTexts[] = {
    {CZV_PlotCTParam::kPlotEnableKey, QT_TRANSLATE_NOOP("QObject", "Enable Plot"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable the plot.")},
    {CZV_PlotCTParam::kPlotLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Choose line width for the plot.")},
    {CZV_PlotCTParam::kPlotLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Choose the desired line style.")},
};

CFirstConstruction& PlotCTParamFirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotCTParam::CZV_PlotCTParam()
{
    InitProperties();
}

CZV_PlotCTParam::CZV_PlotCTParam(const QString& name, const QString& description) : CZV_ParamPlot(name, description)
{
    InitProperties();
}

CZV_PlotCTParam::~CZV_PlotCTParam() = default;

void CZV_PlotCTParam::InitProperties()
{
    PlotCTParamFirstConstruction().Run([] { zv::ApplyKeyCaptions("QObject", kPlotCTParamTexts); });
    ClearProperties();
    AddProperty(kPlotEnableKey, 1, 0);
    AddProperty(kPlotLineWidthKey, 1, 0);
    AddProperty(kPlotLineStyleKey, 1, 0);
}

void CZV_PlotCTParam::Paint(QPainter* /*painter*/)
{
    // The switch is read, as the layer always has; the class has nothing to draw.
    [[maybe_unused]] const bool enabled = GetBoolProperty(kPlotEnableKey);
}

QString CZV_PlotCTParam::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotCTParam");
}
