// The cell type's selection of its expression profiles by their state, and the clearing of the
// observed means and spreads of its per-state table.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether the profile meets the condition of one flag bit.
bool MeetsCondition(const CZV_CellTypeParameter* profile, qint32 bit)
{
    switch (bit) {
    case CZV_CellType::kCollectEnabled:
        return profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey) &&
               !profile->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey);
    case CZV_CellType::kCollectMatched:
        return profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey);
    case CZV_CellType::kCollectBranched:
        return profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    case CZV_CellType::kCollectUnbranched:
        return !profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    case CZV_CellType::kCollectConstant:
        return profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) == 1;
    case CZV_CellType::kCollectProgression:
        return profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) > 1;
    default:
        return false;
    }
}

}  // namespace

bool CZV_CellType::CollectParameters(QList<CZV_CellTypeParameter*>& list, qint32 flags, bool allRequired) const
{
    static constexpr qint32 kBits[] = {kCollectEnabled, kCollectMatched,  kCollectBranched,
                                       kCollectUnbranched, kCollectConstant, kCollectProgression};
    if (const CZV_AllCellTypeParameters* profiles = GetAllCellTypeParameters()) {
        for (CDumbObject* child : profiles->GetChildren()) {
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child);
            if (!profile)
                continue;
            // All required: every chosen condition holds (none chosen takes every profile); else
            // at least one chosen condition holds (none chosen takes none).
            bool take = allRequired;
            for (const qint32 bit : kBits) {
                if (!(flags & bit))
                    continue;
                const bool meets = MeetsCondition(profile, bit);
                if (allRequired && !meets) {
                    take = false;
                    break;
                }
                if (!allRequired && meets) {
                    take = true;
                    break;
                }
            }
            if (take)
                list.append(profile);
        }
    }
    return !list.isEmpty();
}

void CZV_CellType::ClearTableMeans(bool analyse)
{
    // The model's own buffer of events no longer matches the cleared means.
    if (CSmartObject* list = GetParentObject())
        if (CSmartObject* model = list->GetParentObject())
            if (auto* buffer = dynamic_cast<CRowColumn*>(model->GetChild(QStringLiteral("ListModeBuffer"))))
                buffer->SetIntProperty(CRowColumn::kUsedNumberOfRowsKey, 0, kNotifyWhenKeyNotifies);

    if (CZV_CellTypeTable* table = GetTable()) {
        if (table->LockData()) {
            if (table->LockData()) {
                const qint32 rows = table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey);
                for (const qint32 group : {table->GetMeansColumn(), table->GetObservedSDsColumn()}) {
                    const CRowColumn::GroupSpan span = table->GetGroupSpan(group);
                    const CRCGroup* block = group >= 0 ? table->GetGroup(group) : nullptr;
                    if (!span.row0 || !block)
                        continue;
                    // One double per expression profile in every row the table asks for.
                    const std::size_t bytes = std::size_t(block->GetRequestedColumns()) * sizeof(double);
                    for (qint32 r = 0; r < std::min(rows, span.rows); ++r)
                        std::memset(span.row0 + r * span.stride, 0, std::min<std::size_t>(bytes, std::size_t(span.stride)));
                }
                table->UnlockData();
            }
            table->UnlockData();
        }
    }
    if (analyse)
        Submit(QStringLiteral("AnalyzeData();"));
}
