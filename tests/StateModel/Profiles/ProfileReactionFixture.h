#pragma once
// A profile of the small model tree (ProfileTree.h) with everything its reactions and actions
// touch written down: the lines handed to the command processor (and whether they were forced),
// the writes the profile announces, the property states it changes, the model document's
// notifications and the profile's own.

#include "ProfileTree.h"

#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <QtCore/QStringList>

#include <utility>
#include <vector>

namespace reactiontest {

using EP = CZV_CellTypeParameter;

// Every key with a reaction of its own.
inline const std::vector<qint32>& ReactingKeys()
{
    static const std::vector<qint32> keys = {
        EP::kMatchStatusKey, EP::kInverseProfileKey, EP::kParameterNormalRangeKey, EP::kDisableParameterOverrideKey,
        EP::kEnableParameterKey, EP::kLogLikeKey, EP::kParameterSelectedKey, EP::kParameterColorKey,
        EP::kParameterAbbreviationKey, EP::kVarianceSourceKey, EP::kLineSpreadValueKey, EP::kFactor1Key,
        EP::kParameterLowFractionKey, EP::kParameterHighFractionKey, EP::kProfileTypeKey, EP::kUseForEnrichingKey,
        EP::kUseForClassifyingKey, EP::kSmoothingBandWidthKey, EP::kAutoSmoothingKey, EP::kPercentNegativeThresholdKey,
        EP::kMeanDifferenceRatioKey, EP::kMinPeakHeightThresholdKey, EP::kMinStatePeakHeightThresholdKey,
        EP::kFitDifferenceDistanceKey, EP::kMinPeakDeflectionThresholdKey, EP::kSteeperSideFitKey,
        EP::kWeightSmoothingKey, EP::kTryNewPeakCodeKey, EP::kMaximumTransitionKey, EP::kBranchedKey,
        EP::kParameterUtilityActionsKey};
    return keys;
}

// Keeps the lines submitted to it: the text, with " (forced)" when forced past a running line.
class CRecordingProcessor : public CActionManager
{
public:
    CDataTransfer Submit(const QString& text, bool force) override
    {
        lines.append(force ? text + QStringLiteral(" (forced)") : text);
        return CDataTransfer();
    }
    QStringList lines;
};

inline QString KeyName(qint32 key)
{
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
    return descriptor ? descriptor->keyName : QString::number(key);
}

inline QString ArgText(const CDataTransfer* packet, int n)
{
    const QVariant* value = packet ? packet->GetArg(CDataTransfer::ArgName(n)) : nullptr;
    return value ? QStringLiteral(" ") + value->toString() : QString();
}

// What the profile and the model announced: "Key=value" writes, "Key on" / "Key off" states,
// "model <type> <Arg1> <Arg2>" and "profile <type>" notifications.
class CRecorder : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
        if (id == CPropertyManager::PROPERTY_CHANGED && key) {
            const QVariant* value = packet->GetArg(QStringLiteral("PropValue"));
            writes.append(KeyName(key->toInt()) + QLatin1Char('=') + (value ? value->toString() : QString()));
            return true;
        }
        if (id == CPropertyManager::PROPERTY_STATE_CHANGED && key) {
            const QVariant* state = packet->GetArg(QStringLiteral("PropState"));
            states.append(KeyName(key->toInt()) + (state && state->toBool() ? QStringLiteral(" on") : QStringLiteral(" off")));
            return true;
        }
        if (id == CZV_CellTypeMap::MODEL_NOTIFICATION) {
            notices.append(QStringLiteral("model %1").arg(code) + ArgText(packet, 1) + ArgText(packet, 2));
            return true;
        }
        if (id == EP::PROFILE_NOTIFICATION) {
            notices.append(QStringLiteral("profile %1").arg(code));
            return true;
        }
        return CCommonInterface::OnNotify(sender, id, code, packet);
    }
    void Clear()
    {
        writes.clear();
        states.clear();
        notices.clear();
    }

    QStringList writes;
    QStringList states;
    QStringList notices;
};

inline const QString kAnalyzeForced = QStringLiteral("AnalyzeData(); (forced)");

// A matched profile "CD4" (abbreviation "CD4") of cell type "CT" with plain points.
struct ReactionFixture
{
    CRecordingProcessor processor;
    profiletest::ProfileTree tree;
    CZV_CellTypeParameter* profile = nullptr;
    CZV_CellType* cellType = nullptr;
    CRecorder seen;

    explicit ReactionFixture(int points = 4)
    {
        // The tree's processor hands every line on to the recording one.
        tree.root.processor.SetCommandProcessor(&processor);
        profile = tree.ProfileWithPoints(points);
        cellType = profile->GetCellType();
        profile->SetStringProperty(EP::kParameterAbbreviationKey, QStringLiteral("CD4"), CPropertyManager::kSilent);
        profile->SetBoolProperty(EP::kMatchStatusKey, true, CPropertyManager::kSilent);
        seen.CIRegisterNotify(profile, CPropertyManager::PROPERTY_CHANGED);
        seen.CIRegisterNotify(profile, CPropertyManager::PROPERTY_STATE_CHANGED);
        seen.CIRegisterNotify(profile, EP::PROFILE_NOTIFICATION);
        seen.CIRegisterNotify(tree.model, CZV_CellTypeMap::MODEL_NOTIFICATION);
        Clear();
    }
    ~ReactionFixture() { tree.root.processor.SetCommandProcessor(nullptr); }
    ReactionFixture(const ReactionFixture&) = delete;
    ReactionFixture& operator=(const ReactionFixture&) = delete;

    void Clear()
    {
        seen.Clear();
        processor.lines.clear();
        if (cellType)
            cellType->SetRebuildRequest(false);
    }

    // The change of a key as the object model announces it to the profile.
    void Deliver(qint32 key, bool quiet, bool changed)
    {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("PropID"), key);
        packet.SetArg(QStringLiteral("PropChanged"), changed);
        packet.SetArg(QStringLiteral("NotifyControl"),
                      qint32(quiet ? CPropertyManager::kNotifyLoaded : CPropertyManager::kNotifyAlways));
        packet.SetArg(QStringLiteral("PropValue"), profile->GetPropertyValue(key));
        packet.SetArg(QStringLiteral("PropObjectName"), profile->GetName());
        profile->OnPropertyChanged(&packet);
    }

    CZV_ParameterDefinitionPoint* Point(qint32 i) const { return profile->GetDefinitionPointAt(i); }
    double State(qint32 i) const { return Point(i)->GetState()->GetCurrentValue(); }
    double Param(qint32 i) const { return Point(i)->GetParam()->GetCurrentValue(); }
    double SD(qint32 i) const { return Point(i)->GetSD()->GetCurrentValue(); }
};

inline void SetValue(CZV_Value* value, double v)
{
    value->SetDoubleProperty(CZV_Value::kCurrentValueKey, v, CPropertyManager::kSilent);
}

}  // namespace reactiontest
