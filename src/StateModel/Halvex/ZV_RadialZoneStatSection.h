#pragma once
// One record of a stage's statistics tree: a segment of a ring outside its stage (or outside its
// parent record), 15 units deep.  Its label is its record's name, after its parent record's label
// when its parent is a statistic too, so that labels accumulate along the tree.

#include "StateModel/Halvex/ZV_RadialBaseSection.h"

class CZV_ZoneStat;

class CZV_RadialZoneStatSection : public CZV_RadialBaseSection
{
    ZV_CLASS(CZV_RadialZoneStatSection)

public:
    CZV_RadialZoneStatSection();
    explicit CZV_RadialZoneStatSection(const QString& name);

    // The label from the record's name (see above); the colour is left as it is.
    void BindStatistic(const CZV_ZoneStat& record);

    void Paint(QPainter* painter) override;
    // New ring children are statistic sections.
    CDumbObject* CreateChild() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_RadialZoneStatSection"); }

private:
    void SetUpStatisticSection();
};
