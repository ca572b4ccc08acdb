#pragma once
// What the classification workers and the per-state tables need of the model document during a
// classification run, as an interface the document implements.  The thread classes and the
// tables live below the document in the object tree and must not depend on its class, so they
// see it only through this interface (found with the document's request, like the marks of
// CZV_ModelDocumentMarks).
//
// Everything here is read on the GUI thread before the workers start, except ClassifyEventRange,
// which each worker calls for its own rows and which must then only read shared state and write
// the given chunk and the packet rows of its range.

#include <QtCore/QList>
#include <QtCore/QtGlobal>

template <typename T>
class CMatrix;
class CCommonInterface;
class CSmartListMode;
class CZV_CellType;
class CZV_OtherCellType;
class CZV_ThreadChunk;

class CZV_EventRangeClassifier
{
public:
    virtual ~CZV_EventRangeClassifier() = default;

    // The enabled cell types in analysis order (Selective, Competitive, NonCompetitive).
    virtual const QList<CZV_CellType*>& ClassificationCellTypes() const = 0;
    // DiagnosticMode of the run.
    virtual bool ClassificationDiagnostic() const = 0;
    // The model's cell-type × cell-type matrix of the diagnostic mode; null when it has none.
    virtual CMatrix<double>* ClassificationCellTypeMatrix() = 0;
    // The unclassified-events object "Waste"; null when the model has none.
    virtual CZV_OtherCellType* ClassificationWaste() const = 0;
    // The packet being classified; null when none.
    virtual CSmartListMode* ClassificationPacket() const = 0;
    // The run only serves profile fitting (the model's quiet flag).
    virtual bool ClassificationFittingPass() const = 0;
    // Per-profile sums are wanted even in a fitting pass.
    virtual bool ClassificationKeepSums() const = 0;
    // ChiCalculationMode: 0 none, 1 from classification, 2 matched profiles, 3 enabled profiles.
    virtual qint32 ClassificationChiMode() const = 0;

    // The per-event loop over rows first .. last (inclusive; empty when last < first), writing
    // into the chunk's accumulators.  Runs on a worker thread.
    virtual void ClassifyEventRange(qint32 first, qint32 last, CZV_ThreadChunk& chunk) = 0;

    // The model document above the object as a classifier; null when there is none or it is not
    // one.
    static CZV_EventRangeClassifier* Find(CCommonInterface* from);
};
