#include "StateModel/CellTypes/ZV_AllHistogramAnalyses.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Analysis/CHistogramAnalyses.h"

ZV_REGISTER_CLASS(CZV_AllHistogramAnalyses, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(CZV_AllHistogramAnalyses::kNumBinsKey, "AHA_NumBins", PropertyType::Integer, 100);
ZV_REGISTER_PROPERTY_KEY(CZV_AllHistogramAnalyses::kThresholdKey, "AHA_Threshold", PropertyType::Real, 20.0);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CZV_AllHistogramAnalyses::kNumBinsKey, QT_TRANSLATE_NOOP("CZV_AllHistogramAnalyses", "Number of Bins"),
     QT_TRANSLATE_NOOP("CZV_AllHistogramAnalyses", "Enter the number of bins for the histograms (def=100)."), true},
    {CZV_AllHistogramAnalyses::kThresholdKey, QT_TRANSLATE_NOOP("CZV_AllHistogramAnalyses", "Threshold"),
     QT_TRANSLATE_NOOP("CZV_AllHistogramAnalyses",
                       "Only admits transformed data that is equal or above threshold (def=20).")},
};

}  // namespace

CZV_AllHistogramAnalyses::CZV_AllHistogramAnalyses()
{
    SetUp();
}

CZV_AllHistogramAnalyses::CZV_AllHistogramAnalyses(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CZV_AllHistogramAnalyses::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CZV_AllHistogramAnalyses", kKeyTexts); });
    ClearProperties();
    AddProperty(kThresholdKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kNumBinsKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    ClearShownProperties();
    for (const qint32 key : {kNameKey, CHistogramAnalyses::kNumBinsKey, CHistogramAnalyses::kLowBndKey,
                             CHistogramAnalyses::kHighBndKey, CHistogramAnalyses::kNumEventsKey,
                             CHistogramAnalyses::kMaxNumEventsKey, CHistogramAnalyses::kThresholdKey,
                             CHistogramAnalyses::kBestBetaKey})
        AddShownProperty(key, 0, 1, QString());
}

void CZV_AllHistogramAnalyses::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (editor)
        editor->SetButtonStates(kEditorButtons);
}

QPixmap CZV_AllHistogramAnalyses::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllHistogramAnalyses>();
}
