#include "Transforms/CColorPaletteItem.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CIntValidator.h"

ZV_REGISTER_PROPERTY_KEY(CColorPaletteItem::kRedColorKey, "RedColor", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CColorPaletteItem::kGreenColorKey, "GreenColor", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CColorPaletteItem::kBlueColorKey, "BlueColor", PropertyType::Integer, 0);

ZV_REGISTER_CLASS(CColorPaletteItem, CDumbObject);

namespace {

constexpr qint32 kComponentKeys[3] = {CColorPaletteItem::kRedColorKey, CColorPaletteItem::kGreenColorKey,
                                      CColorPaletteItem::kBlueColorKey};

void DescribeKeys()
{
    static bool described = false;
    if (described)
        return;
    described = true;
    const char* const texts[3][2] = {{"Red", "Red component of the palette color."},
                                     {"Green", "Green component of the palette color."},
                                     {"Blue", "Blue component of the palette color."}};
    for (int i = 0; i < 3; ++i) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(kComponentKeys[i])) {
            descriptor->alias = CColorPaletteItem::tr(texts[i][0]);
            descriptor->prompt = CColorPaletteItem::tr(texts[i][1]);
            descriptor->SetValidator(new CIntValidator(0, 255));
            descriptor->notifyChanges = true;
        }
    }
}

}  // namespace

CColorPaletteItem::CColorPaletteItem()
{
    SetUp();
}

CColorPaletteItem::CColorPaletteItem(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
    SetUp();
}

void CColorPaletteItem::SetUp()
{
    DescribeKeys();
    ClearProperties();
    // Color is shown read-only and edited through its components; it announces its changes for
    // items only, not for every object that has a colour.
    AddProperty(kColorKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow)->notifyChanges = true;
    AddProperty(kUserNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    for (const qint32 key : kComponentKeys)
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

void CColorPaletteItem::SetComponentsFromColor()
{
    const quint32 color = GetUIntProperty(kColorKey);
    SetIntProperty(kRedColorKey, qint32((color >> 16) & 0xFF), kNotifyPartnersOnly);
    SetIntProperty(kGreenColorKey, qint32((color >> 8) & 0xFF), kNotifyPartnersOnly);
    SetIntProperty(kBlueColorKey, qint32(color & 0xFF), kNotifyPartnersOnly);
}

void CColorPaletteItem::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    const qint32 key = ChangedKeyOf(packet);
    if (key == 0)
        return;
    if (key == kColorKey) {
        SetComponentsFromColor();
    } else if (key == kRedColorKey || key == kGreenColorKey || key == kBlueColorKey) {
        const auto component = [this](qint32 k) { return quint32(GetIntProperty(k)) & 0xFF; };
        const quint32 color = component(kRedColorKey) * 65536 + component(kGreenColorKey) * 256 + component(kBlueColorKey);
        SetUIntProperty(kColorKey, color, kNotifyPartnersOnly);
    }
}

qint32 CColorPaletteItem::ChangedKeyOf(const CDataTransfer* packet)
{
    if (!packet)
        return 0;
    const QVariant* changed = packet->GetArg(QStringLiteral("PropChanged"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    if (!changed || !changed->toBool() || !id || (control && control->toInt() == kNotifyLoaded))
        return 0;
    return id->toInt();
}

void CColorPaletteItem::ConvertPropertiesFromVersion(quint16 storedVersion)
{
    CDumbObject::ConvertPropertiesFromVersion(storedVersion);
    if (storedVersion == 0)
        SetComponentsFromColor();
}

quint16 CColorPaletteItem::GetClassVersion() const
{
    return 1;
}

QPixmap CColorPaletteItem::GetClassIcon()
{
    return zv::ClassIcon<CColorPaletteItem>();
}

QString CColorPaletteItem::GetSourceFileName()
{
    return QStringLiteral("ColorPaletteItem");
}
