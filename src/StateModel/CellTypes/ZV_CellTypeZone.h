#pragma once
// One stage of a cell type: a stretch of its progression axis between a start and an end, each
// either a plain state value or linked to a control definition point by its object path.  The
// stage list "All_CT_Zones" holds the stages; its first member "Total" spans the whole axis.
//
// The stage keeps a cache of its span on the state-index axis (start and end converted with the
// cell type's StateResolution / StateDynamicRange and clamped to 0 .. StateResolution) and of its
// active flag; the stage list answers "which stage holds this state index" from that cache alone,
// so lookups during classification touch no property.  UpdateStateRange refreshes the cache.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>

class CZV_CellTypeZone : public CDumbObject
{
    ZV_CLASS(CZV_CellTypeZone)
    Q_DECLARE_TR_FUNCTIONS(CZV_CellTypeZone)

public:
    static constexpr qint32 kAdjustEndToMidPointKey = zv::KeyIdOf("AdjustEndToMidPoint");
    static constexpr qint32 kAdjustStartToMidPointKey = zv::KeyIdOf("AdjustStartToMidPoint");
    static constexpr qint32 kEndDefPointNameKey = zv::KeyIdOf("EndDefPointName");
    static constexpr qint32 kEndDefPointPathKey = zv::KeyIdOf("EndDefPointPath");
    static constexpr qint32 kEndStateValueKey = zv::KeyIdOf("EndStateValue");
    static constexpr qint32 kStageInfoUnitNameKey = zv::KeyIdOf("StageInfoUnitName");
    static constexpr qint32 kStartDefPointNameKey = zv::KeyIdOf("StartDefPointName");
    static constexpr qint32 kStartDefPointPathKey = zv::KeyIdOf("StartDefPointPath");
    static constexpr qint32 kStartStateValueKey = zv::KeyIdOf("StartStateValue");
    static constexpr qint32 kZoneActiveKey = zv::KeyIdOf("ZoneActive");
    static constexpr qint32 kZoneColorKey = zv::KeyIdOf("ZoneColor");
    static constexpr qint32 kZoneLabelFontKey = zv::KeyIdOf("ZoneLabelFont");
    static constexpr qint32 kZoneLabelPositionKey = zv::KeyIdOf("ZoneLabelPosition");
    static constexpr qint32 kZoneMinimumPurityKey = zv::KeyIdOf("ZoneMinimumPurity");
    static constexpr qint32 kZoneNumberOfEventsKey = zv::KeyIdOf("ZoneNumberOfEvents");
    static constexpr qint32 kZoneParamIntensityStatsKey = zv::KeyIdOf("ZoneParamIntensityStats");
    static constexpr qint32 kZonePcntOfCellTypeEventsKey = zv::KeyIdOf("ZonePcntOfCellTypeEvents");
    static constexpr qint32 kZonePcntOfTotalEventsKey = zv::KeyIdOf("ZonePcntOfTotalEvents");
    static constexpr qint32 kZoneShowKey = zv::KeyIdOf("ZoneShow");
    static constexpr qint32 kZoneStagePercentHighKey = zv::KeyIdOf("ZoneStagePercentHigh");
    static constexpr qint32 kZoneStagePercentLowKey = zv::KeyIdOf("ZoneStagePercentLow");
    static constexpr qint32 kZoneStagePercentSDKey = zv::KeyIdOf("ZoneStagePercentSD");
    static constexpr qint32 kZoneStageSeparationKey = zv::KeyIdOf("ZoneStageSeparation");
    static constexpr qint32 kZoneStatHighestValueKey = zv::KeyIdOf("ZoneStatHighestValue");
    static constexpr qint32 kZoneStatLastFileIDKey = zv::KeyIdOf("ZoneStatLastFileID");
    static constexpr qint32 kZoneStatLastValueKey = zv::KeyIdOf("ZoneStatLastValue");
    static constexpr qint32 kZoneStatLowestValueKey = zv::KeyIdOf("ZoneStatLowestValue");
    static constexpr qint32 kZoneStatMeanKey = zv::KeyIdOf("ZoneStatMean");
    static constexpr qint32 kZoneStatNumberKey = zv::KeyIdOf("ZoneStatNumber");
    static constexpr qint32 kZoneStatPreviousHighestValueKey = zv::KeyIdOf("ZoneStatPreviousHighestValue");
    static constexpr qint32 kZoneStatPreviousLowestValueKey = zv::KeyIdOf("ZoneStatPreviousLowestValue");
    static constexpr qint32 kZoneStatSDKey = zv::KeyIdOf("ZoneStatSD");
    static constexpr qint32 kZoneStatSumValueKey = zv::KeyIdOf("ZoneStatSumValue");
    static constexpr qint32 kZoneStatSumValueSqrKey = zv::KeyIdOf("ZoneStatSumValueSqr");
    static constexpr qint32 kZoneSynthesizedEventsKey = zv::KeyIdOf("ZoneSynthesizedEvents");

    // Names of the information sections that hold analysed values and the true values of
    // synthesised data.
    static constexpr const char* kAllAnalyzedValuesSection = "All Analyzed Values";
    static constexpr const char* kAllSynthesizedTruthValuesSection = "All Synthesized Truth Values";

    CZV_CellTypeZone();
    CZV_CellTypeZone(const QString& name, const QString& description);

    // Each stores one key with the notify type given.
    void SetStartDefPointPath(const QString& path, quint32 notificationType);
    void SetStartDefPointName(const QString& name, quint32 notificationType);
    void SetEndDefPointPath(const QString& path, quint32 notificationType);
    void SetEndDefPointName(const QString& name, quint32 notificationType);

    // Refreshes the cached span and active flag from StartStateValue, EndStateValue and
    // ZoneActive, converted with the owning cell type's resolution and dynamic range (the stage's
    // grandparent).  Outside a cell type the values are taken as they are.
    void UpdateStateRange();

    bool IsCachedActive() const { return m_cachedActive; }
    double CachedStart() const { return m_cachedStart; }
    double CachedEnd() const { return m_cachedEnd; }

    QString GetSourceFileName() override { return QStringLiteral("ZV_CellTypeZone"); }

private:
    void SetUpStage();

    bool m_cachedActive = true;
    double m_cachedStart = 0.0;
    double m_cachedEnd = 100.0;
};
