#pragma once
// A model document whose "ExportData" merges FCS files written for the test: each input is opened
// in the document's file manager and processed by the list-mode engine as the batch does before
// the merge commands run, so the commands see the engine's and the database's state of that file.

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "ErrorHandling/CAllErrors.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Document/DocumentTestTree.h"
#include "StateModel/Export/ZV_AllExportParameters.h"
#include "StateModel/Export/ZV_ExportData.h"
#include "StateModel/Export/ZV_ExportParameter.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsFixture.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace mergetest {

using Column = std::function<float(qint64 event)>;
using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;
using zvtest::FcsKeywordPairs;

// A float list-mode file: event e has the values columns[p](e); the parameters are named by
// names ($PnN) and stains ($PnS).
inline FcsDataSetPlan FloatFile(qint64 events, const std::vector<Column>& columns, const QStringList& names,
                                const FcsKeywordPairs& extra = {})
{
    QList<QList<float>> rows;
    for (qint64 e = 0; e < events; ++e) {
        QList<float> row;
        for (const Column& column : columns)
            row.append(column(e));
        rows.append(row);
    }
    FcsDataSetPlan plan;
    plan.version = "FCS3.1";
    plan.keywords = FcsFixture::ListModeKeywords(int(columns.size()), events, "F",
                                                 QList<int>(qsizetype(columns.size()), 32), "4,3,2,1", 1048576);
    for (qint32 p = 0; p < qint32(names.size()); ++p)
        plan.keywords.append({QStringLiteral("$P%1N").arg(p + 1).toLatin1(), names[p].toLatin1()});
    plan.keywords += extra;
    plan.data = FcsFixture::FloatData(rows, true);
    return plan;
}

// A written file opened in a file manager of its own.
struct ReadBack
{
    CSmartObject root{"Root", QString()};
    CFCSFileManager* manager = new CFCSFileManager("Check", "File management system");
    bool opened = false;

    explicit ReadBack(const QString& path)
    {
        root.AddChild(manager);
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);
        opened = manager->OpenFile(path);
    }
    CFCSDataSet* DataSet() const { return manager->GetAllDataSets()->GetDataSet(0); }
    QString Keyword(const QString& name) const { return DataSet()->GetTextKeywords()->GetKeywordValue(name); }
    bool Has(const QString& name) const { return DataSet()->GetTextKeywords()->FindKeyword(name) != nullptr; }
    QStringList Parameters(const char* letter) const
    {
        QStringList values;
        const qint32 count = Keyword(QStringLiteral("$PAR")).toInt();
        for (qint32 p = 1; p <= count; ++p)
            values << Keyword(QStringLiteral("$P%1%2").arg(p).arg(QLatin1String(letter)));
        return values;
    }
    zvtest::ReadPass Events() const
    {
        auto* data = dynamic_cast<CFCSListData*>(DataSet()->GetData());
        return data ? zvtest::ReadAllEvents(data, true, false, true) : zvtest::ReadPass();
    }
};

struct MergeFixture
{
    doctest::DocumentTree tree;
    CZV_ExportData* exporter = nullptr;
    QString inputs;
    QString output;

    MergeFixture()
    {
        exporter = dynamic_cast<CZV_ExportData*>(tree.document->GetChild(QStringLiteral("ExportData")));
        inputs = tree.folder.path() + QStringLiteral("/in/");
        output = tree.folder.path() + QStringLiteral("/out/");
        QDir().mkpath(inputs);
        QDir().mkpath(output);
        tree.files->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);
    }

    QString Write(const QString& name, const FcsDataSetPlan& plan) const
    {
        const QString path = inputs + name;
        EXPECT_TRUE(FcsFixture::WriteFile(path, {plan})) << path.toStdString();
        return path;
    }

    // The file opened and processed as the batch does before a merge command.
    bool Process(const QString& path)
    {
        if (!tree.files->OpenFile(path))
            return false;
        tree.engine->SetDataSetObject(tree.files->GetCurrentDataSet());
        if (!tree.engine->ProcessAllPackets())
            return false;
        tree.database->UpdateLiveParameters(tree.engine);
        return true;
    }

    CDataTransfer Run(const char* command, const QVariantList& arguments = {})
    {
        CDataTransfer transfer;
        for (qint32 i = 0; i < qint32(arguments.size()); ++i)
            transfer.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_ExportData"), QString::fromLatin1(command));
        EXPECT_NE(action, nullptr) << command;
        if (action)
            action->handler(exporter, &transfer);
        return transfer;
    }

    // Processes and collects the files, the first with StartToMergeFiles and the last with
    // FinishMergingFiles.
    void Collect(const QStringList& paths)
    {
        for (qint32 i = 0; i < qint32(paths.size()); ++i) {
            ASSERT_TRUE(Process(paths[i])) << paths[i].toStdString();
            const char* command = i == 0 ? "StartToMergeFiles"
                                  : i + 1 == qint32(paths.size()) ? "FinishMergingFiles"
                                                                  : "AddToMergedFile";
            if (paths.size() == 1)
                command = "StartToMergeFiles";
            const CDataTransfer result = Run(command, {paths[i]});
            ASSERT_EQ(result.m_errorCode, 0) << command << ": " << result.m_errorMessage.toStdString();
        }
        if (paths.size() == 1) {
            const CDataTransfer result = Run("FinishMergingFiles", {paths[0]});
            ASSERT_EQ(result.m_errorCode, 0) << result.m_errorMessage.toStdString();
        }
    }

    CZV_ExportParameter* ExportParameter(const QString& name) const
    {
        return dynamic_cast<CZV_ExportParameter*>(exporter->GetAllExportParameters()->GetChild(name));
    }

    // An enabled cell type with a flat profile on each measurement, so that the model can prepare
    // an analysis of every file.
    void AddCellType(const QString& name, const QStringList& measurements)
    {
        CZV_CellType* cellType = tree.AddCellType(name);
        for (const QString& measurement : measurements)
            doctest::DocumentTree::AddProfile(cellType, measurement, 1, {{50.0, 50.0, 20.0}});
    }
};

}  // namespace mergetest
