// The standard colour dialog's custom colours follow the application's palette: the palette knows
// no widget, so the widget layer enters the sink that hands its colours to the dialog, from this
// static initialiser.

#include "Transforms/CColorPalette.h"

#include <QtGui/QColor>
#include <QtWidgets/QColorDialog>

namespace {

void SetDialogCustomColor(int index, quint32 color)
{
    QColorDialog::setCustomColor(index, QColor::fromRgb(QRgb(color)));
}

[[maybe_unused]] const CColorPalette::CustomColorSink kReplacedSink =
    CColorPalette::SetCustomColorSink(&SetDialogCustomColor);

}  // namespace
