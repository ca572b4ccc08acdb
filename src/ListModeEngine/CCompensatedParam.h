#pragma once
// One column of the compensated group: a linear column or a calculated linear parameter, with
// its place in the spill matrix (CompParamOn, CompactMatrixIndex) when it takes part.

#include "ListModeEngine/CGroupChild.h"

class CCompensatedParam : public CGroupChild
{
    ZV_CLASS(CCompensatedParam)

public:
    static constexpr qint32 kBackgroundAdjustValueKey = zv::KeyIdOf("BackgroundAdjustValue");
    static constexpr qint32 kCompParamOnKey = zv::KeyIdOf("CompParamOn");
    static constexpr qint32 kCompactMatrixIndexKey = zv::KeyIdOf("CompactMatrixIndex");

    CCompensatedParam();
    CCompensatedParam(const QString& name, const QString& description);
    ~CCompensatedParam() override;

    QString GetSourceFileName() override;
};
