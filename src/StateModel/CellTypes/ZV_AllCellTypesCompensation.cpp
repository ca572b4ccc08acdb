// Compensation refinement from the model's residual correlations: the packet's analysed events
// are read in blocks into the pair sums of CompensationPairs, the significant pairs are offered in
// a check-box table, and the chosen slopes become the refinement matrix of the list-mode engine's
// compensated group.

#include "StateModel/CellTypes/ZV_AllCellTypes.h"

#include "SmartSystem/PositionedAction.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "SmartSystem/CActionManager.h"
#include "StateModel/CellTypes/CompensationPairs.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "Utilities/CPromptService.h"
#include "mathematics/CMatrix.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 12, "CompensationRefinement", CRegisterAction::USER,
                      QStringLiteral("Examines the entire model for significant correlations not accounted for by the "
                      "model for compensation refinement."),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoCompensationRefinement));

namespace {

// Rows gathered per block of the three passes.
constexpr qint32 kBlockRows = 4096;

// What the passes know of the model's cell types, by list position.
struct UsableCellType
{
    bool used = false;
    double dynamicRange = 100.0;
};

// The analysed rows of the packet, gathered block by block: each used row's compensated values,
// its cell type's list position and its state.  The packet stays locked while the reader lives.
class AnalysedRows
{
public:
    AnalysedRows(CSmartListMode* packet, qint32 compensated, qint32 transformed, qint32 measurements,
                 qint32 stateColumn, qint32 cellTypeColumn, std::vector<UsableCellType> cellTypes)
        : m_packet(packet), m_c(measurements), m_stateColumn(stateColumn), m_cellTypeColumn(cellTypeColumn),
          m_cellTypes(std::move(cellTypes))
    {
        if (!m_packet->LockData())
            return;
        m_locked = true;
        m_compensated = m_packet->GetGroupSpan(compensated);
        m_transformed = m_packet->GetGroupSpan(transformed);
        m_rows = std::min({m_packet->GetUsedRows(), m_compensated.rows, m_transformed.rows});
        if (!m_compensated.row0 || !m_transformed.row0)
            m_rows = 0;
    }
    ~AnalysedRows()
    {
        if (m_locked)
            m_packet->UnlockData();
    }
    AnalysedRows(const AnalysedRows&) = delete;
    AnalysedRows& operator=(const AnalysedRows&) = delete;

    bool IsLocked() const { return m_locked; }

    // Makes the block buffers; false when the memory cannot be had.
    bool MakeBuffers()
    {
        try {
            m_values.assign(size_t(kBlockRows) * size_t(m_c), 0.0f);
            m_cells.assign(size_t(kBlockRows), 0);
            m_states.assign(size_t(kBlockRows), 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // Calls pass(values, cellTypes, states, rows) for every block of used rows, in row order.
    template <class Pass>
    void ForEachBlock(Pass&& pass)
    {
        const qint32 n = qint32(m_cellTypes.size());
        const size_t bytes = size_t(m_c) * sizeof(float);
        qint32 filled = 0;
        for (qint32 r = 0; r < m_rows; ++r) {
            const auto* transformed = reinterpret_cast<const float*>(m_transformed.row0 + qsizetype(r) * m_transformed.stride);
            const float id = transformed[m_cellTypeColumn];
            if (!(id >= 1.0f) || !(id < float(n) + 1.0f))
                continue;
            const qint32 position = qint32(id) - 1;
            const UsableCellType& cellType = m_cellTypes[size_t(position)];
            if (!cellType.used)
                continue;
            std::memcpy(m_values.data() + size_t(filled) * size_t(m_c),
                        m_compensated.row0 + qsizetype(r) * m_compensated.stride, bytes);
            m_cells[size_t(filled)] = position;
            m_states[size_t(filled)] = zv::comp::StateOfIndex(transformed[m_stateColumn], cellType.dynamicRange);
            if (++filled == kBlockRows) {
                pass(m_values.data(), m_cells.data(), m_states.data(), filled);
                filled = 0;
            }
        }
        if (filled > 0)
            pass(m_values.data(), m_cells.data(), m_states.data(), filled);
    }

private:
    CSmartListMode* m_packet;
    qint32 m_c;
    qint32 m_stateColumn;
    qint32 m_cellTypeColumn;
    std::vector<UsableCellType> m_cellTypes;
    bool m_locked = false;
    CRowColumn::GroupSpan m_compensated;
    CRowColumn::GroupSpan m_transformed;
    qint32 m_rows = 0;
    std::vector<float> m_values;
    std::vector<qint32> m_cells;
    std::vector<qint32> m_states;
};

}  // namespace

bool CZV_AllCellTypes::IsCompensationCandidate(const QString& primary, const QString& secondary, double slope,
                                               double r2)
{
    const QString joined = (primary + secondary).toUpper();
    for (const char* excluded : {"FS", "SS", "TIM", "CENTER", "EVENT"}) {
        if (joined.contains(QLatin1String(excluded)))
            return false;
    }
    return slope <= 0.3 && r2 >= 0.3;
}

void CZV_AllCellTypes::RunCompensationRefinement()
{
    const QString title = tr("Compensation Refinement");
    const auto refuse = [this, &title](const QString& text) { CPromptService::Warning(GetMainWindow(), title, text); };
    CZV_CellTypeMap* owner = GetOwner();
    CSmartListMode* packet = owner ? owner->GetCurrentPacket() : nullptr;
    CRCGroup* compensatedGroup = packet ? packet->GetCompensated() : nullptr;
    CRCGroup* transformedGroup = packet ? packet->GetTransformed() : nullptr;
    const qint32 compensated = packet ? packet->GetCompensatedIndex() : -1;
    const qint32 transformed = packet ? packet->GetTransformedIndex() : -1;
    if (!compensatedGroup || !transformedGroup || compensated < 0 || transformed < 0 ||
        compensatedGroup->GetElementType() != CRCGroup::kFloat || transformedGroup->GetElementType() != CRCGroup::kFloat) {
        refuse(tr("Compensation refinement needs list-mode data with compensated and transformed values."));
        return;
    }
    const qint32 measurements = std::min(compensatedGroup->GetChildCount(), compensatedGroup->GetAllocatedColumns());
    const qint32 stateColumn = CRCGroup::FindChildIndex(transformedGroup, QStringLiteral("StateIndex"));
    const qint32 cellTypeColumn = CRCGroup::FindChildIndex(transformedGroup, QStringLiteral("CellType IDs"));
    const qint32 transformedColumns = transformedGroup->GetAllocatedColumns();
    if (stateColumn < 0 || cellTypeColumn < 0 || stateColumn >= transformedColumns ||
        cellTypeColumn >= transformedColumns) {
        refuse(tr("Compensation refinement needs analysed data: the columns \"StateIndex\" and \"CellType IDs\" "
                  "are missing."));
        return;
    }
    if (measurements <= 0) {
        refuse(tr("The list-mode data has no compensated measurements."));
        return;
    }

    // The cell types whose events take part: enabled, at most 100 states.
    const qint32 n = GetChildCount();
    std::vector<UsableCellType> usable(size_t(std::max(n, 0)));
    for (qint32 i = 0; i < n; ++i) {
        const CZV_CellType* cellType = GetCellTypeAt(i);
        if (!cellType)
            continue;
        usable[size_t(i)].used = cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey) &&
                                 cellType->GetIntProperty(CZV_CellType::kStateResolutionKey) <= zv::comp::kStates;
        usable[size_t(i)].dynamicRange = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    }

    zv::comp::PairAccumulator sums;
    QStringList names;
    for (qint32 j = 0; j < measurements; ++j) {
        QString name;
        names.append(CRCGroup::GetChildName(transformedGroup, name, j));
    }
    {
        AnalysedRows rows(packet, compensated, transformed, measurements, stateColumn, cellTypeColumn, std::move(usable));
        if (!rows.IsLocked()) {
            refuse(tr("The list-mode data cannot be read."));
            return;
        }
        if (n <= 0 || !sums.Reset(measurements, n) || !rows.MakeBuffers()) {
            refuse(tr("Compensation refinement cannot make its state tables for %1 measurements and %2 cell types.")
                       .arg(measurements)
                       .arg(n));
            return;
        }
        rows.ForEachBlock([&sums](const float* values, const qint32*, const qint32*, qint32 count) {
            sums.AddGlobalSums(values, count);
        });
        sums.FinishGlobalMeans();
        rows.ForEachBlock([&sums](const float* values, const qint32* cells, const qint32* states, qint32 count) {
            sums.AddStateSums(values, cells, states, count);
        });
        sums.FinishStateMeans();
        rows.ForEachBlock([&sums](const float* values, const qint32* cells, const qint32* states, qint32 count) {
            sums.AddPairs(values, cells, states, count);
        });
    }

    zv::comp::Thresholds thresholds;
    thresholds.r2 = GetDoubleProperty(kCompR2ThresholdKey);
    thresholds.p = GetDoubleProperty(kCompPValueThresholdKey);
    thresholds.slope = GetDoubleProperty(kCompAbsoluteSlopeThresholdKey);
    const zv::comp::PairStatistics statistics = zv::comp::PairStatisticsOf(sums, thresholds);

    CQlxCBChoiceDlg choices(QStringLiteral("Compensation Refinement"), QString());
    choices.SetWindowTitle(title);
    choices.SetPrompt(tr("Choose the correlation pairs that are to be compensated. ") +
                      tr("If data is already compensated, the slopes will be appropriately added. ") +
                      tr("The Cell Type column indicates what cell type had the most positive events for the "
                         "measurement. ") +
                      tr("Choose Cancel to abort compensation refinement. "));
    choices.SetSortMode(6);
    choices.SetNamesColumnTitle(tr("Comp"));
    const QString columns[] = {tr("Primary"), tr("Secondary"), tr("Slope"), tr("R^2"), tr("p Value"), tr("Cell Type")};
    for (int i = 0; i < 6; ++i)
        choices.SetTextColumnTitle(i + 1, columns[i]);
    choices.SetTextColumnCount(6);
    for (qint32 j = 0; j < measurements; ++j) {
        const qint32 strongest = sums.MostPositiveCellType(j);
        const CZV_CellType* cellType = strongest >= 0 ? GetCellTypeAt(strongest) : nullptr;
        const QString cellTypeName = cellType ? cellType->GetStringProperty(kUserNameKey) : QString();
        for (qint32 k = 0; k < measurements; ++k) {
            if (!zv::comp::IsOfferedPair(statistics, j, k))
                continue;
            const double slope = statistics.Slope(j, k);
            const double r2 = statistics.R2(j, k);
            CQlxOptionItem* option = choices.AddOption(QStringLiteral("(%1 vs. %2)").arg(j).arg(k),
                                                       IsCompensationCandidate(names[j], names[k], slope, r2));
            if (!option)
                continue;
            option->SetText(1, names[j]);
            option->SetText(2, names[k]);
            option->SetText(3, QString::number(slope));
            option->SetText(4, QString::number(r2));
            option->SetText(5, QString::number(statistics.P(j, k)));
            option->SetText(6, cellTypeName);
            option->UserData().SetArg(QStringLiteral("Primary"), j);
            option->UserData().SetArg(QStringLiteral("Secondary"), k);
            option->UserData().SetArg(QStringLiteral("Slope"), slope);
        }
    }

    if (choices.Edit(true, GetMainWindow()) != 1 || choices.CountChecked() == 0 || !owner)
        return;
    QList<QList<double>> table;
    QList<qint32> indices;
    QStringList involved;
    const auto involve = [&](qint32 j) {
        if (indices.contains(j))
            return;
        indices.append(j);
        involved.append(j >= 0 && j < names.size() ? names[j] : QString());
    };
    for (qint32 i = 0; i < choices.GetChildCount(); ++i) {
        const CQlxOptionItem* option = choices.GetOptionAt(i);
        if (!option || !option->IsChecked())
            continue;
        const CDataTransfer& data = option->UserData();
        const QVariant* primary = data.GetArg(QStringLiteral("Primary"));
        const QVariant* secondary = data.GetArg(QStringLiteral("Secondary"));
        const QVariant* slope = data.GetArg(QStringLiteral("Slope"));
        if (!primary || !secondary || !slope)
            continue;
        table.append({primary->toDouble(), secondary->toDouble(), slope->toDouble()});
        involve(primary->toInt());
        involve(secondary->toInt());
    }
    m_refinementTable = table;
    m_refinementIndices = indices;
    m_refinementNames = involved;

    CListModeEngine* engine = owner->GetListModeEngine();
    CCompensatedParamGroup* group = engine ? engine->GetCompensatedParamGroup() : nullptr;
    if (!group)
        return;
    CMatrix<double> entries(qint32(table.size()), 3);
    for (qint32 row = 0; row < qint32(table.size()); ++row) {
        for (qint32 column = 0; column < 3; ++column)
            entries[row][column] = table[row][column];
    }
    group->SetRefinementMatrix(m_refinementIndices, m_refinementNames, entries);
}

void CZV_AllCellTypes::DoCompensationRefinement(CDataTransfer* /*packet*/)
{
    RunCompensationRefinement();
}
