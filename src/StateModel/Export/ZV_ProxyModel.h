#pragma once
// A proxy model: a light, self-contained copy of a fitted model, saved as a ".pzv" file.  Its
// tree holds the cell types with their events and classification settings, each cell type's
// active stages ("All_Zones") and expression profiles ("All_Params"), and each profile's control
// points with their state, intensity and spread: no list-mode data, no tables, no graphs.
//
//   CZV_ProxyModel
//     CZV_ProxyCellType            one per cell type, named as it
//       "All_Params" CZV_ProxyAllParameters
//         CZV_ProxyParameter       one per profile, named as it, with its display transform
//           CZV_ProxyParamPoint    one per control point, in the profile's order
//       "All_Zones"  CZV_ProxyAllZones
//         CZV_ProxyZone            one per active stage
//
// States lie on the progression axis of 0 to 100; intensities and spreads are in the display
// units of the profile's measurement, so each proxy parameter keeps the display transform they
// were read in and writes its settings into its archive after its properties.  The averaging
// statistics and the lists of random generation live in memory only.

#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Export/ProxyModelKernels.h"
#include "Transforms/CSmartTransform.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>

class CZV_CellTypeMap;
class CZV_ProxyAllParameters;
class CZV_ProxyAllZones;

class CZV_ProxyModel : public CSmartObject
{
    ZV_CLASS(CZV_ProxyModel)
    Q_DECLARE_TR_FUNCTIONS(CZV_ProxyModel)

public:
    static constexpr qint32 kProxyModelNameKey = zv::KeyIdOf("ProxyModelName");
    static constexpr qint32 kProxyModelEventsKey = zv::KeyIdOf("ProxyModelEvents");
    static constexpr qint32 kProxyModelRCScoreKey = zv::KeyIdOf("ProxyModelRCScore");
    static constexpr qint32 kProxyModelRCScoreExplanationKey = zv::KeyIdOf("ProxyModelRCScoreExplanation");

    CZV_ProxyModel();
    CZV_ProxyModel(const QString& name, const QString& description);

    // The mean score of the cell types that have one; sets ProxyModelRCScore and its explanation.
    double ComputeRCScore();
    // Writes the model-values report as "<FilePath>/<ProxyModelName>.txt" (interactive: where the
    // user chooses); true when the file was written.
    bool SaveModelValues();
    // Rebuilds the model document from this (random) proxy model.
    void ApplyToCellTypeMap();

    // In memory, for random generation and the report.
    qint32 m_transitionCount = 0;
    bool m_interactive = true;
    double m_widestTransition = 20.0;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ProxyModel"); }

private:
    void InitProxyModel();
};

class CZV_ProxyCellType : public CSmartObject
{
    ZV_CLASS(CZV_ProxyCellType)

public:
    static constexpr qint32 kProxyCellTypeEventsKey = zv::KeyIdOf("ProxyCellTypeEvents");
    static constexpr qint32 kProxyCellTypeEventsSDKey = zv::KeyIdOf("ProxyCellTypeEventsSD");
    static constexpr qint32 kProxyCellTypeEventsLowKey = zv::KeyIdOf("ProxyCellTypeEventsLow");
    static constexpr qint32 kProxyCellTypeEventsHighKey = zv::KeyIdOf("ProxyCellTypeEventsHigh");
    static constexpr qint32 kProxyCellTypeEnableKey = zv::KeyIdOf("ProxyCellTypeEnable");
    static constexpr qint32 kProxyExclusionProbabilityKey = zv::KeyIdOf("ProxyExclusionProbability");
    static constexpr qint32 kProxyStateResolutionKey = zv::KeyIdOf("ProxyStateResolution");
    static constexpr qint32 kProxyCellTypeRCScoreKey = zv::KeyIdOf("ProxyCellTypeRCScore");

    CZV_ProxyCellType() = default;
    CZV_ProxyCellType(const QString& name, const QString& description) : CSmartObject(name, description) {}

    // Makes "All_Params" and then "All_Zones" when the cell type joins a parent.
    void CreateChildren() override;
    CZV_ProxyAllParameters* GetAllParameters() const;
    CZV_ProxyAllZones* GetAllZones() const;

    // A random cell type of events events: transitions transitions drawn on its axis and
    // parameters random profiles (CreateRandomParameters).
    void CreateRandomCellType(qint32 events, qint32 transitions, qint32 parameters, double widestTransition);
    // Replaces the deletable profiles of "All_Params" by parameters random ones, "Param1" ...
    void CreateRandomParameters(qint32 parameters, double widestTransition);

    // The mean score of the parameters that have one (ProxyCellTypeEvents events); sets
    // ProxyCellTypeRCScore.  `Scored` tells whether any parameter had a segment.
    double ComputeRCScore();
    bool IsScored() const { return m_scored; }

    zv::proxy::Accumulator m_events;
    QList<double> m_transitions;
    QString m_explanation;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ProxyModel"); }

private:
    bool m_scored = false;
};

class CZV_ProxyAllParameters : public CSmartObject
{
    ZV_CLASS(CZV_ProxyAllParameters)

public:
    CZV_ProxyAllParameters() = default;
    CZV_ProxyAllParameters(const QString& name, const QString& description) : CSmartObject(name, description) {}

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ProxyModel"); }
};

class CZV_ProxyParameter : public CSmartObject
{
    ZV_CLASS(CZV_ProxyParameter)

public:
    static constexpr qint32 kProxyParameterTypeKey = zv::KeyIdOf("ProxyParameterType");
    static constexpr qint32 kProxyEnableParameterKey = zv::KeyIdOf("ProxyEnableParameter");
    static constexpr qint32 kProxyMatchStatusKey = zv::KeyIdOf("ProxyMatchStatus");
    static constexpr qint32 kProxyUseForClassifyingKey = zv::KeyIdOf("ProxyUseForClassifying");
    static constexpr qint32 kProxyUseForEnrichingKey = zv::KeyIdOf("ProxyUseForEnriching");
    static constexpr qint32 kProxyLockFitKey = zv::KeyIdOf("ProxyLockFit");
    static constexpr qint32 kProxyBranchedKey = zv::KeyIdOf("ProxyBranched");
    static constexpr qint32 kProxyParameterColorKey = zv::KeyIdOf("ProxyParameterColor");
    static constexpr qint32 kProxyLookupParamNameKey = zv::KeyIdOf("ProxyLookupParamName");
    static constexpr qint32 kProxyParameterRCScoreKey = zv::KeyIdOf("ProxyParameterRCScore");

    CZV_ProxyParameter() = default;
    CZV_ProxyParameter(const QString& name, const QString& description) : CSmartObject(name, description) {}

    // The score of E events over the segments between the points; sets ProxyParameterRCScore.  A
    // parameter of fewer than two points scores 0 and IsScored is false.
    double ComputeRCScore(double events);
    bool IsScored() const { return m_scored; }

    // Random generation over the members below, in this order: the shape (step up for the first
    // parameter), the transitions it changes level at, and its points.
    void ChooseRandomShape();
    void ChooseRandomTransitions();
    void CreateRandomPoints();

    CSmartTransform& GetTransform() { return m_transform; }
    // Copies the settings of another transform and recomputes the transformation.
    void TakeTransform(CSmartTransform* source);

    // After the properties: the display transform's settings (a body without them keeps the
    // default transform).
    void SerializeExtraData(CArchive& archive) override;

    // In memory, for random generation.
    qint32 m_index = 0;
    qint32 m_shapeCode = 0;
    qint32 m_pointCount = 0;
    qint32 m_transitionCount = 0;
    qint32 m_parameterCount = 0;
    double m_widestTransition = 20.0;
    double m_shapeWeights[6] = {0.0, 0.35, 0.45, 0.0, 0.0, 0.0};
    QList<double> m_cellTypeTransitions;
    QList<double> m_transitions;
    QList<double> m_normalisedWeights;
    QString m_explanation;
    CNRPlus m_numerics;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ProxyModel"); }

private:
    CSmartTransform m_transform;
    bool m_scored = false;
};

class CZV_ProxyParamPoint : public CDumbObject
{
    ZV_CLASS(CZV_ProxyParamPoint)

public:
    static constexpr qint32 kProxyStateValueKey = zv::KeyIdOf("ProxyStateValue");
    static constexpr qint32 kProxyParamValueKey = zv::KeyIdOf("ProxyParamValue");
    static constexpr qint32 kProxySDValueKey = zv::KeyIdOf("ProxySDValue");
    static constexpr qint32 kProxyEstStateValueKey = zv::KeyIdOf("ProxyEstStateValue");
    static constexpr qint32 kProxyEstParamValueKey = zv::KeyIdOf("ProxyEstParamValue");
    static constexpr qint32 kProxyEstSDValueKey = zv::KeyIdOf("ProxyEstSDValue");
    static constexpr qint32 kProxyStateValueSDKey = zv::KeyIdOf("ProxyStateValueSD");
    static constexpr qint32 kProxyParamValueSDKey = zv::KeyIdOf("ProxyParamValueSD");
    static constexpr qint32 kProxySDValueSDKey = zv::KeyIdOf("ProxySDValueSD");
    static constexpr qint32 kProxyEstimateStateKey = zv::KeyIdOf("ProxyEstimateState");
    static constexpr qint32 kProxyFitStatusStateKey = zv::KeyIdOf("ProxyFitStatusState");
    static constexpr qint32 kProxyEstimateParamKey = zv::KeyIdOf("ProxyEstimateParam");
    static constexpr qint32 kProxyFitStatusParamKey = zv::KeyIdOf("ProxyFitStatusParam");
    static constexpr qint32 kProxyEstimateSDKey = zv::KeyIdOf("ProxyEstimateSD");
    static constexpr qint32 kProxyFitStatusSDKey = zv::KeyIdOf("ProxyFitStatusSD");

    CZV_ProxyParamPoint();
    CZV_ProxyParamPoint(const QString& name, const QString& description);

    // Point index of pointCount points of the shape: a level's end copies the previous point, a
    // level's beginning is drawn; sets the state, the intensity and the spread, in this order.
    void SetRandomValues(qint32 index, qint32 shape, qint32 pointCount, const CZV_ProxyParamPoint* previous,
                         const QList<double>& transitions, double widestTransition);

    // The averaging's statistics of the state, the intensity and the spread (one count each).
    zv::proxy::Accumulator m_state;
    zv::proxy::Accumulator m_param;
    zv::proxy::Accumulator m_sd;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ProxyModel"); }

private:
    void InitParamPoint();
};

class CZV_ProxyAllZones : public CSmartObject
{
    ZV_CLASS(CZV_ProxyAllZones)

public:
    CZV_ProxyAllZones() = default;
    CZV_ProxyAllZones(const QString& name, const QString& description) : CSmartObject(name, description) {}

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ProxyModel"); }
};

class CZV_ProxyZone : public CSmartObject
{
    ZV_CLASS(CZV_ProxyZone)

public:
    static constexpr qint32 kProxyZonePercentKey = zv::KeyIdOf("ProxyZonePercent");
    static constexpr qint32 kProxyZonePercentSDKey = zv::KeyIdOf("ProxyZonePercentSD");
    static constexpr qint32 kProxyPercentLowKey = zv::KeyIdOf("ProxyPercentLow");
    static constexpr qint32 kProxyPercentHighKey = zv::KeyIdOf("ProxyPercentHigh");
    static constexpr qint32 kProxyZoneColorKey = zv::KeyIdOf("ProxyZoneColor");
    static constexpr qint32 kProxyZoneStartNameKey = zv::KeyIdOf("ProxyZoneStartName");
    static constexpr qint32 kProxyZoneStartPathKey = zv::KeyIdOf("ProxyZoneStartPath");
    static constexpr qint32 kProxyZoneStartValueKey = zv::KeyIdOf("ProxyZoneStartValue");
    static constexpr qint32 kProxyZoneEndNameKey = zv::KeyIdOf("ProxyZoneEndName");
    static constexpr qint32 kProxyZoneEndPathKey = zv::KeyIdOf("ProxyZoneEndPath");
    static constexpr qint32 kProxyZoneEndValueKey = zv::KeyIdOf("ProxyZoneEndValue");

    CZV_ProxyZone() = default;
    CZV_ProxyZone(const QString& name, const QString& description) : CSmartObject(name, description) {}

    zv::proxy::Accumulator m_percent;

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ProxyModel"); }
};

// The object's name as it is stored, without a copy of it (a name stored as another type is
// converted into spare): the averaging matches every item of every member by it.
inline const QString& ProxyItemName(const CDumbObject* object, QString& spare)
{
    const QVariant& name = object->GetPropertyValue(CLinkageSystem::kNameKey);
    if (name.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(name.constData());
    spare = object->GetName();
    return spare;
}

// Fills the proxy model with cellTypes random cell types ("Synth1" ...) sharing events events,
// each with transitions transitions and parameters random profiles; the shared random generator
// is seeded first from the seed source.  False, and nothing but the transition count and the
// interactive flag changed, when a count is below 1.
bool CreateRandomProxyModel(CZV_ProxyModel* model, qint32 cellTypes, qint32 transitions, qint32 parameters,
                            qint32 events, const QString& folderPath, bool interactive);
// The name of a random model made now (the seed source's clock).
QString MakeRandomProxyModelName(qint32 cellTypes, qint32 parameters);
