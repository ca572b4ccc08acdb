// The setters the page builder uses on the objects it makes: each writes one key of the object
// with the caller's value and setting mode; a null object is passed over.

#include "StateModel/CanvasObjects/ZV_CellTypePageSetters.h"

#include "SmartSystem/CDumbObject.h"

#include <QtGui/QFont>

namespace zv::ctpage {

namespace {

template <typename T>
void Write(CDumbObject* object, const char* key, const T& value, quint32 mode)
{
    if (object)
        object->SetVariantProperty(zv::KeyIdOf(key), QVariant::fromValue(value), mode);
}

}  // namespace

void SetArrowDrawMode(CDumbObject* plot, qint32 mode, quint32 notify) { Write(plot, "ArrowDrawMode", mode, notify); }
void SetConfLimitShowLowNormalHigh(CDumbObject* plot, bool on, quint32 notify)
{
    Write(plot, "ConfLimitShowLowNormalHigh", on, notify);
}
void SetPlotAutoDotSize(CDumbObject* plot, bool on, quint32 notify) { Write(plot, "PlotAutoDotSize", on, notify); }
void SetPlotCTParamAutoDotSize(CDumbObject* plot, bool on, quint32 notify)
{
    Write(plot, "PlotCTParamAutoDotSize", on, notify);
}
void SetPlotShowWaste(CDumbObject* plot, bool on, quint32 notify) { Write(plot, "PlotShowWaste", on, notify); }
void SetFillColor(CDumbObject* object, quint32 argb, quint32 notify) { Write(object, "FillColor", argb, notify); }
void SetFillStyle(CDumbObject* object, qint32 style, quint32 notify) { Write(object, "FillStyle", style, notify); }
void SetPenStyle(CDumbObject* object, qint32 style, quint32 notify) { Write(object, "PenStyle", style, notify); }
void SetPcntTransparency(CDumbObject* object, qint32 percent, quint32 notify)
{
    Write(object, "PcntTransparency", percent, notify);
}
void SetLabelCenter(CDumbObject* label, bool on, quint32 notify) { Write(label, "LabelCenter", on, notify); }
void SetLabelColor(CDumbObject* label, quint32 argb, quint32 notify) { Write(label, "LabelColor", argb, notify); }
void SetLabelFont(CDumbObject* label, const QFont& font, quint32 notify) { Write(label, "LabelFont", font, notify); }
QFont GetLabelFont(const CDumbObject* label)
{
    return label ? label->GetVariantProperty(zv::KeyIdOf("LabelFont")).value<QFont>() : QFont();
}
void SetLabelMargin(CDumbObject* label, qint32 margin, quint32 notify) { Write(label, "LabelMargin", margin, notify); }
void SetShowTitle(CDumbObject* container, bool on, quint32 notify) { Write(container, "ShowTitle", on, notify); }
void SetGridSnapOn(CDumbObject* canvas, qint32 choice, quint32 notify) { Write(canvas, "GridSnapOn", choice, notify); }
void SetFontBold(QFont& font, bool bold) { font.setWeight(bold ? QFont::Bold : QFont::Normal); }

}  // namespace zv::ctpage
