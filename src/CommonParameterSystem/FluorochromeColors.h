#pragma once
// The fluorochromes offered for a measurement, each as "<emission in nm>   <dye>", and the
// spectral colour of a wavelength, from which a measurement takes its colour.  Plain functions.

#include <QtCore/QStringList>

struct SpectralRgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

// The spectral colour of an integer wavelength in nm: black below 380 and above 780, dimmed
// towards both ends of the visible range.
SpectralRgb WavelengthToColor(int wavelength);

// The wavelength at the start of a fluorochrome text: its first blank-separated word read as a
// decimal integer, 0 when that is no number or does not fit into 32 bits.
int FluorochromeWavelength(const QString& text);

// The opaque colour 0xFFRRGGBB of a fluorochrome text.
quint32 FluorochromeColor(const QString& text);

// The 167 fluorochrome texts in list order; the first, "000   Unknown", is the default.
const QStringList& FluorochromeNames();
