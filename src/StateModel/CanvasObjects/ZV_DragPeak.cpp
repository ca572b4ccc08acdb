#include "StateModel/CanvasObjects/ZV_DragPeak.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

ZV_REGISTER_CLASS(CZV_DragPeak, CDragRectangle);

ZV_REGISTER_PROPERTY_KEY(CZV_DragPeak::kPeakDirectionKey, "PeakDirection", PropertyType::Choice, 0);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CZV_DragPeak::kPeakDirectionKey, QT_TRANSLATE_NOOP("CZV_DragPeak", "Peak Direction"),
     QT_TRANSLATE_NOOP("CZV_DragPeak", "Direction of the peak symbol.")},
};

}  // namespace

CZV_DragPeak::CZV_DragPeak()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CZV_DragPeak", kKeyTexts); });
    ClearProperties();
    for (const qint32 key : {kFillColorKey, kFillStyleKey, kPcntTransparencyKey, kPenColorKey, kPenStyleKey,
                             kPenWidthKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetUIntProperty(kFillColorKey, 0xff000000u, kSilent);
}

QPixmap CZV_DragPeak::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragPeak>();
}
