#pragma once
// The multi-file export settings of the model: its child "ExportData".  During a batch run it
// gathers the files to merge and their measurements ("All_ExportParameters"), and writes one FCS
// file holding events of all of them, or a series of titrations.  This file holds the object's
// identity, its keys and its child; the merge itself is driven by its own script commands.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QObject>

class CZV_AllExportParameters;

class CZV_ExportData : public QObject, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CZV_ExportData)

public:
    static constexpr qint32 kExportAllParametersKey = zv::KeyIdOf("ExportAllParameters");
    static constexpr qint32 kExportAutoCalculateKey = zv::KeyIdOf("ExportAutoCalculate");
    static constexpr qint32 kExportAutoCreateSDKey = zv::KeyIdOf("ExportAutoCreateSD");
    static constexpr qint32 kExportAutoCreateStateResolutionKey = zv::KeyIdOf("ExportAutoCreateStateResolution");
    static constexpr qint32 kExportBootStrapRawDataKey = zv::KeyIdOf("ExportBootStrapRawData");
    static constexpr qint32 kExportCellTypeIndexKey = zv::KeyIdOf("ExportCellTypeIndex");
    static constexpr qint32 kExportDataPathKey = zv::KeyIdOf("ExportDataPath");
    static constexpr qint32 kExportDesiredYieldKey = zv::KeyIdOf("ExportDesiredYield");
    static constexpr qint32 kExportEndTitrationKey = zv::KeyIdOf("ExportEndTitration");
    static constexpr qint32 kExportFileIndexKey = zv::KeyIdOf("ExportFileIndex");
    static constexpr qint32 kExportFilesKey = zv::KeyIdOf("ExportFiles");
    static constexpr qint32 kExportInitModelAfterMergeKey = zv::KeyIdOf("ExportInitModelAfterMerge");
    static constexpr qint32 kExportKeywordKey = zv::KeyIdOf("ExportKeyword");
    static constexpr qint32 kExportKeywordModeKey = zv::KeyIdOf("ExportKeywordMode");
    static constexpr qint32 kExportKeywordValueContinuousKey = zv::KeyIdOf("ExportKeywordValueContinuous");
    static constexpr qint32 kExportMakeResPowerOfTwoKey = zv::KeyIdOf("ExportMakeResPowerOfTwo");
    static constexpr qint32 kExportMaximumResolutionKey = zv::KeyIdOf("ExportMaximumResolution");
    static constexpr qint32 kExportModeKey = zv::KeyIdOf("ExportMode");
    static constexpr qint32 kExportSampleSizeKey = zv::KeyIdOf("ExportSampleSize");
    static constexpr qint32 kExportStartTitrationKey = zv::KeyIdOf("ExportStartTitration");
    static constexpr qint32 kExportTitrationDistributionKey = zv::KeyIdOf("ExportTitrationDistribution");
    static constexpr qint32 kExportTitrationNumberKey = zv::KeyIdOf("ExportTitrationNumber");
    static constexpr qint32 kExportTotalEventsKey = zv::KeyIdOf("ExportTotalEvents");

    CZV_ExportData();
    CZV_ExportData(const QString& name, const QString& description);

    CZV_AllExportParameters* GetAllExportParameters() const;

    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ExportData"); }

private:
    void SetUp();
};
