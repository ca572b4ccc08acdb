#include "StateModel/Profiles/ZV_OtherCellType.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Configuration/CConfiguration.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CClusterState.h"
#include "ListModeEngine/CClusterStateGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/ParallelBlocks.h"

#include <QtGui/QPixmap>

#include <cmath>
#include <vector>

ZV_REGISTER_PROPERTY_KEY(CZV_OtherCellType::kUnclassifiedNumEventsKey, "UnclassifiedNumEvents", PropertyType::Integer,
                         0);
ZV_REGISTER_PROPERTY_KEY(CZV_OtherCellType::kWasteColorKey, "WasteColor", PropertyType::Colour, quint32(0xFFC0C0C0u));

ZV_REGISTER_CLASS(CZV_OtherCellType, CSmartObject);

// --- Kernel ------------------------------------------------------------------------------------

void zv::AccumulateUnclassified(const FloatColumn& classes, const UnclassifiedHistogram* histograms, int count,
                                int rows)
{
    if (!classes.row0 || classes.column < 0 || !histograms)
        return;
    for (int r = 0; r < rows; ++r) {
        if (classes.At(r) != 0.0f)
            continue;
        const float* row = reinterpret_cast<const float*>(classes.row0 + r * classes.stride);
        for (int i = 0; i < count; ++i) {
            const UnclassifiedHistogram& h = histograms[i];
            if (h.column >= 0 && h.bins >= 1 && h.counts)
                h.counts[IntensityBin(row[h.column], h.offset, h.bins)] += 1.0;
        }
    }
}

void zv::AccumulateUnclassified(const FloatColumn& classes, const UnclassifiedHistogram* histograms, int count,
                                int rows, qint32 workers)
{
    // Fewer rows than this a part are not worth a thread.
    constexpr qint32 kLeastRowsPerPart = 32768;
    const qint32 parts = zv::BlocksFor(rows, workers, kLeastRowsPerPart);
    if (parts < 2 || !classes.row0 || classes.column < 0 || !histograms || count <= 0) {
        AccumulateUnclassified(classes, histograms, count, rows);
        return;
    }
    // Every part's bins side by side, the histograms' in their order.
    std::vector<UnclassifiedHistogram> usable;
    std::vector<qsizetype> starts;
    qsizetype bins = 0;
    for (int i = 0; i < count; ++i) {
        const UnclassifiedHistogram& h = histograms[i];
        if (h.column < 0 || h.bins < 1 || !h.counts)
            continue;
        usable.push_back(h);
        starts.push_back(bins);
        bins += h.bins;
    }
    if (usable.empty())
        return;
    std::vector<double> partCounts(size_t(parts) * size_t(bins), 0.0);
    zv::RunBlocks(rows, parts, workers, [&](qint32 part, qint32 first, qint32 end) {
        double* own = partCounts.data() + qsizetype(part) * bins;
        std::vector<UnclassifiedHistogram> local = usable;
        for (size_t i = 0; i < local.size(); ++i)
            local[i].counts = own + starts[i];
        const FloatColumn from{classes.row0 + std::ptrdiff_t(first) * classes.stride, classes.stride, classes.column};
        AccumulateUnclassified(from, local.data(), int(local.size()), end - first);
    });
    for (qint32 part = 0; part < parts; ++part) {
        const double* own = partCounts.data() + qsizetype(part) * bins;
        for (size_t i = 0; i < usable.size(); ++i)
            for (int b = 0; b < usable[i].bins; ++b)
                usable[i].counts[b] += own[starts[i] + b];
    }
}

// --- Object ------------------------------------------------------------------------------------

namespace {

constexpr zv::KeyCaption kWasteTexts[] = {
    {CZV_OtherCellType::kUnclassifiedNumEventsKey, QT_TRANSLATE_NOOP("CZV_OtherCellType", "Unclassified Events"),
     QT_TRANSLATE_NOOP("CZV_OtherCellType", "Total number of unclassified events.")},
    {CZV_OtherCellType::kWasteColorKey, QT_TRANSLATE_NOOP("CZV_OtherCellType", "Unclassified Color"),
     QT_TRANSLATE_NOOP("CZV_OtherCellType", "Color for the unclassified events.")},
};

}  // namespace

CZV_OtherCellType::CZV_OtherCellType()
{
    SetUp();
}

CZV_OtherCellType::CZV_OtherCellType(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CZV_OtherCellType::~CZV_OtherCellType()
{
    m_usedParameters.clear();
    m_histograms.clear();
}

void CZV_OtherCellType::SetUp()
{
    static CFirstConstruction described;
    described.Run([] { zv::ApplyKeyCaptions("CZV_OtherCellType", kWasteTexts); });
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

QPixmap CZV_OtherCellType::GetClassIcon()
{
    return zv::ClassIcon<CZV_OtherCellType>();
}

quint32 CZV_OtherCellType::GetWasteColor() const
{
    return GetUIntProperty(kWasteColorKey);
}

CSmartObject* CZV_OtherCellType::GetModel() const
{
    return dynamic_cast<CSmartObject*>(m_model.Get());
}

CListModeEngine* CZV_OtherCellType::FindEngine() const
{
    // The model's engine is the application's child, a sibling of the model.
    CSmartObject* model = GetModel();
    CSmartObject* application = model ? model->GetParentObject() : nullptr;
    return application ? dynamic_cast<CListModeEngine*>(application->GetChild(QStringLiteral("ListModeEngine")))
                       : nullptr;
}

CClusterStateGroup* CZV_OtherCellType::FindClusterStateGroup() const
{
    CListModeEngine* engine = FindEngine();
    return engine ? dynamic_cast<CClusterStateGroup*>(engine->GetClusterStateGroup()) : nullptr;
}

void CZV_OtherCellType::CreateAllCommunications()
{
    if (CSmartObject* parent = GetParentObject()) {
        m_model.Set(parent);
        RegisterClusterState();
        const CArchive* archive = CArchive::GetActiveArchive();
        if (!(archive && archive->IsLoading())) {
            if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration()))
                configuration->AddPreference(kWasteColorKey, this, QStringLiteral("Graphics"), 1, QString(), QString(),
                                             false, QString());
        }
    }
    CSmartObject::CreateAllCommunications();
}

void CZV_OtherCellType::RegisterClusterState()
{
    if (CClusterStateGroup* group = FindClusterStateGroup())
        group->AddClusterState(GetName(), 0, false);
}

void CZV_OtherCellType::PrepareForClassification(CSmartListMode* /*packet*/)
{
    m_unclassifiedCount = 0;
    CListModeEngine* engine = FindEngine();
    CClusterStateGroup* group = engine ? dynamic_cast<CClusterStateGroup*>(engine->GetClusterStateGroup()) : nullptr;
    if (!group)
        return;
    auto* state = dynamic_cast<CClusterState*>(group->GetChild(GetName()));
    if (!state)
        return;
    const qint32 index = group->IndexOfChild(state);
    state->SetBoolProperty(CClusterState::kEnableKey, true, kSilent);
    state->SetBoolProperty(CClusterState::kUpdateFlagKey, false, kSilent);
    m_clusterStateColumn = index;

    m_usedParameters.clear();
    auto* database = dynamic_cast<CAllCommonParameters*>(engine->GetParameterDatabase());
    if (database) {
        for (CCommonParameter* parameter : database->GetUsedParameters())
            m_usedParameters.append(ObjectAddress(parameter));
    }
    if (m_histograms.size() != m_usedParameters.size())
        m_histograms.clear();
    for (const qulonglong address : std::as_const(m_usedParameters)) {
        const CCommonParameter* parameter = ::FindLiveObject<CCommonParameter>(address);
        if (!parameter)
            continue;
        const qint32 bins = qMax(0, parameter->GetIntProperty(CCommonParameter::kMaxParamResolutionKey));
        QList<double>& histogram = m_histograms[parameter->GetName()];
        histogram.resize(bins);
        histogram.fill(0.0);
    }
}

void CZV_OtherCellType::UpdateAfterClassification(CSmartListMode* packet, qint32 workers)
{
    if (!packet)
        return;
    CRCGroup* transformed = packet->GetTransformed();
    const qint32 transformedIndex = packet->GetTransformedIndex();
    if (!transformed || transformedIndex < 0)
        return;
    const CDumbObject* classes = transformed->GetChild(QStringLiteral("CellType IDs"));
    const qint32 classColumn = classes ? transformed->IndexOfChild(classes) : -1;
    if (classColumn < 0)
        return;
    const qint32 columns = transformed->GetChildCount();
    const qint32 events = packet->GetUsedRows();
    if (!packet->LockData())
        return;
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(transformedIndex);
    const qint32 rows = qMin(events, span.rows);
    const zv::FloatColumn classValues{span.row0, span.stride, classColumn};
    std::vector<zv::UnclassifiedHistogram> histograms;
    histograms.reserve(size_t(m_usedParameters.size()));
    for (const qulonglong address : std::as_const(m_usedParameters)) {
        const CCommonParameter* parameter = ::FindLiveObject<CCommonParameter>(address);
        if (!parameter)
            continue;
        const qint32 column = parameter->GetIntProperty(CCommonParameter::kCurrentParamIndexKey);
        auto found = m_histograms.find(parameter->GetName());
        // A column index beyond the group (a stale database entry) is no column.
        if (column < 0 || column >= columns || found == m_histograms.end() || found->isEmpty())
            continue;
        histograms.push_back({column, parameter->GetIntProperty(CCommonParameter::kNegativeNumberOffsetKey),
                              qint32(found->size()), found->data()});
    }
    zv::AccumulateUnclassified(classValues, histograms.data(), qint32(histograms.size()), rows, workers);
    packet->UnlockData();
}

void CZV_OtherCellType::StoreEventCount()
{
    SetIntProperty(kUnclassifiedNumEventsKey, qint32(qMin<quint32>(m_unclassifiedCount, 0x7FFFFFFFu)),
                   kNotifyWhenKeyNotifies);
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation()))
        information->AddPropertyInformation(this, kUnclassifiedNumEventsKey, GetName(), QString());
}

const QList<double>* CZV_OtherCellType::FindHistogram(const QString& parameterName) const
{
    const auto found = m_histograms.constFind(parameterName);
    return found == m_histograms.constEnd() ? nullptr : &found.value();
}
