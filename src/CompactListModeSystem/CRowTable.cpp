#include "CompactListModeSystem/CRowTable.h"

#include "CompactListModeSystem/CRowColumn.h"

#include <algorithm>

CRowTable CRowTable::Lock(CRowColumn& store, qint32* code)
{
    CRowTable table(store.LockData(code));
    if (table.IsNull())
        return table;
    auto strides = std::make_shared<std::vector<GroupStride>>();
    const qint32 groups = store.GetTableGroupCount();
    strides->reserve(std::size_t(std::max(groups, 0)));
    for (qint32 g = 0; g < groups; ++g) {
        const CRowColumn::GroupSpan span = store.GetGroupSpan(g);
        // A group short of rows has null pointers there: the pointers answer.
        if (!span.row0 || span.rows < store.GetAllocatedRows())
            return table;
        strides->push_back({span.row0, span.stride});
    }
    if (strides->empty())
        return table;
    table.m_groups = strides->data();
    table.m_strides = std::move(strides);
    return table;
}
