#include "ListModeEngine/CTransformedParamGroup.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CTransformation.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CParameterSource.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/EngineRowBlocks.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "mathematics/CNRPlus.h"
#include "SmartSystem/CLiveObjects.h"

#include <bit>

ZV_REGISTER_CLASS(CTransformedParamGroup, CLMGroup);
ZV_REGISTER_PROPERTY_KEY(CTransformedParamGroup::kTransformResolutionKey, "TransformResolution", PropertyType::Real,
                         10000.0);
ZV_REGISTER_PROPERTY_KEY(CTransformedParamGroup::kZeroDataSpreadKey, "ZeroDataSpread", PropertyType::Real, 0.0);

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {CTransformedParamGroup::kZeroDataSpreadKey, QT_TRANSLATE_NOOP("CTransformedParamGroup", "Zero Data Spread"),
     QT_TRANSLATE_NOOP("CTransformedParamGroup", "Choose >0.0 to spread out data piled up in channel 0.")},
};

constexpr quint32 kNotify1 = CPropertyManager::kSilent;
constexpr quint32 kNotify2 = CPropertyManager::kNotifyWhenKeyNotifies;

}  // namespace

CTransformedParamGroup::CTransformedParamGroup()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CTransformedParamGroup", kKeyTexts); });
}

CTransformedParamGroup::CTransformedParamGroup(const QString& name, const QString& description,
                                               CListModeEngine* engine)
    : CLMGroup(name, description), m_engine(engine)
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CTransformedParamGroup", kKeyTexts); });
}

CTransformedParamGroup::~CTransformedParamGroup() = default;

CDumbObject* CTransformedParamGroup::CreateChild()
{
    return new CTransformedParam(QStringLiteral("P%1").arg(GetChildCount() + 1), tr("Transformed parameter"));
}

QString CTransformedParamGroup::GetSourceFileName()
{
    return QStringLiteral("TransformedParamGroup");
}

CTransformedParam* CTransformedParamGroup::GetColumn(qint32 index) const
{
    return dynamic_cast<CTransformedParam*>(GetChildAt(index));
}

CListModeEngine* CTransformedParamGroup::GetEngine() const
{
    return m_engine ? m_engine : dynamic_cast<CListModeEngine*>(GetParentObject());
}

qint32 CTransformedParamGroup::CompensatedCount() const
{
    CListModeEngine* engine = GetEngine();
    const CSmartObject* group = engine ? engine->GetCompensatedParamGroup() : nullptr;
    return group ? group->GetChildCount() : 0;
}

CSmartObject* CTransformedParamGroup::CalculatedGroup() const
{
    CListModeEngine* engine = GetEngine();
    return engine ? engine->GetCalculatedParamGroup() : nullptr;
}

qint32 CTransformedParamGroup::CalculatedCount() const
{
    const CSmartObject* group = CalculatedGroup();
    return group ? group->GetChildCount() : 0;
}

// --- Set-up --------------------------------------------------------------------------------------

void CTransformedParamGroup::SetupFromDataSet()
{
    CListModeEngine* engine = GetEngine();
    CSmartObject* compensated = engine ? engine->GetCompensatedParamGroup() : nullptr;
    CSmartObject* calculated = CalculatedGroup();
    CLinearParamGroup* linear = engine ? engine->GetLinearParamGroup() : nullptr;
    const qint32 nComp = CompensatedCount();
    const qint32 nCalc = CalculatedCount();
    const qint32 total = nComp + nCalc;
    bool rebuild = total != GetChildCount();
    if (linear && linear->GetBoolProperty(CLinearParamGroup::kSomeParameterHasChangedKey)) {
        rebuild = true;
        linear->SetBoolProperty(CLinearParamGroup::kSomeParameterHasChangedKey, false, kNotify2);
    }
    for (qint32 k = 0; !rebuild && k < nCalc; ++k) {
        const CDumbObject* parameter = calculated->GetChildAt(k);
        const CDumbObject* column = GetChildAt(nComp + k);
        rebuild = parameter->GetStringProperty(kNameKey) != column->GetStringProperty(kNameKey)
                  || parameter->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey)
                         != column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey)
                  || parameter->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey)
                         != column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
    }
    if (rebuild) {
        for (qint32 i = 0; i < GetChildCount(); ++i)
            if (CTransformedParam* column = GetColumn(i))
                column->ReleaseTransformation();
        m_transformsAcquired = false;
        RemoveChildren(false);
        for (qint32 i = 0; i < nComp; ++i) {
            auto* column = dynamic_cast<CTransformedParam*>(CreateChild());
            column->SetAutoAdjustPending(true);
            column->SetBoolProperty(CTransformedParam::kAutoTransformKey, true, kNotify2);
            column->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kNotify2);
            column->GetMedian().SetRange(0, 100, 100);
            const QString lookup = compensated->GetChildAt(i)->GetStringProperty(CGroupChild::kLookupNameKey);
            if (!lookup.isEmpty()) {
                column->SetStringProperty(kNameKey, lookup, kNotify2);
                column->SetStringProperty(CGroupChild::kLookupNameKey, lookup, kNotify2);
            }
            AddChild(column);
        }
        for (qint32 k = 0; k < nCalc; ++k) {
            const CDumbObject* parameter = calculated->GetChildAt(k);
            auto* column = dynamic_cast<CTransformedParam*>(CreateChild());
            column->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kNotify2);
            QString name = parameter->GetStringProperty(CGroupChild::kLookupNameKey);
            if (name.isEmpty())
                name = parameter->GetStringProperty(kNameKey);
            column->SetStringProperty(kNameKey, name, kNotify2);
            column->SetStringProperty(CGroupChild::kLookupNameKey, name, kNotify2);
            column->GetTransform().SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::Linear, kNotify1);
            column->GetTransform().SetIntProperty(CSmartTransform::kMinLinearOptionKey, CSmartTransform::kUserDefinedMin,
                                                  kNotify1);
            column->SetAutoAdjustPending(false);
            column->SetBoolProperty(CTransformedParam::kAutoTransformKey, false, kNotify2);
            column->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kNotify2);
            AddChild(column);
        }
        if (nCalc > 0) {
            if (auto* group = dynamic_cast<CLMGroup*>(calculated)) {
                group->SetUpdateFlag(true);
                group->SetPendingSetUp(true);
            }
        }
    }
    CSmartListMode* store = engine ? engine->GetStore() : nullptr;
    if (store && zv::lm::RequestedColumns(store, zv::lm::kTransformed) != total) {
        zv::lm::SetRequestedColumns(store, zv::lm::kTransformed, total);
        store->PerformMemoryAllocations();
    }
}

void CTransformedParamGroup::ClearPending()
{
    CListModeEngine* engine = GetEngine();
    CSmartListMode* store = engine ? engine->GetStore() : nullptr;
    const qint32 nComp = std::min(CompensatedCount(), GetChildCount());
    for (qint32 i = 0; i < nComp; ++i) {
        const CDumbObject* column = GetChildAt(i);
        QString name = column->GetStringProperty(CGroupChild::kLookupNameKey);
        if (name.isEmpty())
            name = column->GetStringProperty(kNameKey);
        zv::lm::RenameStoreColumn(store, zv::lm::kTransformed, i, name);
    }
    CLMGroup::ClearPending();
}

void CTransformedParamGroup::UpdateCalculatedColumn(qint32 index, bool add, bool fromCalculatedLinear)
{
    CListModeEngine* engine = GetEngine();
    const qint32 nComp = CompensatedCount();
    if (add) {
        auto* column = dynamic_cast<CTransformedParam*>(CreateChild());
        CSmartObject* sourceGroup =
            fromCalculatedLinear ? (engine ? engine->GetCalculatedLinParamGroup() : nullptr) : CalculatedGroup();
        if (const CDumbObject* source = sourceGroup ? sourceGroup->GetChildAt(index) : nullptr)
            column->SetStringProperty(kNameKey, source->GetStringProperty(kNameKey), kNotify2);
        AddChild(column);
    } else {
        const qint32 offset = fromCalculatedLinear ? CLinearParamGroup::GetColumnCount(engine) : nComp;
        if (CDumbObject* column = GetChildAt(index + offset))
            DeleteChild(column, false, false);
    }
    zv::lm::SetRequestedColumns(engine ? engine->GetStore() : nullptr, zv::lm::kTransformed,
                                nComp + CalculatedCount());
}

void CTransformedParamGroup::RemoveAllColumns()
{
    CListModeEngine* engine = GetEngine();
    for (qint32 i = 0; i < GetChildCount(); ++i)
        if (CTransformedParam* column = GetColumn(i))
            column->ReleaseTransformation();
    m_transformsAcquired = false;
    RemoveChildren(false);
    zv::lm::SetRequestedColumns(engine ? engine->GetStore() : nullptr, zv::lm::kTransformed, 0);
}

// --- Passes --------------------------------------------------------------------------------------

void CTransformedParamGroup::BeginPass()
{
    if (NeedsAnotherPass())
        PrepareColumnTransforms();
}

void CTransformedParamGroup::PrepareColumnTransforms()
{
    CListModeEngine* engine = GetEngine();
    m_transformsAcquired = true;
    const double R = GetDoubleProperty(kTransformResolutionKey);
    CSmartObject* compensated = engine ? engine->GetCompensatedParamGroup() : nullptr;
    CParameterSource* database = engine ? engine->GetParameterSource() : nullptr;
    const qint32 nComp = std::min(CompensatedCount(), GetChildCount());
    for (qint32 i = 0; i < nComp; ++i) {
        const CDumbObject* c = compensated->GetChildAt(i);
        CTransformedParam* column = GetColumn(i);
        if (!column)
            continue;
        CSmartTransform& t = column->GetTransform();
        if (column->IsAutoAdjustPending()) {
            // The measurement's own transform when the database has (or makes) the column's
            // measurement; otherwise the default chosen by the column's range.
            column->ReleaseTransformation();
            if (!database || !database->UpdateFromEngine(column)) {
                t.ResetToLogDefaults();
                t.SetIntProperty(CSmartTransform::kMinLinearOptionKey, CSmartTransform::kUserDefinedMin, kNotify1);
                column->SetDefaultTransformFromRange(c);
                const double maximum = c->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
                const double minimum = c->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
                t.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, maximum, kNotify1);
                t.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, maximum, kNotify1);
                t.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, minimum, kNotify1);
                t.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, minimum, kNotify1);
                t.SetDoubleProperty(CSmartTransform::kMaxTransformRangeKey, R, kNotify1);
            }
            column->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, R, kNotify2);
            column->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey, -R, kNotify2);
            column->AcquireTransformation();
        } else {
            column->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey,
                                      t.GetDoubleProperty(CSmartTransform::kMaxTransformRangeKey), kNotify2);
            const CTransformation* tf = column->AcquireTransformation();
            column->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey, tf->transformedMin, kNotify2);
        }
        column->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, R, kNotify2);
        column->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, -R, kNotify2);
    }
    ClearPending();
}

void CTransformedParamGroup::ChooseTransform(CTransformedParam* column, qint32 index, float low, float high,
                                             CParameterSource*& database, bool& databaseAsked)
{
    CListModeEngine* engine = GetEngine();
    // The choice reads the range of the packet under the present transform.
    column->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, low, kNotify2);
    column->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, high, kNotify2);
    column->AutoAdjustTransform(engine, index);
    if (!databaseAsked && engine) {
        database = engine->GetParameterSource();
        databaseAsked = true;
    }
    if (database)
        database->UpdateTransformFromColumn(column);
}

void CTransformedParamGroup::ProcessPacket()
{
    CListModeEngine* engine = GetEngine();
    if (!NeedsAnotherPass())
        return;
    const qint32 nComp = CompensatedCount();
    if (nComp + CalculatedCount() != GetChildCount()) {
        SetUpdateFlag(false);
        return;
    }
    CSmartListMode* store = engine ? engine->GetStore() : nullptr;
    if (!store || !store->LockBlocks())
        return;
    const qint32 n = store->GetUsedRows();
    const zv::lm::FloatRows in = zv::lm::StoreFloatRows(store, zv::lm::kCompensated);
    const zv::lm::FloatRows out = zv::lm::StoreFloatRows(store, zv::lm::kTransformed);
    const float s = float(GetDoubleProperty(kZeroDataSpreadKey));
    // Asked for when a column first chooses its transform.
    CParameterSource* database = nullptr;
    bool databaseAsked = false;
    const qint32 rows = in.base && out.base ? std::min({n, in.rows, out.rows}) : 0;
    const qint32 columns = in.base && out.base ? qint32(std::min<qsizetype>({nComp, in.stride, out.stride})) : 0;
    // What each column needs through the packet.
    struct ColumnRun
    {
        CTransformedParam* column = nullptr;
        const CTransformation* transformation = nullptr;
        float minLow = 0;
        float maxHigh = 0;
        float low = 0;
        float high = 0;
        // The range before the packet, where the pass under a chosen transform starts.
        float startLow = 0;
        float startHigh = 0;
        bool binned = false;
        bool heldBefore = false;
    };
    std::vector<ColumnRun> runs;
    runs.reserve(std::size_t(std::max(columns, 0)));
    // The columns that go a block of rows at a time, and those of them that first choose their
    // transform.
    std::vector<qint32> blocked;
    std::vector<qint32> choosing;
    for (qint32 i = 0; i < columns; ++i) {
        ColumnRun run;
        run.column = GetColumn(i);
        CTransformedParam* column = run.column;
        if (!column) {
            runs.push_back(run);
            continue;
        }
        run.maxHigh = float(column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey));
        run.minLow = float(column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey));
        const float high = float(column->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey));
        const float low = float(column->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey));
        run.binned = column->MedianHasBins();
        if (run.binned)
            column->GetMedian().Reset();
        run.high = high;
        run.low = low;
        run.startHigh = high;
        run.startLow = low;
        run.heldBefore = column->GetTransformation() != nullptr;
        run.transformation = column->AcquireTransformation();
        CRunningMedian* median = run.binned ? &column->GetMedian() : nullptr;
        // Without the spread every column goes with the blocks below; one still to choose its
        // transform first has its whole packet under the present one (for the range and the
        // values the choice reads).  The spread draws from the shared generator column after
        // column, row after row: those columns go whole, here.
        if (s <= 0) {
            if (column->IsAutoAdjustPending() && rows >= 1)
                choosing.push_back(i);
            blocked.push_back(i);
            runs.push_back(run);
            continue;
        }
        CNRPlus::SetRandomSeed(kSpreadSeed);
        zv::lm::TransformColumn(in.base + i, in.stride, out.base + i, out.stride, rows, *run.transformation, s,
                                run.minLow, run.maxHigh, median, run.low, run.high, m_scratch);
        if (column->IsAutoAdjustPending() && rows >= 1) {
            ChooseTransform(column, i, run.low, run.high, database, databaseAsked);
            run.maxHigh = float(column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey));
            run.minLow = float(column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey));
            if (run.binned)
                column->GetMedian().Reset();
            run.high = high;
            run.low = low;
            run.transformation = column->AcquireTransformation();
            CNRPlus::SetRandomSeed(kSpreadSeed);
            zv::lm::TransformColumn(in.base + i, in.stride, out.base + i, out.stride, rows, *run.transformation, s,
                                    run.minLow, run.maxHigh, median, run.low, run.high, m_scratch);
        }
        runs.push_back(run);
    }

    // The passes of the blocked columns run on the engine's workers, every block into its own
    // ranges and medians, which are added in block order.
    const qint32 blocks = zv::lm::EngineBlockCount(rows);
    const qint32 workers = engine ? engine->WorkerCount() : 1;
    const std::size_t cells = std::size_t(blocks) * std::size_t(std::max(columns, 0));
    m_blockRanges.resize(cells * 2);
    if (m_blockScratch.size() < std::size_t(blocks))
        m_blockScratch.resize(std::size_t(blocks));
    for (zv::lm::TransformScratch& scratch : m_blockScratch) {
        scratch.values.resize(std::size_t(zv::lm::kRoadBlockRows));
        scratch.stored.resize(std::size_t(zv::lm::kRoadBlockRows));
    }
    const auto pass = [&](const std::vector<qint32>& which, bool withMedians) {
        if (which.empty() || rows <= 0)
            return;
        zv::lm::RunEngineBlocks(rows, workers, [&](qint32 b, qint32 first, qint32 end) {
            float* ranges = m_blockRanges.data() + std::size_t(b) * std::size_t(columns) * 2;
            std::unique_ptr<CRunningMedian>* medians =
                withMedians ? m_blockMedians.data() + std::size_t(b) * std::size_t(columns) : nullptr;
            for (const qint32 i : which) {
                ranges[2 * i] = runs[std::size_t(i)].low;
                ranges[2 * i + 1] = runs[std::size_t(i)].high;
                if (medians && runs[std::size_t(i)].binned)
                    medians[i]->Reset();
            }
            zv::lm::TransformScratch& scratch = m_blockScratch[std::size_t(b)];
            for (qint32 r0 = first; r0 < end; r0 += zv::lm::kRoadBlockRows) {
                const qint32 count = std::min(zv::lm::kRoadBlockRows, end - r0);
                const qsizetype inRow = qsizetype(r0) * in.stride;
                const qsizetype outRow = qsizetype(r0) * out.stride;
                for (const qint32 i : which) {
                    const ColumnRun& run = runs[std::size_t(i)];
                    CRunningMedian* median = medians && run.binned ? medians[i].get() : nullptr;
                    zv::lm::TransformColumn(in.base + inRow + i, in.stride, out.base + outRow + i, out.stride, count,
                                            *run.transformation, 0, run.minLow, run.maxHigh, median, ranges[2 * i],
                                            ranges[2 * i + 1], scratch);
                }
            }
        });
        for (qint32 b = 0; b < blocks; ++b) {
            const float* ranges = m_blockRanges.data() + std::size_t(b) * std::size_t(columns) * 2;
            for (const qint32 i : which)
                zv::lm::WidenRange(ranges[2 * i], ranges[2 * i + 1], runs[std::size_t(i)].low,
                                   runs[std::size_t(i)].high);
        }
    };

    // The columns that choose their transform: their packet under the present transform (the
    // range alone is kept), then the choice, column by column in column order.
    pass(choosing, false);
    for (const qint32 i : choosing) {
        ColumnRun& run = runs[std::size_t(i)];
        CTransformedParam* column = run.column;
        ChooseTransform(column, i, run.low, run.high, database, databaseAsked);
        run.maxHigh = float(column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey));
        run.minLow = float(column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey));
        run.high = run.startHigh;
        run.low = run.startLow;
        run.transformation = column->AcquireTransformation();
    }

    // Every blocked column under its transform, into the medians too.
    if (!blocked.empty() && rows > 0) {
        while (m_blockMedians.size() < cells)
            m_blockMedians.push_back(std::make_unique<CRunningMedian>());
        for (const qint32 i : blocked) {
            const ColumnRun& run = runs[std::size_t(i)];
            if (!run.binned)
                continue;
            const CRunningMedian& median = run.column->GetMedian();
            for (qint32 b = 0; b < blocks; ++b) {
                CRunningMedian& copy = *m_blockMedians[std::size_t(b) * std::size_t(columns) + std::size_t(i)];
                if (copy.GetMode() != CRunningMedian::kBinned || copy.GetLow() != median.GetLow()
                    || copy.GetHigh() != median.GetHigh() || copy.GetBins().size() != median.GetBins().size())
                    copy.SetRange(median.GetLow(), median.GetHigh(), int(median.GetBins().size()));
            }
        }
        pass(blocked, true);
        for (const qint32 i : blocked) {
            const ColumnRun& run = runs[std::size_t(i)];
            if (!run.binned)
                continue;
            CRunningMedian& median = run.column->GetMedian();
            for (qint32 b = 0; b < blocks; ++b)
                median.Merge(m_blockMedians[std::size_t(b) * std::size_t(columns) + std::size_t(i)].get());
        }
    }
    for (const ColumnRun& run : runs) {
        CTransformedParam* column = run.column;
        if (!column)
            continue;
        column->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, run.low, kNotify2);
        column->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, run.high, kNotify2);
        column->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kNotify2);
        if (!run.heldBefore && !m_transformsAcquired)
            column->ReleaseTransformation();
    }
    SetUpdateFlag(false);
    store->UnlockData();
}

void CTransformedParamGroup::EndPass()
{
    if (!m_transformsAcquired)
        return;
    const qint32 nComp = std::min(CompensatedCount(), GetChildCount());
    for (qint32 i = 0; i < nComp; ++i) {
        CTransformedParam* column = GetColumn(i);
        if (!column)
            continue;
        if (column->MedianHasBins())
            column->GetMedian().ComputePercentiles(false, 0.5);
        column->ReleaseTransformation();
    }
    m_transformsAcquired = false;
}

// --- End of a file -------------------------------------------------------------------------------

void CTransformedParamGroup::PublishRawRanges()
{
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!information)
        return;
    // The values are labelled with the measurement's user name, from the local database or else
    // the global one; a column without measurement keeps its lookup name.
    CListModeEngine* engine = GetEngine();
    CParameterSource* local = engine ? engine->GetParameterSource() : nullptr;
    CParameterSource* global = engine ? engine->GetGlobalParameterSource() : nullptr;
    PublishedSection medians{QStringLiteral("Raw Measurement Linear Median Values")};
    PublishedSection ranges{QStringLiteral("Raw Measurement Low and High Ranges")};
    for (PublishedSection* target : {&medians, &ranges})
        target->sectionPath = CAllInformation::SectionPath(target->path);
    if (m_published.size() < std::size_t(GetChildCount()))
        m_published.resize(std::size_t(GetChildCount()));
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CTransformedParam* column = GetColumn(i);
        if (!column || !column->MedianHasBins())
            continue;
        const QString lookup = column->GetStringProperty(CGroupChild::kLookupNameKey);
        if (lookup.isEmpty())
            continue;
        QString label = lookup;
        for (CParameterSource* source : {local, global}) {
            if (const CSmartObject* entry = source ? source->FindMeasurement(lookup) : nullptr) {
                label = entry->GetStringProperty(kUserNameKey);
                break;
            }
        }
        PublishedColumn& published = m_published[std::size_t(i)];
        if (published.values[0].name.isEmpty() || published.label != label) {
            published.label = label;
            const QString suffixes[] = {QStringLiteral("_LinMedian"), QStringLiteral("_HighRange"),
                                        QStringLiteral("_LowRange")};
            for (qint32 k = 0; k < 3; ++k)
                published.values[k] = {label + suffixes[k], nullptr, nullptr, 0};
        }
        CRunningMedian& median = column->GetMedian();
        PublishValue(information, medians, published.values[0], LinearMedianOf(column, published), QString());
        PublishValue(information, ranges, published.values[1], median.GetHighTailValue(), QString());
        PublishValue(information, ranges, published.values[2], median.GetLowTailValue(), QString());
    }
}

double CTransformedParamGroup::LinearMedianOf(CTransformedParam* column, PublishedColumn& published)
{
    const double value = column->GetMedian().GetComputedMedian();
    // A transformation the column holds is used as it is; one acquired for the call is brought up
    // to the settings first, which repairs settings out of range (telling the partners) and may
    // choose the B coefficient.  With settings unchanged since the last such conversion, no
    // partner and no B to choose, the conversion would give what it gave then.
    const CSmartTransform& transform = column->GetTransform();
    const bool same = !column->GetTransformation() && published.hasLinearMedian && published.transform == &transform
                      && std::bit_cast<quint64>(published.median) == std::bit_cast<quint64>(value)
                      && published.transformStamp == transform.GetValueStamp() && transform.GetNotifyItems().isEmpty()
                      && !transform.IsAutoBPending();
    if (same)
        return published.linearMedian;
    const double linear = column->TransformedToLinear(value, false);
    published.hasLinearMedian = !column->GetTransformation();
    published.median = value;
    published.linearMedian = linear;
    published.transform = &transform;
    published.transformStamp = transform.GetValueStamp();
    return linear;
}

void CTransformedParamGroup::PublishValue(CAllInformation* information, PublishedSection& target,
                                          PublishedValue& published, double value, const QString& description)
{
    const QString& name = published.name;
    // The section is looked up at the first value of the publish that goes into it, as
    // AddInformation would look it up then; later values go to it while the collection still holds
    // it under the path's name.
    if (!target.section)
        target.section = information->FindOrCreateSection(target.path);
    CInfoSection* section = target.section;
    CInformationUnit* unit = published.unit;
    const quint64 stamp = CAllInformation::UnitStructureStamp();
    bool holds = unit && section && published.section == section && IsLiveObject(section)
                 && section->GetParent() == information && !section->IsRefilling() && !section->IsAnnouncing()
                 && section->GetName().compare(target.sectionPath, Qt::CaseInsensitive) == 0 && IsLiveObject(unit)
                 && unit->GetParent() == section;
    // Units added, removed, renamed or moved since: the name may find another unit now.
    if (holds && published.structureStamp != stamp)
        holds = CInfoSection::FindUnitIn(section, name) == unit;
    if (holds) {
        published.structureStamp = stamp;
        section->SetUnitInformation(unit, CInfoSection::StoredValueOf(value), description);
        return;
    }
    published.unit = nullptr;
    published.section = nullptr;
    unit = information->AddInformationIn(section, name, value, target.path, description);
    // Kept where the name finds it now: nothing moved while it was set, or a look-up says so.
    const quint64 after = CAllInformation::UnitStructureStamp();
    if (unit && unit->GetParent() == section && IsLiveObject(section)
        && (after == stamp || CInfoSection::FindUnitIn(section, name) == unit)) {
        published.unit = unit;
        published.section = section;
        published.structureStamp = after;
    }
}

void CTransformedParamGroup::RebuildMediansFromStore()
{
    CListModeEngine* engine = GetEngine();
    CSmartListMode* store = engine ? engine->GetStore() : nullptr;
    if (!store || !store->LockBlocks())
        return;
    const zv::lm::FloatRows rowsOf = zv::lm::StoreFloatRows(store, zv::lm::kTransformed);
    const qint32 used = rowsOf.base ? std::min(store->GetUsedRows(), rowsOf.rows) : 0;
    const qint32 nComp = std::min<qint32>(std::min(CompensatedCount(), GetChildCount()), qint32(rowsOf.stride));
    QList<CRunningMedian*> medians;
    for (qint32 i = 0; i < nComp; ++i) {
        CTransformedParam* column = GetColumn(i);
        CRunningMedian* median = column && column->MedianHasBins() ? &column->GetMedian() : nullptr;
        if (median)
            median->Reset();
        medians.append(median);
    }
    // The blocks of rows on the engine's workers, each column's values of a block gathered and
    // added in row order into the block's own median; the blocks' medians are added in block
    // order.
    const qint32 blocks = zv::lm::EngineBlockCount(used);
    const std::size_t cells = std::size_t(blocks) * std::size_t(std::max(nComp, 0));
    while (m_blockMedians.size() < cells)
        m_blockMedians.push_back(std::make_unique<CRunningMedian>());
    for (qint32 i = 0; i < nComp; ++i) {
        const CRunningMedian* median = medians.at(i);
        if (!median)
            continue;
        for (qint32 b = 0; b < blocks; ++b) {
            CRunningMedian& copy = *m_blockMedians[std::size_t(b) * std::size_t(nComp) + std::size_t(i)];
            if (copy.GetMode() != CRunningMedian::kBinned || copy.GetLow() != median->GetLow()
                || copy.GetHigh() != median->GetHigh() || copy.GetBins().size() != median->GetBins().size())
                copy.SetRange(median->GetLow(), median->GetHigh(), int(median->GetBins().size()));
        }
    }
    if (m_blockScratch.size() < std::size_t(blocks))
        m_blockScratch.resize(std::size_t(blocks));
    for (zv::lm::TransformScratch& scratch : m_blockScratch)
        scratch.stored.resize(std::size_t(zv::lm::kRoadBlockRows));
    zv::lm::RunEngineBlocks(used, engine->WorkerCount(), [&](qint32 b, qint32 begin, qint32 end) {
        float* values = m_blockScratch[std::size_t(b)].stored.data();
        std::unique_ptr<CRunningMedian>* own = m_blockMedians.data() + std::size_t(b) * std::size_t(nComp);
        for (qint32 i = 0; i < nComp; ++i)
            if (medians.at(i))
                own[i]->Reset();
        for (qint32 r0 = begin; r0 < end; r0 += zv::lm::kRoadBlockRows) {
            const qint32 count = std::min(zv::lm::kRoadBlockRows, end - r0);
            const float* rows = rowsOf.base + qsizetype(r0) * rowsOf.stride;
            for (qint32 i = 0; i < nComp; ++i) {
                if (!medians.at(i))
                    continue;
                for (qint32 r = 0; r < count; ++r)
                    values[std::size_t(r)] = rows[qsizetype(r) * rowsOf.stride + i];
                own[i]->AddValues(values, count);
            }
        }
    });
    for (qint32 i = 0; used > 0 && i < nComp; ++i)
        if (CRunningMedian* median = medians.at(i))
            for (qint32 b = 0; b < blocks; ++b)
                median->Merge(m_blockMedians[std::size_t(b) * std::size_t(nComp) + std::size_t(i)].get());
    store->UnlockData();
}
