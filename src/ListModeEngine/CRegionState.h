#pragma once
// One region state of the list-mode engine: a column of the region-state group whose bit (column
// i for child i of the group) tells for every event whether it lies in the region's shape.
// Enable is not a user switch: every pass sets it to whether the region's measurements exist.
// ColorEventOn takes the region into the colouring of events by cluster identifier; a change of
// it (also one read from a file) sets the state's UpdateFlag.

#include "Analysis/CAnalysisRegion.h"
#include "ListModeEngine/CGroupChild.h"

class CRegionDefinition;

class CRegionState : public CGroupChild
{
    ZV_CLASS(CRegionState)
    Q_DECLARE_TR_FUNCTIONS(CRegionState)

public:
    static constexpr qint32 kColorEventOnKey = zv::KeyIdOf("ColorEventOn");

    CRegionState();
    CRegionState(const QString& name, const QString& description);
    ~CRegionState() override;

    // Copies the shape and sets the UpdateFlag.
    void SetRegion(const CRegionDefinition& definition);
    const CAnalysisRegion& GetRegion() const { return m_region; }

    void OnPropertyChanged(CDataTransfer* packet) override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    CAnalysisRegion m_region;
};
