#include "ListModeEngine/CLinearParamGroup.h"

#include "ListModeEngine/ParameterNames.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Configuration/CConfiguration.h"
#include "Data/CRandomArray.h"
#include "ErrorHandling/CAllErrors.h"
#include "ErrorHandling/CErrorCodes.h"
#include "Platform/LogCalls.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "ListModeEngine/CLinearParam.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CParameterSource.h"
#include "ListModeEngine/EngineRowBlocks.h"
#include "ListModeEngine/ListModeKernels.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "SmartSystem/CWidgetServices.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"
#include "mathematics/CNRPlus.h"

#include <algorithm>

ZV_REGISTER_CLASS(CLinearParamGroup, CLMGroup);
ZV_REGISTER_PROPERTY_KEY(CLinearParamGroup::kDitherDataKey, "DitherData", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CLinearParamGroup::kMinimumDitherResKey, "MinimumDitherRes", PropertyType::Real, 1000.0);
ZV_REGISTER_PROPERTY_KEY(CLinearParamGroup::kOutlierTrimPercentKey, "OutlierTrimPercent", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CLinearParamGroup::kParameterNameFormatKey, "ParameterNameFormat", PropertyType::Text,
                         QStringLiteral("%1 (%2)"));
ZV_REGISTER_PROPERTY_KEY(CLinearParamGroup::kSomeParameterHasChangedKey, "SomeParameterHasChanged",
                         PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CLinearParamGroup::kUseBDQuantKeywordsKey, "UseBDQuantKeywords", PropertyType::Switch, true);

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {CLinearParamGroup::kDitherDataKey, QT_TRANSLATE_NOOP("CLinearParamGroup", "Apply Dither"),
     QT_TRANSLATE_NOOP("CLinearParamGroup", "If enabled, a random dither is applied to the FCS data.  ")},
    {CLinearParamGroup::kMinimumDitherResKey, QT_TRANSLATE_NOOP("CLinearParamGroup", "Minimum Dither Resolution"),
     QT_TRANSLATE_NOOP("CLinearParamGroup",
                       "Floating point data with a resolution lower than this will be dithered with a scaled value.  ")},
    {CLinearParamGroup::kOutlierTrimPercentKey, QT_TRANSLATE_NOOP("CLinearParamGroup", "Outlier Trim Percent"),
     QT_TRANSLATE_NOOP("CLinearParamGroup",
                       "Data for robust linear means has its tails trimmed by this percentage before calculating the "
                       "linear mean.  Useful for removing outiers.")},
};

constexpr quint32 kNotify2 = CPropertyManager::kNotifyWhenKeyNotifies;

}  // namespace

CLinearParamGroup::CLinearParamGroup()
{
    SetUp();
}

CLinearParamGroup::CLinearParamGroup(const QString& name, const QString& description, CListModeEngine* engine)
    : CLMGroup(name, description), m_engine(engine)
{
    SetUp();
}

CLinearParamGroup::~CLinearParamGroup() = default;

void CLinearParamGroup::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CLinearParamGroup", kKeyTexts); });
    SetStringProperty(kChildBaseNameKey, QStringLiteral("LinParam"), kSilent);
    if (CEditPropertyItem* item = AddProperty(kParameterNameFormatKey, 1, 0)) {
        Q_UNUSED(item);
        if (CPropertyRegisterItem* d = FindPropertyDescriptor(kParameterNameFormatKey)) {
            d->alias = tr("Parameter Format");
            d->prompt = tr("Controls the format of the FCS parameter. %1=long name, %2=short name");
        }
    }
}

CDumbObject* CLinearParamGroup::CreateChild()
{
    return new CLinearParam(MakeUniqueChildName(nullptr, GetStringProperty(kChildBaseNameKey)),
                            tr("Linear parameter control"));
}

void CLinearParamGroup::CreateAllCommunications()
{
    CLMGroup::CreateAllCommunications();
    if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration()))
        configuration->AddPreference(kDitherDataKey, this, QStringLiteral("FCS Files"), 1, QString(), QString(), false,
                                     QString());
}

QString CLinearParamGroup::GetSourceFileName()
{
    return QStringLiteral("LinearParamGroup");
}

CLinearParam* CLinearParamGroup::GetColumn(qint32 index) const
{
    return dynamic_cast<CLinearParam*>(GetChildAt(index));
}

CListModeEngine* CLinearParamGroup::GetEngine() const
{
    return m_engine ? m_engine : dynamic_cast<CListModeEngine*>(GetParentObject());
}

qint32 CLinearParamGroup::GetColumnCount(CListModeEngine* engine)
{
    const CLinearParamGroup* group = engine ? engine->GetLinearParamGroup() : nullptr;
    return group ? group->GetColumnCount() : 0;
}

// --- Set-up from the data set ---------------------------------------------------------------------

void CLinearParamGroup::SetupFromDataSet()
{
    CListModeEngine* engine = GetEngine();
    CSmartListMode* store = engine ? engine->GetStore() : nullptr;
    CFCSDataSet* dataSet = engine ? engine->GetDataSet() : nullptr;
    if (!dataSet) {
        zv::lm::SetRequestedColumns(store, zv::lm::kLinParams, GetColumnCount());
        return;
    }
    CParameterSource* database = engine->GetParameterSource();
    CParameterSource* global = engine->GetGlobalParameterSource();
    if (global == database)
        global = nullptr;
    CAllFCSParameters* parameters = dataSet->GetParameters();
    const qint32 count = parameters ? parameters->GetParameterCount() : 0;
    zv::lm::SetRequestedColumns(store, zv::lm::kLinParams, count);
    RemoveChildren(false);
    QSet<CSmartObject*> claimed;
    const QString format = GetStringProperty(kParameterNameFormatKey);
    for (qint32 i = 0; i < count; ++i) {
        const CFCSParameter* parameter = parameters->GetParameterAt(i);
        const QString longName = parameter->GetStringProperty(CFCSParameter::kLongNameKey).trimmed();
        const QString shortName = parameter->GetStringProperty(CFCSParameter::kShortNameKey).trimmed();
        auto* column = dynamic_cast<CLinearParam*>(CreateChild());
        const QString name = zv::lm::LinearDisplayName(longName, shortName, format);
        column->SetStringProperty(kNameKey, name, kNotify2);
        column->SetStringProperty(kUserNameKey, name, kNotify2);
        column->SetStringProperty(CLinearParam::kParamShortNameKey, shortName, kNotify2);
        column->SetStringProperty(CLinearParam::kParamLongNameKey, longName, kNotify2);
        if (database) {
            MatchMeasurement(database, global, parameter, i, shortName, longName, claimed);
            column->SetStringProperty(CGroupChild::kLookupNameKey,
                                      MakeShortLongParameterName(shortName, longName, QString()), kNotify2);
        }
        AddChild(column);
        // A name the group already holds was made unique by the tree; the FCS names stay.
    }
    for (qint32 j = 0; j < count; ++j) {
        CLinearParam* column = GetColumn(j);
        const CFCSParameter* parameter = parameters->GetParameterAt(j);
        if (!column || !parameter)
            continue;
        const double decades = parameter->GetDoubleProperty(CFCSParameter::kLogDecadesKey);
        const double resolution = parameter->GetDoubleProperty(CFCSParameter::kResolutionKey);
        column->SetDoubleProperty(CLinearParam::kOriginalLogDecadesKey, decades, kNotify2);
        column->SetDoubleProperty(CLinearParam::kOriginalResolutionKey, resolution, kNotify2);
        column->SetBoolProperty(CLinearParam::kContainsClusterIDsKey,
                                parameter->GetBoolProperty(CFCSParameter::kContainsClusterIDsKey), kNotify2);
        double maximum = resolution;
        if (decades > 0) {
            column->SetBoolProperty(CLinearParam::kLogParameterKey, true, kNotify2);
            bool quantOn = false;
            if (GetBoolProperty(kUseBDQuantKeywordsKey)) {
                quantOn = parameter->GetBoolProperty(CFCSParameter::kQuantOnKey);
                column->SetBoolProperty(CLinearParam::kQuantOnKey, quantOn, kNotify2);
                if (quantOn) {
                    const double slope = parameter->GetDoubleProperty(CFCSParameter::kQuantSlopeKey);
                    const double intercept = parameter->GetDoubleProperty(CFCSParameter::kQuantInterceptKey);
                    column->SetDoubleProperty(CLinearParam::kQuantSlopeKey, 4.0 / (resolution * slope), kNotify2);
                    column->SetDoubleProperty(CLinearParam::kQuantInterceptKey, -intercept / slope, kNotify2);
                }
            }
            maximum = zv::lm::LinearColumnMaximum(decades, resolution, quantOn,
                                                  column->GetDoubleProperty(CLinearParam::kQuantSlopeKey),
                                                  column->GetDoubleProperty(CLinearParam::kQuantInterceptKey));
        } else {
            column->SetBoolProperty(CLinearParam::kLogParameterKey, false, kNotify2);
        }
        // A measurement whose transform fixes its largest linear value fixes the column's.
        if (const CSmartObject* entry =
                database ? database->FindMeasurement(column->GetStringProperty(CGroupChild::kLookupNameKey)) : nullptr) {
            const CSmartTransform* transform = database->MeasurementTransform(entry);
            if (transform && transform->GetIntProperty(CSmartTransform::kLockMaxLinearRangeKey) != 0)
                maximum = transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
        }
        column->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, maximum, kNotify2);
        column->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey, -maximum, kNotify2);
        column->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, 0.0, kNotify2);
        column->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, maximum, kNotify2);
    }
    SetBoolProperty(kSomeParameterHasChangedKey, true, kNotify2);
}

CSmartObject* CLinearParamGroup::MatchMeasurement(CParameterSource* database, CParameterSource* global,
                                                  const CFCSParameter* parameter, qint32 index,
                                                  const QString& shortName, const QString& longName,
                                                  QSet<CSmartObject*>& claimed)
{
    const QString joined = MakeShortLongParameterName(shortName, longName, QString());
    CSmartObject* entry = database->FindMeasurement(joined);
    if (entry && claimed.contains(entry)) {
        if (AskDuplicate(entry, joined)) {
            // This parameter takes the measurement; the one that claimed it first gets its own.
            const QString earlierShort = entry->GetStringProperty(CParameterSource::kShortParamNameKey);
            const QString earlierLong = entry->GetStringProperty(CParameterSource::kLongParamNameKey);
            const QString earlierJoined = MakeShortLongParameterName(earlierShort, earlierLong, QString());
            database->RemoveMeasurementCondition(entry, earlierShort, earlierLong);
            const bool known = database->FindMeasurement(earlierJoined) != nullptr;
            if (CSmartObject* other = database->FindOrCreateMeasurementFromFCSNames(earlierShort, earlierLong)) {
                if (!known)
                    PrepareNewMeasurement(other, database, global, earlierJoined, nullptr, index);
                claimed.insert(other);
                SetLookupParamName(other, earlierJoined, kNotify2);
                other->SetStringProperty(CParameterSource::kShortParamNameKey, earlierShort, kNotify2);
                other->SetStringProperty(CParameterSource::kLongParamNameKey, earlierLong, kNotify2);
            }
        } else {
            // The earlier parameter keeps it: the measurement no longer matches this one.
            database->RemoveMeasurementCondition(entry, shortName, longName);
            database->RestoreMeasurementName(entry);
            entry = nullptr;
        }
    }
    if (!entry) {
        const bool known = database->FindMeasurement(joined) != nullptr;
        entry = database->FindOrCreateMeasurementFromFCSNames(shortName, longName);
        if (!entry)
            return nullptr;
        if (!known)
            PrepareNewMeasurement(entry, database, global, joined, parameter, index);
    }
    claimed.insert(entry);
    SetLookupParamName(entry, joined, kNotify2);
    entry->SetStringProperty(CParameterSource::kShortParamNameKey, shortName, kNotify2);
    entry->SetStringProperty(CParameterSource::kLongParamNameKey, longName, kNotify2);
    return entry;
}

void CLinearParamGroup::PrepareNewMeasurement(CSmartObject* entry, CParameterSource* database,
                                              CParameterSource* global, const QString& joined,
                                              const CFCSParameter* parameter, qint32 colourIndex)
{
    CSmartObject* known = global ? global->FindMeasurement(joined) : nullptr;
    if (known) {
        entry->CopyFrom(known);
        // The copy may bring conditions of its own: the lookup of the source holding the entry
        // follows them.
        if (auto* holder = dynamic_cast<CParameterSource*>(entry->GetParentObject()))
            holder->RebuildMeasurementLookup();
    } else if (parameter) {
        if (CSmartTransform* transform = database->MeasurementTransform(entry))
            transform->SetIntProperty(CSmartTransform::kTransformTypeKey, parameter->GetPreferredTransform(), kNotify2);
    }
    if (auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette()))
        entry->SetUIntProperty(CParameterSource::kCPColorKey, palette->GetColor(colourIndex), kSilent);
}

bool CLinearParamGroup::AskDuplicate(CSmartObject* entry, const QString& joined) const
{
    const QString first = entry->GetStringProperty(CParameterSource::kLookupParamNameKey);
    const QString message = tr("%1 matches both %2 and %3.  \n\n Which one do you want to use?")
                                .arg(entry->GetStringProperty(CParameterSource::kAbbreviationKey), first, joined);
    const std::optional<int> picked = CWidgetServices::ChooseOption(
        {.parent = CUtils::GetMainWindow(), .title = tr("Duplicate Matching"), .message = message, .options = {first, joined}});
    return picked.value_or(0) != 0;
}

void CLinearParamGroup::EndPass()
{
    SetUpdateFlag(false);
}

void CLinearParamGroup::RemoveAllColumns()
{
    RemoveChildren(false);
    CListModeEngine* engine = GetEngine();
    zv::lm::SetRequestedColumns(engine ? engine->GetStore() : nullptr, zv::lm::kLinParams, 0);
}

// --- One packet ------------------------------------------------------------------------------------

CRandomArray* CLinearParamGroup::DitherTable()
{
    if (auto* table = dynamic_cast<CRandomArray*>(m_ditherTable.Get()))
        return table;
    auto* table = dynamic_cast<CRandomArray*>(GetRandomNumbers());
    m_ditherTable.Set(table);
    return table;
}

void CLinearParamGroup::SetLinearParams(qint32 dataType, CFCSData* data, CUIntBuffer* buffer, CSmartListMode* packet)
{
    if (!packet)
        return;
    CRandomArray* table = DitherTable();
    if (!table)
        return;
    CUIntBuffer* uints = nullptr;
    CFloatBuffer* floats = nullptr;
    if (data) {
        auto* list = dynamic_cast<CFCSListData*>(data);
        try {
            if (!list)
                throw int(CErrorCodes::DataReadError);
            if (dataType == 1)
                uints = list->EnsureUIntBuffer();
            else
                floats = list->EnsureFloatBuffer();
        } catch (int code) {
            CAllErrors errors;
            errors.CreateChildren();
            errors.ShowError(code, QString(), tr("(SetLinearParams get data buffer)"));
            packet->SetUsedRows(0);
            return;
        }
    } else {
        uints = buffer;
        dataType = 1;
    }
    const qint32 n = uints ? uints->GetUsedEvents() : floats ? floats->GetUsedEvents() : 0;
    const qint32 rawStride = uints ? uints->GetParameters() : floats ? floats->GetParameters() : 0;
    packet->SetUsedRows(n);
    CListModeEngine* engine = GetEngine();
    CFCSDataSet* dataSet = engine ? engine->GetDataSet() : nullptr;
    const CAllFCSParameters* parameters = dataSet ? dataSet->GetParameters() : nullptr;
    qint32 cols = parameters ? parameters->GetParameterCount() : rawStride;

    if (!packet->LockBlocks()) {
        packet->SetUsedRows(0);
        CPromptService::Warning(GetMainWindow(), tr("Memory Error"), tr("Memory allocation error"));
        LogMessage(QStringLiteral("Memory allocation error, CLinearParamGroup::SetLinearParams()"), kLogBasic);
        return;
    }
    const zv::lm::FloatRows lin = zv::lm::StoreFloatRows(packet, zv::lm::kLinParams);
    // Never more columns than the buffer, the group and the packet group hold, nor more rows than
    // the packet has.
    cols = std::min({cols, rawStride, GetColumnCount(), qint32(lin.base ? lin.stride : 0)});
    const qint32 rows = lin.base ? std::min(n, lin.rows) : 0;
    if (rows < n)
        packet->SetUsedRows(rows);
    const double* dither = table->values().constData();
    const qsizetype ditherCount = table->count();
    const bool ditherOn = GetBoolProperty(kDitherDataKey);
    const double minimumDitherRes = GetDoubleProperty(kMinimumDitherResKey);
    const bool bdQuant = GetBoolProperty(kUseBDQuantKeywordsKey);
    // The settings of every column first, then the packet a block of rows at a time and every
    // column within it (the dither index runs on with the packet's row).
    struct ColumnRun
    {
        CLinearParam* column = nullptr;
        bool exact = false;  // integers: no dither
        zv::lm::FloatDither mode = zv::lm::FloatDither::None;
        double scale = 0;
        zv::lm::LinearSettings settings;
        double low = 0;
        double high = 0;
    };
    std::vector<ColumnRun> runs(std::size_t(std::max(cols, 0)));
    for (qint32 c = 0; c < cols; ++c) {
        ColumnRun& run = runs[std::size_t(c)];
        CLinearParam* column = GetColumn(c);
        run.column = column;
        if (dataType == 1) {
            run.exact = !ditherOn || column->GetBoolProperty(CLinearParam::kContainsClusterIDsKey);
        } else if (ditherOn) {
            const float ratio = float(column->GetDoubleProperty(CLinearParam::kOriginalResolutionKey) / minimumDitherRes);
            if (ratio > 1) {
                CNRPlus::SetRandomSeed(kDitherSeed);
                run.mode = zv::lm::FloatDither::Full;
            } else {
                if (column->GetFractionState() < 0)
                    column->SetFractionState(zv::lm::FractionState(floats->GetValues() + c, rawStride, rows));
                run.mode = column->GetFractionState() == 1 ? zv::lm::FloatDither::Scaled : zv::lm::FloatDither::Full;
                run.scale = ratio;
            }
        }
        zv::lm::LinearSettings& settings = run.settings;
        settings.decades = column->GetDoubleProperty(CLinearParam::kOriginalLogDecadesKey);
        settings.resolution = column->GetDoubleProperty(CLinearParam::kOriginalResolutionKey);
        settings.quantOn = column->GetBoolProperty(CLinearParam::kQuantOnKey);
        settings.quantSlope = column->GetDoubleProperty(CLinearParam::kQuantSlopeKey);
        settings.quantIntercept = column->GetDoubleProperty(CLinearParam::kQuantInterceptKey);
        settings.bdQuant = bdQuant;
        settings.minLow = column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
        settings.maxHigh = column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
        run.low = column->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey);
        run.high = column->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey);
    }
    // The blocks of the pass run on the engine's workers, each widening its own copy of every
    // column's range (from the range before the packet); the copies are added in block order.
    const qint32 blocks = zv::lm::EngineBlockCount(rows);
    m_blockRanges.resize(std::size_t(blocks) * std::size_t(std::max(cols, 0)) * 2);
    double* blockRanges = m_blockRanges.data();
    const quint32* uintValues = uints ? uints->GetValues() : nullptr;
    const float* floatValues = floats ? floats->GetValues() : nullptr;
    zv::lm::RunEngineBlocks(rows, engine ? engine->WorkerCount() : 1, [&](qint32 block, qint32 first, qint32 end) {
        double* ranges = blockRanges + qsizetype(block) * cols * 2;
        for (qint32 c = 0; c < cols; ++c) {
            ranges[2 * c] = runs[std::size_t(c)].low;
            ranges[2 * c + 1] = runs[std::size_t(c)].high;
        }
        for (qint32 r0 = first; r0 < end; r0 += zv::lm::kRoadBlockRows) {
            const qint32 count = std::min(zv::lm::kRoadBlockRows, end - r0);
            const qsizetype rawRow = qsizetype(r0) * rawStride;
            for (qint32 c = 0; c < cols; ++c) {
                const ColumnRun& run = runs[std::size_t(c)];
                float* out = lin.base + qsizetype(r0) * lin.stride + c;
                // The dither of row r of column c is table[(c + r) mod count]; a block starting at
                // row r0 starts the index at c + r0.
                const qint32 ditherStart = qint32((qsizetype(c) + r0) % std::max<qsizetype>(ditherCount, 1));
                if (dataType == 1) {
                    zv::lm::CopyUIntColumn(uintValues + rawRow + c, rawStride, out, lin.stride, count, ditherStart,
                                           dither, ditherCount, !run.exact);
                    zv::lm::LineariseAndClampColumn(out, lin.stride, count, run.settings, ranges[2 * c],
                                                    ranges[2 * c + 1]);
                } else {
                    zv::lm::CopyAndClampFloatColumn(floatValues + rawRow + c, rawStride, out, lin.stride, count,
                                                    ditherStart, dither, ditherCount, run.mode, run.scale,
                                                    run.settings, ranges[2 * c], ranges[2 * c + 1]);
                }
            }
        }
    });
    for (qint32 block = 0; rows > 0 && block < blocks; ++block) {
        const double* ranges = blockRanges + qsizetype(block) * cols * 2;
        for (qint32 c = 0; c < cols; ++c)
            zv::lm::WidenRange(ranges[2 * c], ranges[2 * c + 1], runs[std::size_t(c)].low, runs[std::size_t(c)].high);
    }
    for (const ColumnRun& run : runs) {
        run.column->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, run.low, kNotify2);
        run.column->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, run.high, kNotify2);
    }
    SetUpdateFlag(false);
    packet->UnlockData();
}
