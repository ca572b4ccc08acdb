#include "StateModel/Renderers/SharedEventPass.h"

#include <algorithm>

void CSharedEventPass::Request(const void* /*layer*/, const zv::profile::EventPassRequest& request)
{
    if (m_roundComputed) {
        m_pending = zv::profile::EventPassRequest();
        m_takers.clear();
        m_roundComputed = false;
    }
    // A need that cannot join the others is computed for its layer alone when it asks.
    m_pending.Merge(request);
}

bool CSharedEventPass::SameSource(const Source& source) const
{
    return m_source.rows.row0 == source.rows.row0 && m_source.rows.stride == source.rows.stride &&
           m_source.rows.rows == source.rows.rows && m_source.rows.usedRows == source.rows.usedRows &&
           m_source.columns == source.columns && m_source.signature == source.signature;
}

const std::vector<zv::profile::IdentifierResult>& CSharedEventPass::Results(const void* layer, const Source& source,
                                                                             const zv::profile::EventPassRequest& request,
                                                                             const CTransformation* x,
                                                                             const CTransformation* y)
{
    const bool takenBefore = std::find(m_takers.begin(), m_takers.end(), layer) != m_takers.end();
    const bool reusable = m_haveResults && m_roundComputed && !takenBefore && SameSource(source) &&
                          m_computed.Covers(request);
    if (!reusable) {
        zv::profile::EventPassRequest run = request;
        // The first asker of a round runs the pass for every layer of the round.
        if (!m_roundComputed && m_pending.Covers(request))
            run = m_pending;
        if (takenBefore)
            m_takers.clear();
        zv::profile::RunEventPass(source.rows, source.columns, run, x, y, m_results, m_scratch, m_workers);
        m_computed = run;
        m_source = source;
        m_haveResults = true;
        m_roundComputed = true;
        ++m_runs;
    }
    m_takers.push_back(layer);
    return m_results;
}
