#include "BCompSystem/BCompSignal.h"

#include "BCompSystem/BCompTree.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

ZV_REGISTER_CLASS(CBCompSignal, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CBCompSignal::kSignalNameKey, "BCSignalName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CBCompSignal::kSignalIDKey, "BCSignalID", PropertyType::Integer, 0);

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {CBCompSignal::kSignalNameKey, QT_TRANSLATE_NOOP("CBCompSignal", "Signal Name"),
     QT_TRANSLATE_NOOP("CBCompSignal", "Enter the name for the fluorochrome or signal that will be compensated.")},
    {CBCompSignal::kSignalIDKey, QT_TRANSLATE_NOOP("CBCompSignal", "Signal ID"),
     QT_TRANSLATE_NOOP("CBCompSignal", "Defines the signal ID. Variants of label specific controls will have the same ID.")},
};

}  // namespace

CBCompSignal::CBCompSignal()
{
    SetUp();
}

CBCompSignal::CBCompSignal(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CBCompSignal::~CBCompSignal() = default;

void CBCompSignal::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CBCompSignal", kKeyTexts); });
    ClearProperties();
    zv::bcomp::AddRow(*this, kNameKey, false);
    zv::bcomp::AddRow(*this, kSignalNameKey, true);
    zv::bcomp::AddRow(*this, kSignalIDKey, true);
}

QPixmap CBCompSignal::GetClassIcon()
{
    return zv::ClassIcon<CBCompSignal>();
}

QString CBCompSignal::GetSourceFileName()
{
    return QStringLiteral("BCompSystem/BCompSignal");
}
