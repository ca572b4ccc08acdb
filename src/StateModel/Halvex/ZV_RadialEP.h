#pragma once
// One classifying expression profile of a cell type, drawn as a band inside the cell type's
// segment: it spans the cell type's arc between r0 - RadialRadius and r0, and its control
// definition points (internal children, plain sections that carry the points' values) make a
// filled grey band whose width follows the points' intensities along their states.  Its name is
// written at the middle of each of the cell type's stages.

#include "StateModel/Halvex/ZV_RadialBaseSection.h"

class CZV_CellTypeParameter;

class CZV_RadialEP : public CZV_RadialBaseSection
{
    ZV_CLASS(CZV_RadialEP)

public:
    // The fill of the bands.
    static constexpr quint32 kBandColor = 0xFFC0C0C0u;

    CZV_RadialEP();
    explicit CZV_RadialEP(const QString& name);

    // The label: the profile's abbreviation; the colour ParameterColor.
    void BindProfile(CZV_CellTypeParameter* profile);

    void Paint(QPainter* painter) override;
    // Starts at a with its parent's angle; b is its outer radius.  Its points are not laid out.
    void Layout(double startPercent, double startRadius) override;
    // New ring children are control-definition-point sections.
    CDumbObject* CreateChild() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_RadialEP"); }

private:
    void SetUpProfileSection();
};
