#pragma once
// One measurement of a merge export of several FCS files: whether it goes into the merged file,
// in how many input files it was seen, the range of its transformed values, the largest linear
// range among the files and its column in the output.  Named by the measurement's lookup name,
// with the measurement's UserName; a child of the export's "All_ExportParameters".
//
// A measurement seen in one file only cannot be the merging parameter: ticking it unticks it
// again at once.  The values are filled by the merge.

#include "SmartSystem/CDumbObject.h"

class CZV_ExportParameter : public CDumbObject
{
    ZV_CLASS(CZV_ExportParameter)
    Q_DECLARE_TR_FUNCTIONS(CZV_ExportParameter)

public:
    static constexpr qint32 kExportParamSelectionOnKey = zv::KeyIdOf("ExportParamSelectionOn");
    static constexpr qint32 kExportParamUseAsMergingParameterKey = zv::KeyIdOf("ExportParamUseAsMergingParameter");
    static constexpr qint32 kExportParamNumAppearancesKey = zv::KeyIdOf("ExportParamNumAppearances");
    static constexpr qint32 kExportParamLowValueKey = zv::KeyIdOf("ExportParamLowValue");
    static constexpr qint32 kExportParamHighValueKey = zv::KeyIdOf("ExportParamHighValue");
    static constexpr qint32 kExportParamHighestResolutionKey = zv::KeyIdOf("ExportParamHighestResolution");
    static constexpr qint32 kExportParamParameterIndexKey = zv::KeyIdOf("ExportParamParameterIndex");

    CZV_ExportParameter();
    CZV_ExportParameter(const QString& name, const QString& description);

    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ExportParameter"); }

private:
    void SetUp();
};
