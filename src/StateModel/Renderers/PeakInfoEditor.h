#pragma once
// The short-lived page behind a click on a peak triangle of an expression-profile graph: the
// profile's peak-detection settings, edited in place on the profile, and the values the detection
// found for the clicked peak with the reasons it may have been filtered out.  Never stored and
// never in the tree: the means renderer makes one per click, shows its properties dialog and
// deletes it; each repaint meanwhile refreshes the shown values.  GUI thread only.

#include "SmartSystem/CDumbObject.h"

class CSplinePeak;
class CZV_CellTypeParameter;

class CPeakInfoEditor : public CDumbObject
{
    ZV_CLASS(CPeakInfoEditor)

public:
    static constexpr qint32 kPIIDKey = zv::KeyIdOf("PIID");
    static constexpr qint32 kPIMeanKey = zv::KeyIdOf("PIMean");
    static constexpr qint32 kPISDKey = zv::KeyIdOf("PISD");
    static constexpr qint32 kPIAreaKey = zv::KeyIdOf("PIArea");
    static constexpr qint32 kPIHeightKey = zv::KeyIdOf("PIHeight");
    static constexpr qint32 kPIDeflectionKey = zv::KeyIdOf("PIDeflection");
    static constexpr qint32 kPIFilterHistoryKey = zv::KeyIdOf("PIFilterHistory");

    CPeakInfoEditor();

    // -1 after construction; 0 for a peak of the found peaks, 1 for one of all peaks.
    qint32 Mode = -1;
    bool Updating = false;

    // The settings part of the page; nothing for a profile without a cell type.
    void ShowDetectionSettings(CZV_CellTypeParameter* profile);
    // Appends the peak's heading and its seven values; nothing without a peak.
    void ShowPeak(const CSplinePeak* peak);
    // Refreshes the shown values from the peak, or clears them (ID -1) when there is none.
    void UpdatePeak(const CSplinePeak* peak, CZV_CellTypeParameter* profile);

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_PlotCTParamMeans"); }

private:
    void SetPeakValues(const CSplinePeak* peak, quint32 notificationType);
};
