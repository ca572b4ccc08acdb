#pragma once
// A model document ready to export its data: two cell types synthesised and analysed, a method
// folder in the project manager and an export folder (ExportModelData's tests and its full-disk
// save road).

#include "StateModel/Document/SynthesisFixture.h"

#include "StateModel/Methods/ZV_MethodManager.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

namespace exporttest {

using synthesistest::SynthesisFixture;

// Two cell types synthesised and analysed, a method folder in the project manager and an export
// folder.
struct ExportFixture : SynthesisFixture
{
    QTemporaryDir folder;
    CZV_CellType* a = AddCellType(QStringLiteral("A"), 3, {{20, 0, 3}, {80, 100, 3}}, {{30, 0, 2}, {30, 100, 2}});
    CZV_CellType* b = AddCellType(QStringLiteral("B"), 1, {{90, 0, 2}, {90, 100, 2}}, {{10, 0, 3}, {60, 100, 3}});

    explicit ExportFixture(qint32 events = 10000, bool projectManager = true)
    {
        if (projectManager) {
            auto* manager = new CZV_MethodManager(QStringLiteral("Project Manager"), QString());
            f.tree.root->AddChild(manager);
            manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, MethodFolder(),
                                       CPropertyManager::kSilent);
        }
        QDir().mkpath(MethodFolder());
        QDir().mkpath(ExportFolder());
        f.document->SetStringProperty(CZV_CellTypeMap::kExportModelPathKey, ExportFolder(), CPropertyManager::kSilent);
        f.document->SynthesizeFromModel(events);
        f.Run("AnalyzeData");
    }
    QString MethodFolder() const { return folder.path() + QStringLiteral("/Method.zvm"); }
    QString ExportFolder() const { return folder.path() + QStringLiteral("/exports/"); }
    QString Target(const QString& name) const { return ExportFolder() + name; }

    // ExportModelData with the arguments given, shown as no dialog unless asked.
    CDataTransfer Export(const QVariantList& arguments) { return f.Run("ExportModelData", arguments); }
    // To the file, with classification columns, without a dialog and without asking.
    bool ExportTo(const QString& path, qint32 filter = -1, qint32 replace = 0, qint32 ask = 0)
    {
        const CDataTransfer result = Export({QStringLiteral("FCS"), path, 1, QStringLiteral("NoShow"), -1, 1, replace,
                                             ask, filter});
        const QVariant* written = result.GetArg(CDataTransfer::ReturnName());
        return written && written->toBool();
    }
    bool HasExportManager() const { return f.document->GetChild(QStringLiteral("FileManager")) != nullptr; }
    // The CellType IDs of the packet's rows.
    std::vector<float> CellTypeIds() const { return Transformed(QStringLiteral("CellType IDs")); }
};

}  // namespace exporttest
