#pragma once
// The histogram analyses that the normalisation of measurements compares (its child "All Hist
// Analyses", filled by the normalisation).  It carries the settings they share, AHA_NumBins (the
// number of bins) and AHA_Threshold (only transformed values at or above it are admitted), and
// shows each analysis's name, bins, boundaries, event counts, threshold and best beta as table
// columns.  Its own CreateChild makes no member.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CZV_AllHistogramAnalyses : public CSmartObject
{
    ZV_CLASS(CZV_AllHistogramAnalyses)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllHistogramAnalyses)

public:
    static constexpr qint32 kNumBinsKey = zv::KeyIdOf("AHA_NumBins");
    static constexpr qint32 kThresholdKey = zv::KeyIdOf("AHA_Threshold");
    // The children editor's buttons.
    static constexpr quint32 kEditorButtons = 9090;

    CZV_AllHistogramAnalyses();
    CZV_AllHistogramAnalyses(const QString& name, const QString& description);

    void SetupEditor(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllHistogramAnalyses"); }

private:
    void SetUp();
};
