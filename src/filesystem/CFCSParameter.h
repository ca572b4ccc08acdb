#pragma once
// One FCS parameter of a data set: its names, range, field width, amplification, calibration and
// preferred display, as the cytometer dictionary reads them from the TEXT keywords.
//
// A parameter stores a value of its own for a key only once the key is set on it; until then the
// key reads as its registered default.  The writer of the parameter keywords relies on that to
// tell values that came from the file (or were set by code) from plain defaults.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>

class CFCSParameter : public CDumbObject
{
    ZV_CLASS(CFCSParameter)
    Q_DECLARE_TR_FUNCTIONS(CFCSParameter)

public:
    static constexpr qint32 kShortNameKey = zv::KeyIdOf("ShortName");
    static constexpr qint32 kLongNameKey = zv::KeyIdOf("LongName");
    static constexpr qint32 kResolutionKey = zv::KeyIdOf("Resolution");
    static constexpr qint32 kNumberOfBytesKey = zv::KeyIdOf("NumberOfBytes");
    static constexpr qint32 kLogDecadesKey = zv::KeyIdOf("LogDecades");
    static constexpr qint32 kAmpGainKey = zv::KeyIdOf("AmpGain");
    static constexpr qint32 kPMTVoltageKey = zv::KeyIdOf("PMTVoltage");
    static constexpr qint32 kQuantSlopeKey = zv::KeyIdOf("QuantSlope");
    static constexpr qint32 kQuantInterceptKey = zv::KeyIdOf("QuantIntercept");
    static constexpr qint32 kQuantUnitKey = zv::KeyIdOf("QuantUnit");
    static constexpr qint32 kQuantOnKey = zv::KeyIdOf("QuantOn");
    // The display transform's key: a transform type code (0 Linear, 1 Log, 2 HyperLog,
    // 3 Hyperbolic Sine, 4 VLog).
    static constexpr qint32 kPreferredTransformKey = zv::KeyIdOf("PreferredTransform");
    static constexpr qint32 kPreferredMinimumKey = zv::KeyIdOf("PreferredMinimum");
    static constexpr qint32 kPreferredRangeKey = zv::KeyIdOf("PreferredRange");
    static constexpr qint32 kContainsClusterIDsKey = zv::KeyIdOf("ContainsClusterIDs");
    static constexpr qint32 kClusterResolutionKey = zv::KeyIdOf("ClusterResolution");
    static constexpr qint32 kFCSParamSelectedKey = zv::KeyIdOf("FCSParamSelected");
    static constexpr qint32 kMaxNegativeValueKey = zv::KeyIdOf("MaxNegativeValue");

    // "Parameter".
    CFCSParameter();
    CFCSParameter(const QString& name, const QString& description);
    ~CFCSParameter() override;

    QString GetShortName() const { return GetStringProperty(kShortNameKey); }
    QString GetLongName() const { return GetStringProperty(kLongNameKey); }
    // The range ($PnR): the number of channels.
    double GetResolution() const { return GetDoubleProperty(kResolutionKey); }
    // Bytes of the parameter's field in an event ($PnB / 8).
    qint32 GetNumberOfBytes() const { return GetIntProperty(kNumberOfBytesKey); }
    double GetLogDecades() const { return GetDoubleProperty(kLogDecadesKey); }
    double GetAmpGain() const { return GetDoubleProperty(kAmpGainKey); }
    double GetPMTVoltage() const { return GetDoubleProperty(kPMTVoltageKey); }
    double GetQuantSlope() const { return GetDoubleProperty(kQuantSlopeKey); }
    double GetQuantIntercept() const { return GetDoubleProperty(kQuantInterceptKey); }
    QString GetQuantUnit() const { return GetStringProperty(kQuantUnitKey); }
    bool IsQuantOn() const { return GetBoolProperty(kQuantOnKey); }
    qint32 GetPreferredTransform() const { return GetIntProperty(kPreferredTransformKey); }
    double GetPreferredMinimum() const { return GetDoubleProperty(kPreferredMinimumKey); }
    double GetPreferredRange() const { return GetDoubleProperty(kPreferredRangeKey); }
    bool ContainsClusterIDs() const { return GetBoolProperty(kContainsClusterIDsKey); }

    // The editor rows exist only once they are needed: a data set may hold a hundred thousand
    // parameters and shows few of them.
    void EnsureEditRows() override;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpParameter();
};
