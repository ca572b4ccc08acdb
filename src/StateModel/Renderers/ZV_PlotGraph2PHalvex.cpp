// The Halvex subsets of a two-parameter dot plot: keys, the subset list and its choices, and the
// dots stamped into one image.

#include "StateModel/Renderers/ZV_PlotGraph2PHalvex.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

ZV_REGISTER_CLASS(CZV_PlotGraph2PHalvex, CZV_ParamPlot);

using Subsets = CZV_PlotGraph2PHalvex;
ZV_REGISTER_PROPERTY_KEY(Subsets::kPlotEnableHalvexsKey, "PlotEnableHalvexs", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Subsets::kPlotSelectHalvexStatsKey, "PlotSelectHalvexStats", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Subsets::kPlotHalvexOverideColorKey, "PlotHalvexOverideColor", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Subsets::kPlotHalvexColorKey, "PlotHalvexColor", PropertyType::Colour, 0xFFFF0000u);
ZV_REGISTER_PROPERTY_KEY(Subsets::kPlotHalvexDotSizeKey, "PlotHalvexDotSize", PropertyType::Real, 1.5);

namespace {

const QString kChoicesName = QStringLiteral("Halvex Stats");
constexpr qint32 kDotSizeKey = zv::KeyIdOf("PlotDotSize");
constexpr qint32 kUniqueHalvexNameKey = zv::KeyIdOf("UniqueHalvexName");

#define NOOP(text) QT_TRANSLATE_NOOP("QObject", text)
const zv::KeyCaption kKeyTexts[] = {
    {Subsets::kPlotEnableHalvexsKey, NOOP("Enable"), NOOP("Check to enable or disable showing any Halvex subsets."), true},
    {Subsets::kPlotSelectHalvexStatsKey, NOOP("Stats"), NOOP("Choose the Halvex stats that will be displayed."), false},
    {Subsets::kPlotHalvexOverideColorKey, NOOP("Override Color"),
     NOOP("Check to override the animation color for the Halvex subsets."), true},
    {Subsets::kPlotHalvexColorKey, NOOP("Color"), NOOP("Choose the override color for the Halvex subsets."), true},
    {Subsets::kPlotHalvexDotSizeKey, NOOP("Dot Size"), NOOP("Choose the appropriate relative dot size for Halvex dots."),
     true},
};
#undef NOOP

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

bool IsOwnKey(qint32 key)
{
    return key == Subsets::kPlotEnableHalvexsKey || key == Subsets::kPlotSelectHalvexStatsKey ||
           key == Subsets::kPlotHalvexOverideColorKey || key == Subsets::kPlotHalvexColorKey ||
           key == Subsets::kPlotHalvexDotSizeKey;
}

CQlxOptionItem* FindOption(const CQlxCBChoiceDlg* choices, const QString& name)
{
    return choices ? dynamic_cast<CQlxOptionItem*>(choices->GetChild(name)) : nullptr;
}

}  // namespace

CZV_PlotGraph2PHalvex::CZV_PlotGraph2PHalvex()
{
    Init();
}

CZV_PlotGraph2PHalvex::CZV_PlotGraph2PHalvex(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    Init();
}

CZV_PlotGraph2PHalvex::~CZV_PlotGraph2PHalvex() = default;

void CZV_PlotGraph2PHalvex::Init()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetRealLimits(kPlotHalvexDotSizeKey, 0, 6, 2, true);
        if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(kPlotSelectHalvexStatsKey)) {
            auto* editor = new CPropertyActionEditor(QObject::tr("Choose..."));
            editor->m_bCallHandlers = true;
            item->SetEditor(editor);
        }
    });
    ClearProperties();
    for (const qint32 key : {kPlotEnableHalvexsKey, kPlotSelectHalvexStatsKey, kPlotHalvexDotSizeKey})
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, tr("Overrides"));
    for (const qint32 key : {kPlotHalvexOverideColorKey, kPlotHalvexColorKey})
        AddProperty(key, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

void CZV_PlotGraph2PHalvex::CreateChildren()
{
    CZV_ParamPlot::CreateChildren();
    if (GetSubsetChoices())
        return;
    auto* choices = new CQlxCBChoiceDlg(kChoicesName, QString());
    choices->SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    choices->SetWindowTitle(tr("Choose Halvex Stats"));
    choices->SetPrompt(tr("Choose the named Halvex stats you want to plot. "));
    choices->SetNamesColumnTitle(tr("Halvex Stats"));
    choices->SetCheckColumnTitle(tr("Show"));
    AddChild(choices);
}

CQlxCBChoiceDlg* CZV_PlotGraph2PHalvex::GetSubsetChoices() const
{
    return dynamic_cast<CQlxCBChoiceDlg*>(GetChild(kChoicesName));
}

void CZV_PlotGraph2PHalvex::CollectNamedSubsets()
{
    m_subsets.clear();
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    const CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones();
    const CSmartObject* canvas = CSmartObject::AsTree(cellType->GetCanvasWidget());
    const CSmartObject* objects =
        canvas ? CSmartObject::AsTree(canvas->GetChild(QStringLiteral("AllCanvasDragWidgets"))) : nullptr;
    CSmartListMode* packet = cellType->GetModelListModePacket();
    CRCGroup* ids = packet ? packet->GetClusterIDs() : nullptr;
    if (!stages || !objects || stages->GetChildCount() == 0)
        return;
    struct Host
    {
        const CZV_HalvexAllZones* zones;
        qint32 column;
    };
    std::vector<Host> hosts;
    for (CDumbObject* child : objects->GetChildren()) {
        const CSmartObject* host = CSmartObject::AsTree(child);
        if (!host || host->GetClassName() != QLatin1String("CZV_DragHalvexGraph"))
            continue;
        const CSmartObject* graph = CSmartObject::AsTree(host->GetChild(QStringLiteral("HalvexGraph")));
        const auto* zones =
            graph ? dynamic_cast<const CZV_HalvexAllZones*>(graph->GetChild(QStringLiteral("Halvex All Zones"))) : nullptr;
        const qint32 column = ids ? CRCGroup::FindChildIndex(ids, host->GetStringProperty(kUniqueHalvexNameKey)) : -1;
        if (zones)
            hosts.push_back({zones, column});
    }
    if (hosts.empty())
        return;
    const qint32 count = stages->GetChildCount();
    for (qint32 i = count >= 2 ? 1 : 0; i < count; ++i) {
        const CZV_CellTypeZone* stage = stages->GetZoneAt(i);
        if (!stage || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
            continue;
        for (const Host& host : hosts) {
            const CZV_HalvexZone* zone = host.zones->GetZoneAt(i);
            if (!zone)
                continue;
            QList<CZV_HalvexStat*> named;
            zone->CollectNamedStats(named, false);
            for (const CZV_HalvexStat* stat : std::as_const(named))
                m_subsets.append({stage->GetStringProperty(kUserNameKey) + QLatin1Char('_') +
                                      stat->GetStringProperty(CZV_HalvexStat::kStatAliasKey),
                                  host.column,
                                  stat->GetPropertyValue(CZV_HalvexStat::kHalvexStatCombinationKeyKey).toULongLong(),
                                  stat->GetUIntProperty(CZV_HalvexStat::kHalvexStatAnimateColorKey)});
        }
    }
}

void CZV_PlotGraph2PHalvex::UpdateSubsetChoices()
{
    if (!GetBoolProperty(kPlotEnableHalvexsKey))
        return;
    CollectNamedSubsets();
    CQlxCBChoiceDlg* choices = GetSubsetChoices();
    if (!choices)
        return;
    QStringList names;
    for (const Subset& subset : std::as_const(m_subsets))
        if (!names.contains(subset.name))
            names << subset.name;
    bool current = choices->GetChildCount() == names.size();
    for (const QString& name : std::as_const(names))
        current = current && FindOption(choices, name);
    if (current)
        return;
    choices->MarkAllChildren(true);
    for (const QString& name : std::as_const(names)) {
        if (CQlxOptionItem* option = FindOption(choices, name))
            option->SetObsolete(false);
        else
            choices->AddOption(name, false);
    }
    choices->DeleteMarkedChildren();
}

double CZV_PlotGraph2PHalvex::DotDiameter() const
{
    double dotSize = 1.0;
    if (const CAllPlots* plots = GetPlotContainer())
        for (qint32 i = 0; i < plots->GetChildCount(); ++i)
            if (const CDumbObject* plot = plots->GetChildAt(i); plot && plot->GetClassName() == QLatin1String("CZV_PlotGraph2PDots"))
                dotSize = plot->GetDoubleProperty(kDotSizeKey);
    return dotSize * GetDoubleProperty(kPlotHalvexDotSizeKey) * 1000.0 / 72.0;
}

void CZV_PlotGraph2PHalvex::PrepareData()
{
    m_drawable = false;
}

void CZV_PlotGraph2PHalvex::FinishData()
{
    if (GetBoolProperty(kPlotEnableHalvexsKey))
        UpdateSubsetChoices();
    const CQlxCBChoiceDlg* choices = GetSubsetChoices();
    m_drawable = GetBoolProperty(kPlotEnableHalvexsKey) && choices && choices->CountChecked() > 0;
}

void CZV_PlotGraph2PHalvex::RunPasses()
{
    PrepareData();
    AccumulateEvents();
    FinishData();
    InvalidateGraph();
}

void CZV_PlotGraph2PHalvex::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* changed = packet ? packet->GetArg(QStringLiteral("PropChanged")) : nullptr;
    if ((!changed || changed->toBool()) && !IsLoadedChange(packet) && GetGraphWidget() && IsOwnKey(ChangedKey(packet)))
        RunPasses();
}

void CZV_PlotGraph2PHalvex::OnActionProperty(qint32 propertyId)
{
    if (propertyId != kPlotSelectHalvexStatsKey)
        return;
    if (CQlxCBChoiceDlg* choices = GetSubsetChoices(); choices && choices->Edit(true, nullptr) == 1)
        RunPasses();
}

void CZV_PlotGraph2PHalvex::PrepareForEdit()
{
    UpdateSubsetChoices();
    CZV_ParamPlot::PrepareForEdit();
}

void CZV_PlotGraph2PHalvex::OnChildrenSerialized(CArchive& archive)
{
    CZV_ParamPlot::OnChildrenSerialized(archive);
    if (!archive.IsLoading())
        return;
    if (const CQlxCBChoiceDlg* choices = GetSubsetChoices(); choices && choices->CountChecked() == 0)
        SetBoolProperty(kPlotEnableHalvexsKey, false, kSilent);
    SetUserName(tr("Halvex"), kNotifyWhenKeyNotifies);
}

void CZV_PlotGraph2PHalvex::Paint(QPainter* painter)
{
    const CQlxCBChoiceDlg* choices = GetSubsetChoices();
    CZV_CellType* cellType = GetCellType();
    auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget());
    if (!painter || !m_drawable || !GetBoolProperty(kPlotEnableHalvexsKey) || !choices || choices->CountChecked() == 0 ||
        !cellType || !graph)
        return;
    const CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
    if (!profiles || profiles->GetChildCount() < 2)
        return;
    const auto* xProfile = dynamic_cast<CZV_CellTypeParameter*>(
        profiles->FindParameter(graph->GetStringProperty(CGraphWidget::kXAxisNameKey)));
    const auto* yProfile = dynamic_cast<CZV_CellTypeParameter*>(
        profiles->FindParameter(graph->GetStringProperty(CGraphWidget::kYAxisNameKey)));
    const auto validColumn = [](const CZV_CellTypeParameter* p) {
        return p && p->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey) >= 0 &&
               p->GetBoolProperty(CZV_CellTypeParameter::kHasValidStatsKey);
    };
    CSmartListMode* packet = cellType->GetModelListModePacket();
    if (!validColumn(xProfile) || !validColumn(yProfile) || !packet || !GetPlotsWidget())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const qint32 xColumn = xProfile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
    const qint32 yColumn = yProfile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
    const qint32 rows = packet->GetIntProperty(CRowColumn::kUsedNumberOfRowsKey);
    CRowColumn::RowTable data = packet->LockData();
    if (!data) {
        packet->UnlockData();
        return;
    }
    const qint32 transformed = packet->GetTransformedIndex();
    const qint32 typeColumn = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("CellType IDs"));
    const qint32 clusterGroup = packet->GetClusterIDsIndex();
    const qint32 clusterColumns = packet->GetClusterIDs() ? packet->GetClusterIDs()->GetChildCount() : 0;

    // One image in device pixels, one circle mask; the dot's centre lies d/2 above the event.
    const QTransform toDevice = painter->worldTransform();
    const QRect deviceRect = painter->viewport();
    QImage image(deviceRect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double d = DotDiameter();
    const double pixelsPerUnit = std::sqrt(std::abs(toDevice.determinant()));
    const int diameter = std::max(1, int(std::lround(d * pixelsPerUnit)));
    std::vector<std::uint8_t> mask(size_t(diameter) * size_t(diameter));
    for (int j = 0; j < diameter; ++j)
        for (int i = 0; i < diameter; ++i) {
            const double dx = i + 0.5 - diameter / 2.0, dy = j + 0.5 - diameter / 2.0;
            mask[size_t(j) * size_t(diameter) + size_t(i)] = dx * dx + dy * dy <= diameter * diameter / 4.0;
        }
    const qint32 id = cellType->GetID();
    const bool override = GetBoolProperty(kPlotHalvexOverideColorKey);
    for (const Subset& subset : std::as_const(m_subsets)) {
        const CQlxOptionItem* option = FindOption(choices, subset.name);
        if (!option || !option->IsChecked() || subset.column < 0 || subset.column >= clusterColumns)
            continue;
        const quint32 argb = (override ? GetUIntProperty(kPlotHalvexColorKey) : subset.colour) | 0xFF000000u;
        for (qint32 r = 0; r < rows; ++r) {
            const auto* values = reinterpret_cast<const float*>(data[r][transformed]);
            const qint32 type = typeColumn >= 0 ? qint32(values[typeColumn]) : 0;
            const quint64 code = reinterpret_cast<const quint64*>(data[r][clusterGroup])[subset.column];
            if (code != subset.key || type != id)
                continue;
            const QPointF at = toDevice.map(QPointF(transforms.x->TransformedToScale2(values[xColumn]),
                                                    transforms.y->TransformedToScale2(values[yColumn]) - d / 2.0));
            const int left = int(std::lround(at.x())) - diameter / 2 - deviceRect.left();
            const int top = int(std::lround(at.y())) - diameter / 2 - deviceRect.top();
            for (int j = 0; j < diameter; ++j) {
                const int y = top + j;
                if (y < 0 || y >= image.height())
                    continue;
                auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
                for (int i = 0; i < diameter; ++i) {
                    const int x = left + i;
                    if (x >= 0 && x < image.width() && mask[size_t(j) * size_t(diameter) + size_t(i)])
                        line[x] = argb;
                }
            }
        }
    }
    packet->UnlockData();
    painter->save();
    painter->resetTransform();
    painter->drawImage(deviceRect.topLeft(), image);
    painter->restore();
}

QPixmap CZV_PlotGraph2PHalvex::GetClassIcon()
{
    return zv::ClassIcon<CZV_PlotGraph2PHalvex>([] { return QPixmap(); });
}

QString CZV_PlotGraph2PHalvex::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotGraph2PHalvex");
}

QString CZV_PlotGraph2PHalvex::GetDescription()
{
    return tr("This set of properties appears on the Halvex tab in the dialog            used for editing a 2P "
              "dot-plots. You can view and edit these properties by            double-clicking a dot-plot or by "
              "right-clicking on a dot-plot and choosing Edit Graphics.");
}
