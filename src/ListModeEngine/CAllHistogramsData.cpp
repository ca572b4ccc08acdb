#include "ListModeEngine/CAllHistogramsData.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "ListModeEngine/CClusterIDGroup.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/HistogramFilling.h"
#include "ListModeEngine/ListModeStateAccess.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"

#include <algorithm>

ZV_REGISTER_CLASS(CAllHistogramsData, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CAllHistogramsData::kUpdateFlagKey, "UpdateFlag", PropertyType::Switch, false);

namespace {

CClusterEntry& LookUpClusterEntry(void* group, quint64 identifier)
{
    return static_cast<CClusterIDGroup*>(group)->GetClusterEntry(identifier);
}

// The axis keys of X, Y and Z.
struct AxisKeys
{
    qint32 parameter;
    qint32 resolution;
    qint32 overrideRange;
};
constexpr AxisKeys kAxes[3] = {
    {CData::kXParameterKey, CData::kXDataResolutionKey, CData::kXOverrideLinearRangeKey},
    {CData::kYParameterKey, CData::kYDataResolutionKey, CData::kYOverrideLinearRangeKey},
    {CData::kZParameterKey, CData::kZDataResolutionKey, CData::kZOverrideLinearRangeKey},
};

}  // namespace

CAllHistogramsData::CAllHistogramsData()
{
    SetUp(nullptr);
}

CAllHistogramsData::CAllHistogramsData(const QString& name, CListModeEngine* engine, const QString& description)
    : CSmartObject(name, description)
{
    SetUp(engine);
}

CAllHistogramsData::~CAllHistogramsData()
{
    // The transformations still held belong to histograms that are deleted with the collection.
    ReleaseAll();
}

void CAllHistogramsData::SetUp(CListModeEngine* engine)
{
    m_engine = engine;
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

CListModeEngine* CAllHistogramsData::GetEngine() const
{
    if (m_engine && IsLiveObject(m_engine))
        return m_engine;
    return dynamic_cast<CListModeEngine*>(GetParentObject());
}

QList<CData*> CAllHistogramsData::Histograms() const
{
    QList<CData*> histograms;
    for (CDumbObject* child : GetChildren())
        if (auto* histogram = dynamic_cast<CData*>(child))
            histograms.append(histogram);
    return histograms;
}

CAllHistogramsData::Prepared* CAllHistogramsData::Find(const CData* histogram)
{
    for (Prepared& prepared : m_prepared)
        if (prepared.histogram == histogram)
            return &prepared;
    return nullptr;
}

const CAllHistogramsData::Prepared* CAllHistogramsData::Find(const CData* histogram) const
{
    for (const Prepared& prepared : m_prepared)
        if (prepared.histogram == histogram)
            return &prepared;
    return nullptr;
}

bool CAllHistogramsData::IsInUse(const CData* histogram) const
{
    const Prepared* prepared = Find(histogram);
    return prepared && prepared->inUse;
}

bool CAllHistogramsData::IsDue(const CData* histogram) const
{
    return histogram && IsInUse(histogram) && histogram->GetBoolProperty(CData::kUpdateFlagKey);
}

void CAllHistogramsData::ReleaseTransformations(Prepared& prepared)
{
    // A histogram deleted during the run took its transforms with it.
    const bool alive = prepared.histogram && IsLiveObject(prepared.histogram);
    for (CSmartTransform*& transform : prepared.acquired) {
        if (transform && alive)
            transform->ReleaseTransformation();
        transform = nullptr;
    }
}

void CAllHistogramsData::ReleaseAll()
{
    for (Prepared& prepared : m_prepared)
        ReleaseTransformations(prepared);
}

// --- Pass interface -----------------------------------------------------------------------------

void CAllHistogramsData::Setup()
{
    ReleaseAll();
    m_prepared.clear();
    m_pass = -1;
    CListModeEngine* engine = GetEngine();
    CTransformedParamGroup* transformed = engine ? engine->GetTransformedParamGroup() : nullptr;
    const qint32 parameters = transformed ? transformed->GetChildCount() : 0;

    for (CData* histogram : Histograms()) {
        Prepared prepared;
        prepared.histogram = histogram;
        const qint32 dimensions = histogram->GetIntProperty(CData::kNumDimensionsKey);
        prepared.inUse = dimensions >= 1 && dimensions <= 3 && histogram->CheckParameters(parameters);

        for (int axis = 0; axis < 3; ++axis) {
            const qint32 parameter = histogram->GetIntProperty(kAxes[axis].parameter);
            // X is always prepared when its index is valid; Y and Z only when they name one.
            if (parameter < 0 || parameter >= parameters)
                continue;
            auto* column = dynamic_cast<CTransformedParam*>(transformed->GetChildren().at(parameter));
            CSmartTransform* transform = histogram->GetAxisTransform(axis);
            if (!column || !transform)
                continue;
            const bool keepRange = histogram->GetBoolProperty(kAxes[axis].overrideRange);
            const double low = transform->GetDoubleProperty(CSmartTransform::kLowLinearRangeKey);
            const double high = transform->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey);
            transform->CopyTransform(&column->GetTransform());
            transform->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0.0, kSilent);
            transform->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey,
                                         double(histogram->GetIntProperty(kAxes[axis].resolution)), kSilent);
            if (keepRange) {
                // The own range is a zoom into the parameter's: without the zoom mode the
                // acquisition below would reset it to the parameter's whole range.
                transform->SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, kSilent);
                transform->SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, low, kSilent);
                transform->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, high, kSilent);
            }
            if (CTransformation* transformation = transform->AcquireTransformation()) {
                prepared.acquired[axis] = transform;
                histogram->SetAxisScale(axis, *transformation);
            }
        }
        m_prepared.push_back(prepared);
    }
}

void CAllHistogramsData::ClearForPass(Prepared& prepared)
{
    CData* histogram = prepared.histogram;
    // ClearData announces the change and counts the change counter up.
    histogram->ClearData();
    CListModeEngine* engine = GetEngine();
    const int total = engine ? engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey) : 0;
    const int packet = engine ? engine->GetIntProperty(CListModeEngine::kNumPacketEventsKey) : 0;
    histogram->PrepareEventAccumulation(total, packet);
    prepared.clearedPass = m_pass;
}

void CAllHistogramsData::BeginPass()
{
    ++m_pass;
    for (Prepared& prepared : m_prepared) {
        if (IsLiveObject(prepared.histogram) && IsDue(prepared.histogram))
            ClearForPass(prepared);
    }
}

void CAllHistogramsData::ProcessPacket()
{
    if (!NeedsAnotherPass())
        return;
    CListModeEngine* engine = GetEngine();
    CSmartListMode* store = engine ? engine->GetStore() : nullptr;
    if (!store)
        return;
    auto* clusters = dynamic_cast<CClusterIDGroup*>(engine->GetChild(zv::lm::kClusterIDGroupName));
    auto* regions = dynamic_cast<CRegionStateGroup*>(engine->GetChild(zv::lm::kRegionStateGroupName));
    auto* gates = dynamic_cast<CGateStateGroup*>(engine->GetChild(zv::lm::kGateStateGroupName));
    const bool colourEvents = clusters && clusters->GetBoolProperty(CClusterIDGroup::kColorEventOnKey);
    const quint32 noGateColor = engine->GetUIntProperty(CListModeEngine::kNoGateColorKey);

    // One lock keeps every block of the packet in place while the histograms read them.
    if (!store->LockBlocks())
        return;
    const CRowColumn::GroupSpan values = store->GetGroupSpan(store->GetTransformedIndex());
    const qint32 clusterIndex = store->GetClusterIDsIndex();
    const CRowColumn::GroupSpan ids = store->GetGroupSpan(clusterIndex);
    CRCGroup* idGroup = store->GetGroup(clusterIndex);
    const bool haveIds = colourEvents && ids.row0 && idGroup && idGroup->GetChildCount() > 0;
    const qint32 regionIndex = store->GetRegionStatesIndex();
    const qint32 gateIndex = store->GetGateStatesIndex();
    const qint32 rows = std::min(store->GetUsedRows(), values.rows);

    for (Prepared& prepared : m_prepared) {
        CData* histogram = prepared.histogram;
        if (!IsLiveObject(histogram) || !IsDue(histogram))
            continue;
        // A histogram counted in an earlier pass of this run starts this pass from zero.
        if (prepared.clearedPass != m_pass)
            ClearForPass(prepared);
        histogram->SetBoolProperty(CData::kClusterEventOnKey, colourEvents, kNotifyWhenKeyNotifies);

        zv::lm::HistogramRows input;
        input.values = values.row0;
        input.valueStride = values.stride;
        input.rows = values.row0 ? rows : 0;
        if (haveIds) {
            input.clusterIds = ids.row0;
            input.clusterStride = ids.stride;
        }

        const qint32 mode = histogram->GetIntProperty(CData::kGateModeKey);
        const qint32 index = histogram->GetIntProperty(CData::kRegionGateIndexKey);
        bool count = true;
        if (mode == CData::kAllEvents) {
            histogram->SetUIntProperty(CData::kGateColorKey, noGateColor, kNotifyWhenKeyNotifies);
        } else if (mode == CData::kRegionEvents || mode == CData::kGateEvents) {
            CGroupChild* state = nullptr;
            if (mode == CData::kRegionEvents)
                state = regions ? regions->GetRegionState(index) : nullptr;
            else
                state = gates ? gates->GetGateState(index) : nullptr;
            const qint32 bitGroup = mode == CData::kRegionEvents ? regionIndex : gateIndex;
            CRCGroup* bitColumns = store->GetGroup(bitGroup);
            const CRowColumn::GroupSpan bits = store->GetGroupSpan(bitGroup);
            if (!state || !state->GetBoolProperty(CGroupChild::kEnableKey)) {
                histogram->SetUIntProperty(CData::kGateColorKey, noGateColor, kNotifyWhenKeyNotifies);
                count = false;
            } else {
                histogram->SetUIntProperty(CData::kGateColorKey, state->GetUIntProperty(kColorKey), kNotifyWhenKeyNotifies);
                // A state without its bit column in the packet gates everything out.
                if (!bits.row0 || !bitColumns || index >= bitColumns->GetChildCount())
                    count = false;
                input.gateBits = bits.row0;
                input.gateStride = bits.stride;
                input.gateColumn = index;
            }
        } else {
            count = false;
        }
        if (count)
            zv::lm::FillHistogram(*histogram, input, haveIds ? &LookUpClusterEntry : nullptr, clusters);
    }
    store->UnlockData();
}

void CAllHistogramsData::ScaleCountAxis(CData* histogram)
{
    CSmartTransform* axis = histogram->GetAxisTransform(1);
    if (!axis)
        return;
    const int bins = histogram->GetAllocatedX();
    // The first and the last bin collect what lies beyond the axis and are left out; with fewer
    // than three bins there is no interior and every bin counts.
    const double maximum = bins >= 3 ? histogram->GetRangeStatistics(true, 0, 0).maximum
                                     : histogram->GetRangeStatistics(false, 0, 0).maximum;
    axis->SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::Linear, kSilent);
    const double high = axis->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey);
    axis->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, maximum, kSilent);
    axis->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, maximum, kSilent);
    axis->SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0.0, kSilent);
    if (histogram->GetBoolProperty(CData::kYOverrideLinearRangeKey))
        axis->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, high, kSilent);
    axis->SetDoubleProperty(CSmartTransform::kMaxTransformRangeKey, maximum, kSilent);
}

void CAllHistogramsData::EndPass(bool /*final*/)
{
    for (Prepared& prepared : m_prepared) {
        ReleaseTransformations(prepared);
        CData* histogram = prepared.histogram;
        if (!IsLiveObject(histogram) || !IsDue(histogram))
            continue;
        if (histogram->GetIntProperty(CData::kNumDimensionsKey) == 1)
            ScaleCountAxis(histogram);
        histogram->NotifyDataChanged();
        histogram->SetBoolProperty(CData::kUpdateFlagKey, false, kNotifyWhenKeyNotifies);
    }
    SetBoolProperty(kUpdateFlagKey, false, kNotifyWhenKeyNotifies);
}

void CAllHistogramsData::SetUpdateFlag(bool flag)
{
    SetBoolProperty(kUpdateFlagKey, flag, kNotifyWhenKeyNotifies);
    for (CData* histogram : Histograms())
        histogram->SetBoolProperty(CData::kUpdateFlagKey, flag, kNotifyWhenKeyNotifies);
}

bool CAllHistogramsData::NeedsAnotherPass()
{
    if (GetBoolProperty(kUpdateFlagKey))
        return true;
    for (CData* histogram : Histograms())
        if (histogram->GetBoolProperty(CData::kUpdateFlagKey))
            return true;
    return false;
}

void CAllHistogramsData::RemoveAllHistograms()
{
    ReleaseAll();
    m_prepared.clear();
    RemoveChildren(false);
    SetBoolProperty(kUpdateFlagKey, true, kNotifyWhenKeyNotifies);
}

// --- Overrides ----------------------------------------------------------------------------------

CDumbObject* CAllHistogramsData::CreateChild()
{
    return new CData(QStringLiteral("Data"), QString());
}

QPixmap CAllHistogramsData::GetClassIcon()
{
    return zv::ClassIcon<CAllHistogramsData>();
}

QString CAllHistogramsData::GetSourceFileName()
{
    return QStringLiteral("AllHistogramsData");
}
