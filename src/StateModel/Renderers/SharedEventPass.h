#pragma once
// The event pass (ProfileEventPass.h) that the layers of one graph share within a refresh.
//
// A refresh runs every layer's prepare pass, then every layer's event pass.  Each layer that
// wants the shared pass states its needs from its prepare pass (Request); the first event pass
// that asks for the results (Results) runs the pass once for all the needs stated, and the other
// layers of the round take the same results.  A round ends when its results are computed: the
// next Request starts a new one.  The results are computed again, for the asker alone, when they
// do not cover what it asks, when the rows, their columns or the store's contents signature
// differ from the round's, or when the same layer asks twice in one round (an event pass without a
// prepare pass before it, so the rows may have been rewritten since).  GUI thread only.

#include "StateModel/Renderers/ProfileEventPass.h"

#include <algorithm>
#include <vector>

class CSharedEventPass
{
public:
    // The rows as the asker reads them: the event rows, their columns and the store's contents
    // signature.
    struct Source
    {
        zv::profile::EventRows rows;
        zv::profile::EventColumns columns;
        quint32 signature = 0;
    };

    // Adds the layer's needs to the current round, starting a new round first when the last one
    // was computed.
    void Request(const void* layer, const zv::profile::EventPassRequest& request);
    // The results for the layer's request over the source, computed at most once per round.
    const std::vector<zv::profile::IdentifierResult>& Results(const void* layer, const Source& source,
                                                              const zv::profile::EventPassRequest& request,
                                                              const CTransformation* x, const CTransformation* y);
    // Passes run so far.
    qint64 GetRunCount() const { return m_runs; }
    // The threads the next passes count and bin a large file on (the classification's workers);
    // the results do not depend on it.
    void SetWorkers(qint32 workers) { m_workers = std::max(1, workers); }
    qint32 GetWorkers() const { return m_workers; }

private:
    bool SameSource(const Source& source) const;

    zv::profile::EventPassRequest m_pending;
    zv::profile::EventPassRequest m_computed;
    bool m_roundComputed = true;
    bool m_haveResults = false;
    Source m_source;
    std::vector<const void*> m_takers;
    std::vector<zv::profile::IdentifierResult> m_results;
    zv::profile::EventPassScratch m_scratch;
    qint64 m_runs = 0;
    qint32 m_workers = 1;
};
