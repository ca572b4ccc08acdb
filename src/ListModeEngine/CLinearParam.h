#pragma once
// One column of the linear group: one FCS parameter of the attached data set, with the settings
// that turn its raw values into linear values (log decades, resolution, quantitation) and the
// names it came from.  Besides its properties it keeps the fraction state of its float data,
// decided from the first buffer after the set-up that made it.

#include "ListModeEngine/CGroupChild.h"

class CLinearParam : public CGroupChild
{
    ZV_CLASS(CLinearParam)
    Q_DECLARE_TR_FUNCTIONS(CLinearParam)

public:
    static constexpr qint32 kContainsClusterIDsKey = zv::KeyIdOf("ContainsClusterIDs");
    static constexpr qint32 kLinearMeanKey = zv::KeyIdOf("LinearMean");
    static constexpr qint32 kLinearMedianKey = zv::KeyIdOf("LinearMedian");
    static constexpr qint32 kLogParameterKey = zv::KeyIdOf("LogParameter");
    static constexpr qint32 kOriginalLogDecadesKey = zv::KeyIdOf("OriginalLogDecades");
    static constexpr qint32 kOriginalResolutionKey = zv::KeyIdOf("OriginalResolution");
    static constexpr qint32 kParamLongNameKey = zv::KeyIdOf("ParamLongName");
    static constexpr qint32 kParamShortNameKey = zv::KeyIdOf("ParamShortName");
    static constexpr qint32 kQuantInterceptKey = zv::KeyIdOf("QuantIntercept");
    static constexpr qint32 kQuantOnKey = zv::KeyIdOf("QuantOn");
    static constexpr qint32 kQuantSlopeKey = zv::KeyIdOf("QuantSlope");
    static constexpr qint32 kQuantUnitKey = zv::KeyIdOf("QuantUnit");

    CLinearParam();
    CLinearParam(const QString& name, const QString& description);
    ~CLinearParam() override;

    // -1 not yet known, 0 whole numbers, 1 fractions (or not a number) seen.
    int GetFractionState() const { return m_fractionState; }
    void SetFractionState(int state) { m_fractionState = state; }

    QString GetSourceFileName() override;

private:
    int m_fractionState = -1;
};
