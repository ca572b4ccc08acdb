#pragma once
// The engine's histograms: the collection "AllHistogramsData" of CData histograms, each with one,
// two or three axes bound to transformed parameters, filled while the engine passes over the
// events.
//
// Setup (once per run) decides which histograms are usable (every used axis names an existing
// transformed parameter) and gives each axis the display transform of its parameter, its scale
// range spanning the bins (a histogram may keep its own linear range on an axis).  A histogram
// is due when it is usable and its UpdateFlag is set.  Each pass clears the due histograms;
// every packet adds its events to the due histograms (all events, or only those inside one region
// or one gate); the end of a pass scales the count axis of one-dimensional histograms to the
// highest interior count and clears the flags.
//
// A run's counts are those of one pass: the engine flags every histogram again for each buffer of
// a later pass, so a histogram that was counted in an earlier pass of the run is cleared before
// it counts again, while one that is not counted again keeps its counts.
//
// The collection is no list-mode group: the engine drives it through its pass interface.

#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CSmartObject.h"

#include <vector>

class CData;
class CSmartTransform;

class CAllHistogramsData : public CSmartObject, public CListModePassPartner
{
    ZV_CLASS(CAllHistogramsData)
    Q_DECLARE_TR_FUNCTIONS(CAllHistogramsData)

public:
    static constexpr qint32 kUpdateFlagKey = zv::KeyIdOf("UpdateFlag");

    CAllHistogramsData();
    CAllHistogramsData(const QString& name, CListModeEngine* engine, const QString& description);
    ~CAllHistogramsData() override;

    // The engine given at construction, else the parent when it is an engine.
    CListModeEngine* GetEngine() const;
    // Deletes every histogram; the collection asks for another pass.
    void RemoveAllHistograms();
    // The histogram is usable in the current run (decided by Setup).
    bool IsInUse(const CData* histogram) const;
    // Usable and flagged for update.
    bool IsDue(const CData* histogram) const;

    // --- Pass interface ---------------------------------------------------------------------------

    void Setup() override;
    void BeginPass() override;
    void ProcessPacket() override;
    void EndPass(bool final) override;
    void SetUpdateFlag(bool flag) override;
    bool NeedsAnotherPass() override;

    // --- Overrides --------------------------------------------------------------------------------

    CDumbObject* CreateChild() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    // What a run keeps of one histogram.
    struct Prepared
    {
        CData* histogram = nullptr;
        bool inUse = false;
        // The axis transforms whose transformation Setup acquired; released by EndPass.
        CSmartTransform* acquired[3] = {nullptr, nullptr, nullptr};
        // The pass of the run in which the counts were last cleared (-1: not in this run).
        int clearedPass = -1;
    };

    void SetUp(CListModeEngine* engine);
    Prepared* Find(const CData* histogram);
    const Prepared* Find(const CData* histogram) const;
    void ReleaseTransformations(Prepared& prepared);
    void ReleaseAll();
    // Clears the counts and prepares the event recording for a pass.
    void ClearForPass(Prepared& prepared);
    static void ScaleCountAxis(CData* histogram);
    QList<CData*> Histograms() const;

    CListModeEngine* m_engine = nullptr;
    std::vector<Prepared> m_prepared;
    int m_pass = -1;
};
