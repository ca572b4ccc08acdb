#pragma once
// The measurements of a merge export of several FCS files: the export's child
// "All_ExportParameters", a list of CZV_ExportParameter with a selection check box each.  The
// merge fills it and keeps its file count.  Its editor only selects: members are neither added
// nor removed there, and only a measurement present in every file of a merge of two or more files
// can be ticked as the merging parameter.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CZV_AllExportParameters : public CSmartObject
{
    ZV_CLASS(CZV_AllExportParameters)
    Q_DECLARE_TR_FUNCTIONS(CZV_AllExportParameters)

public:
    // Help and Cancel.
    static constexpr quint32 kEditorButtons = 0x80 | 0x100;

    CZV_AllExportParameters();
    CZV_AllExportParameters(const QString& name, const QString& description);

    qint32 GetFileCount() const { return m_fileCount; }
    void SetFileCount(qint32 count) { m_fileCount = count; }
    // Whether a member seen in that many files may be the merging parameter.
    bool CanMergeOn(qint32 appearances) const { return m_fileCount > 1 && appearances == m_fileCount; }
    // Every member's "Use As Merging Parameter" enabled exactly when CanMergeOn.
    void UpdateMergingParameterStates();

    void SetupEditor(CEditSmart* editor) override;
    // A document's list holds export measurements only.
    bool TakesNewChildFromStream(const QString& name, qint32 classId) const override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllExportParameters"); }

private:
    void SetUp();

    qint32 m_fileCount = 0;
};
