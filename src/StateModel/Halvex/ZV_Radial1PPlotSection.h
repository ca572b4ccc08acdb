#pragma once
// A section kind kept for a one-parameter plot in the ring: 5 units deep, otherwise a plain
// section.  No build makes one.

#include "StateModel/Halvex/ZV_RadialBaseSection.h"

class CZV_Radial1PPlotSection : public CZV_RadialBaseSection
{
    ZV_CLASS(CZV_Radial1PPlotSection)

public:
    CZV_Radial1PPlotSection();
    explicit CZV_Radial1PPlotSection(const QString& name);

    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_Radial1PPlotSection"); }
};
