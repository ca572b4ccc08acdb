#pragma once
// One stage of a cell type: a segment of the ring outside its cell type, 25 units deep, labelled
// with the stage's name and its share of the cell type's events.  Its ring children are the
// stage's statistics tree.

#include "StateModel/Halvex/ZV_RadialBaseSection.h"

class CZV_CellTypeZone;

class CZV_RadialZoneSection : public CZV_RadialBaseSection
{
    ZV_CLASS(CZV_RadialZoneSection)

public:
    CZV_RadialZoneSection();
    explicit CZV_RadialZoneSection(const QString& name);

    // The label: UserName, then " (%" + ZonePcntOfCellTypeEvents with one decimal + ")"; the
    // colour ZoneColor.
    void BindStage(const CZV_CellTypeZone* stage);

    void Paint(QPainter* painter) override;
    // New ring children are statistic sections.
    CDumbObject* CreateChild() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_RadialZoneSection"); }

private:
    void SetUpStageSection();
};
