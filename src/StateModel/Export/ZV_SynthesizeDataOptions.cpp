#include "StateModel/Export/ZV_SynthesizeDataOptions.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CDoubleValidator.h"

#include <QtGui/QPixmap>

using Synthesis = CZV_SynthesizeDataOptions;

ZV_REGISTER_CLASS(CZV_SynthesizeDataOptions, CDumbObject);

ZV_REGISTER_PROPERTY_KEY(Synthesis::kSynthIntensityLowFactorKey, "SynthIntensityLowFactor", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(Synthesis::kSynthIntensityHighFactorKey, "SynthIntensityHighFactor", PropertyType::Real, 1.0);

namespace {

#define ZV_SYNTH_TEXT(text) QT_TRANSLATE_NOOP("CZV_SynthesizeDataOptions", text)
constexpr zv::KeyCaption kSynthesisTexts[] = {
    {Synthesis::kSynthIntensityLowFactorKey, ZV_SYNTH_TEXT("Low Intensity Factor"),
     ZV_SYNTH_TEXT("Choose Low factor to use for modulating the marker intensities.")},
    {Synthesis::kSynthIntensityHighFactorKey, ZV_SYNTH_TEXT("High Intensity Factor"),
     ZV_SYNTH_TEXT("Choose High factor to use for modulating the marker intensities.")},
};
#undef ZV_SYNTH_TEXT

void SetUpSynthesisDescriptors()
{
    zv::ApplyKeyCaptions("CZV_SynthesizeDataOptions", kSynthesisTexts);
    const std::pair<qint32, double> tops[] = {{Synthesis::kSynthIntensityLowFactorKey, 5.0},
                                              {Synthesis::kSynthIntensityHighFactorKey, 10.0}};
    for (const auto& [key, top] : tops) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key)) {
            descriptor->SetTextConversion(new CPropertyTextConversion(key, 2));
            descriptor->SetValidator(new CDoubleValidator(0.01, top, 2));
        }
    }
}

QString Factor(double value) { return QString::number(value, 'g', 6); }

}  // namespace

CZV_SynthesizeDataOptions::CZV_SynthesizeDataOptions() { SetUp(); }

CZV_SynthesizeDataOptions::CZV_SynthesizeDataOptions(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
    SetUp();
}

void CZV_SynthesizeDataOptions::SetUp()
{
    static CFirstConstruction first;
    first.Run(SetUpSynthesisDescriptors);
    ClearProperties();
    AddProperty(kSynthIntensityLowFactorKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kSynthIntensityHighFactorKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

QString CZV_SynthesizeDataOptions::GetScript()
{
    return QStringLiteral("newPacket = SynthesizeData(\"\",\"Analysis\",%1,%2);")
               .arg(Factor(GetDoubleProperty(kSynthIntensityLowFactorKey)),
                    Factor(GetDoubleProperty(kSynthIntensityHighFactorKey)))
           + QStringLiteral("SetListModePacket(newPacket); ");
}

QPixmap CZV_SynthesizeDataOptions::GetClassIcon() { return zv::ClassIcon<CZV_SynthesizeDataOptions>(); }
