#pragma once
// The normalisation settings of the model: its child "NormalizeData".  For chosen measurements
// on the VLog scale it keeps target histograms of a reference cell type and rescales exported
// intensities so that the reference population lines up between files.  This file holds the
// object's identity, keys and property sheet; the steps behind its buttons and its script
// command NormalizeData are built with the normalisation itself.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CZV_NormalizeData : public CSmartObject
{
    ZV_CLASS(CZV_NormalizeData)
    Q_DECLARE_TR_FUNCTIONS(CZV_NormalizeData)

public:
    static constexpr qint32 kOnKey = zv::KeyIdOf("ND_On");
    static constexpr qint32 kReferenceCellTypeKey = zv::KeyIdOf("ND_ReferenceCellType");
    static constexpr qint32 kReferenceCellTypeNameKey = zv::KeyIdOf("ND_ReferenceCellTypeName");
    static constexpr qint32 kReferenceModesKey = zv::KeyIdOf("ND_ReferenceModes");
    static constexpr qint32 kMonitorCellTypeKey = zv::KeyIdOf("ND_MonitorCellType");
    static constexpr qint32 kMonitorCellTypeNameKey = zv::KeyIdOf("ND_MonitorCellTypeName");
    static constexpr qint32 kInitializeMeasurementsKey = zv::KeyIdOf("ND_InitializeMeasurements");
    static constexpr qint32 kSelectMeasurementsKey = zv::KeyIdOf("ND_SelectMeasurements");
    static constexpr qint32 kUpdateTargetsKey = zv::KeyIdOf("ND_UpdateTargets");
    static constexpr qint32 kTargetFileKey = zv::KeyIdOf("ND_TargetFile");
    static constexpr qint32 kInitializeDataKey = zv::KeyIdOf("ND_InitializeData");
    static constexpr qint32 kNormalizeDataKey = zv::KeyIdOf("ND_NormalizeData");
    static constexpr qint32 kInspectDataKey = zv::KeyIdOf("ND_InspectData");

    CZV_NormalizeData();
    CZV_NormalizeData(const QString& name, const QString& description);

    quint16 GetClassVersion() const override { return 2; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_NormalizeData"); }

private:
    void SetUp();
};
