#pragma once
// The description of the measurement shown on one axis of a data matrix: its name, its display
// transform and scale, and its quantitation.  The values are properties only; property sheets,
// scripts and archives read and write them.

#include "SmartSystem/CDumbObject.h"

class CParamInfo : public CDumbObject
{
    ZV_CLASS(CParamInfo)
public:
    static constexpr qint32 kParamName = zv::KeyIdOf("ParamName");
    // Codes of the display transforms: 0 Linear, 1 Log, 2 HyperLog, 3 Hyperbolic Sine, 4 VLog.
    static constexpr qint32 kTransformType = zv::KeyIdOf("TransformType");
    static constexpr qint32 kLogDecades = zv::KeyIdOf("LogDecades");
    static constexpr qint32 kLowLinearBoundary = zv::KeyIdOf("LowLinearBoundary");
    static constexpr qint32 kHighLinearBoundary = zv::KeyIdOf("HighLinearBoundary");
    static constexpr qint32 kDynamicRange = zv::KeyIdOf("DynamicRange");
    static constexpr qint32 kIntercept = zv::KeyIdOf("Intercept");
    static constexpr qint32 kQuantitationOn = zv::KeyIdOf("QuantitationOn");
    static constexpr qint32 kQuantitationUnit = zv::KeyIdOf("QuantitationUnit");

    CParamInfo() = default;
    CParamInfo(const QString& name, const QString& description);

    quint16 GetClassVersion() const override;
};
