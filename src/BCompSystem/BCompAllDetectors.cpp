#include "BCompSystem/BCompAllDetectors.h"

#include "BCompSystem/BCompDetector.h"
#include "BCompSystem/BCompTree.h"
#include "BCompSystem/CBCompManager.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <limits>

using List = CBCompAllDetectors;
ZV_REGISTER_CLASS(CBCompAllDetectors, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(List::kOrigNumEventsKey, "BC_OrigNumEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(List::kStoredNumEventsKey, "BC_StoredNumEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(List::kNumAggregateEventsKey, "BC_NumAggregateEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(List::kNumPeggedEventsKey, "BC_NumPeggedEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(List::kNumOutlierEventsKey, "BC_NumOutlierEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(List::kNumUnstableEventsKey, "BC_NumUnstableEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(List::kNumGoodEventsKey, "BC_NumGoodEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(List::kPcntPeggedEventsKey, "BC_PcntPeggedEvents", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(List::kPcntOutlierEventsKey, "BC_PcntOutlierEvents", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(List::kPcntDriftingEventsKey, "BC_PcntDriftingEvents", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(List::kBestDKey, "BC_BestD", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(List::kBestQKey, "BC_BestQ", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(List::kBestSDKey, "BC_BestSD", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(List::kInterpretEventEliminationsKey, "BC_InterpretEventEliminations", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(List::kShowDriftingBinEliminationsKey, "BC_ShowDriftingBinEliminations", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(List::kInterpretStandardErrorsKey, "BC_InterpretStandardErrors", PropertyType::Text,
                         QString());
ZV_REGISTER_PROPERTY_KEY(List::kAnalysisCommentsKey, "BC_AnalysisComments", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(List::kMaxTLMKKey, "BC_MaxTLMK", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(List::kPrimaryDetectorKey, "BC_PrimaryDetector", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(List::kMasterAllDetectorsKey, "BC_MasterAllDetectors", PropertyType::Switch, false);

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {List::kOrigNumEventsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Original Number of Events"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of events presented to the system.")},
    {List::kStoredNumEventsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of Stored Events"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of events stored in the system (pegged events removed).")},
    {List::kNumAggregateEventsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of Aggregated Events"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of aggregate events removed from the data).")},
    {List::kNumPeggedEventsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of Pegged Events"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of events that were pegged against the maximum resolution.")},
    {List::kNumOutlierEventsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of Outlier Events"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of events found to be outliers.")},
    {List::kNumUnstableEventsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of Unstable Events"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of events found to areas of acquisition instability.")},
    {List::kNumGoodEventsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of Valid Events"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "Number of events that were found to be valid.")},
    {List::kPcntPeggedEventsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Pcnt Pegged Events"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors",
                       "Percent of events that had at least one detector pegged at its maximum resolution.")},
    {List::kPcntOutlierEventsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Pcnt Outlier Events"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors",
                       "Percent of events that were either below or above the threshold for being an outlier.")},
    {List::kPcntDriftingEventsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Pcnt Drifting Events"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors",
                       "Percent of events that were found to be in an unstable or drifting portion of the acquisition.")},
    {List::kBestDKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Best Detector"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors",
                       "The best parameter to use for looking for areas of instability and gating them out.")},
    {List::kBestQKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Best Quantile"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "Best quantile to use for finding areas of instability.")},
    {List::kBestSDKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Best Standard Error"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "Estimated SD of the best quantile.")},
    {List::kInterpretEventEliminationsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Drifting Interpretation"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "An interpretation of the drifting data.")},
    {List::kShowDriftingBinEliminationsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Show Drifted Bins"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors",
                       "Show the drifted bins.  \"*\" indicates a bin that was determined to be unstable.")},
    {List::kInterpretStandardErrorsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Interpret Standard Errors"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors",
                       "Shows the overall interpretation of the fitting process for the coefficients.")},
    {List::kAnalysisCommentsKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Analysis Comments"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "Comments about the analysis regarding this detector.")},
    {List::kMaxTLMKKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "TLM Max Diff Detector"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors",
                       "Used by the Unstained Fitting Method. Detector that had the maximum difference in linear "
                       "means.")},
    {List::kPrimaryDetectorKey, QT_TRANSLATE_NOOP("CBCompAllDetectors", "Primary Detector"),
     QT_TRANSLATE_NOOP("CBCompAllDetectors", "Detector that had the greatest detector score.")},
};

constexpr int kMaxCount = 2147483647;

}  // namespace

CBCompAllDetectors::CBCompAllDetectors()
{
    SetUp();
}

CBCompAllDetectors::CBCompAllDetectors(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CBCompAllDetectors::~CBCompAllDetectors() = default;

void CBCompAllDetectors::DescribeKeys()
{
    static CFirstConstruction first;
    first.Run([] {
        using namespace zv::bcomp;
        zv::ApplyKeyCaptions("CBCompAllDetectors", kKeyTexts);
        constexpr double kWhole = std::numeric_limits<double>::max();
        for (const qint32 key : {kOrigNumEventsKey, kStoredNumEventsKey, kNumAggregateEventsKey, kNumPeggedEventsKey,
                                 kNumOutlierEventsKey, kNumUnstableEventsKey, kNumGoodEventsKey, kMaxTLMKKey,
                                 kPrimaryDetectorKey})
            SetIntLimits(key, 0, kMaxCount);
        for (const qint32 key : {kPcntPeggedEventsKey, kPcntOutlierEventsKey, kPcntDriftingEventsKey, kBestSDKey})
            SetRealLimits(key, -kWhole, kWhole, 5, true);
        SetIntLimits(kBestDKey, 0, 200);
        SetRealLimits(kBestQKey, 0, 1, 10, true);
    });
}

void CBCompAllDetectors::SetUp()
{
    // The detector describes the keys it shares with the list first, so the list's texts stay.
    CBCompDetector::DescribeKeys();
    DescribeKeys();
    using zv::bcomp::AddRow;
    using zv::bcomp::AddSection;
    ClearProperties();
    AddSection(*this, tr("Event Exclusion Summary"));
    for (const qint32 key : {kOrigNumEventsKey, kStoredNumEventsKey, kNumAggregateEventsKey, kNumPeggedEventsKey,
                             kNumOutlierEventsKey, kNumUnstableEventsKey, kNumGoodEventsKey})
        AddRow(*this, key, false);
    AddSection(*this, tr("Percentages"));
    for (const qint32 key : {kPcntPeggedEventsKey, kPcntOutlierEventsKey, kPcntDriftingEventsKey})
        AddRow(*this, key, false);
    AddSection(*this, tr("Instability Analysis"));
    for (const qint32 key : {kBestDKey, kBestQKey, kBestSDKey})
        AddRow(*this, key, false);
    AddSection(*this, tr("Evaluations"));
    for (const qint32 key : {kInterpretEventEliminationsKey, kShowDriftingBinEliminationsKey,
                             kInterpretStandardErrorsKey, kAnalysisCommentsKey})
        AddRow(*this, key, false);
    AddSection(*this, tr("Simple Methods"));
    for (const qint32 key : {kMaxTLMKKey, kPrimaryDetectorKey})
        AddRow(*this, key, false);

    using D = CBCompDetector;
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 0, QString());
    AddShownProperty(D::kDetectorNameKey, 1, 0, QString());
    for (const qint32 key : {D::kADCResKey, D::kLowTrimValueKey, D::kHighTrimValueKey, D::kScoreKey})
        AddShownProperty(key, 0, 0, QString());
}

CBCompManager* CBCompAllDetectors::GetManager() const
{
    return dynamic_cast<CBCompManager*>(m_manager.Get());
}

CBCompAllDetectors* CBCompAllDetectors::GetMasterList() const
{
    return dynamic_cast<CBCompAllDetectors*>(m_master.Get());
}

CDumbObject* CBCompAllDetectors::CreateChild()
{
    return new CBCompDetector;
}

void CBCompAllDetectors::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    const bool master = CIdentificationSystem::IsKindOf(GetParentObject(), CBCompManager::s_classId);
    SetBoolProperty(kMasterAllDetectorsKey, master, kNotifyWhenKeyNotifies);
    CBCompManager* manager = zv::bcomp::FindManager(*this);
    m_manager.Set(manager);
    if (!master) {
        // A control's list: it holds one detector per master detector and stays in step.
        SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
        auto* masterList = manager ? dynamic_cast<CBCompAllDetectors*>(manager->GetChild(QStringLiteral("All Detectors")))
                                   : nullptr;
        m_master.Set(masterList);
        if (masterList)
            MirrorChildrenOf(masterList);
    }
    CSmartObject::CreateAllCommunications();
}

void CBCompAllDetectors::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (editor)
        editor->SetButtonStates(kEditorButtons);
    if (!GetBoolProperty(kMasterAllDetectorsKey))
        return;
    // The master list shows only the events its detectors matched.
    ClearProperties();
    zv::bcomp::AddSection(*this, tr("Matched Events"));
    zv::bcomp::AddRow(*this, kNumGoodEventsKey, false);
}

QPixmap CBCompAllDetectors::GetClassIcon()
{
    return zv::ClassIcon<CBCompAllDetectors>();
}

QString CBCompAllDetectors::GetSourceFileName()
{
    return QStringLiteral("BCompSystem/BCompAllDetectors");
}
