#pragma once
// Setters of single keys of the objects a cell-type page holds (plots, drag objects, labels,
// containers, the canvas), each with the caller's setting mode.  A null object is passed over.

#include <QtCore/QtGlobal>

class CDumbObject;
class QFont;

namespace zv::ctpage {

void SetArrowDrawMode(CDumbObject* plot, qint32 mode, quint32 notify);
void SetConfLimitShowLowNormalHigh(CDumbObject* plot, bool on, quint32 notify);
void SetPlotAutoDotSize(CDumbObject* plot, bool on, quint32 notify);
void SetPlotCTParamAutoDotSize(CDumbObject* plot, bool on, quint32 notify);
void SetPlotShowWaste(CDumbObject* plot, bool on, quint32 notify);
void SetFillColor(CDumbObject* object, quint32 argb, quint32 notify);
void SetFillStyle(CDumbObject* object, qint32 style, quint32 notify);
void SetPenStyle(CDumbObject* object, qint32 style, quint32 notify);
void SetPcntTransparency(CDumbObject* object, qint32 percent, quint32 notify);
void SetLabelCenter(CDumbObject* label, bool on, quint32 notify);
void SetLabelColor(CDumbObject* label, quint32 argb, quint32 notify);
void SetLabelFont(CDumbObject* label, const QFont& font, quint32 notify);
QFont GetLabelFont(const CDumbObject* label);
void SetLabelMargin(CDumbObject* label, qint32 margin, quint32 notify);
void SetShowTitle(CDumbObject* container, bool on, quint32 notify);
void SetGridSnapOn(CDumbObject* canvas, qint32 choice, quint32 notify);
// Weight 700 when bold, 400 otherwise.
void SetFontBold(QFont& font, bool bold);

}  // namespace zv::ctpage
