#pragma once
// A model document under a test application that also holds the proxy-model manager; the
// application answers the document request, and a batch stand-in holds the current file.

#include "../Document/DocumentTestTree.h"

#include "Information/CAllDescriptiveInformation.h"
#include "SmartSystem/CActionManager.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Export/ZV_ProxyModel.h"
#include "StateModel/Export/ZV_ProxyModelGroup.h"
#include "StateModel/Export/ZV_ProxyModelManager.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"

namespace proxytest {

struct ManagerTree : doctest::DocumentTree
{
    ManagerTree()
    {
        Answer(CZV_ModelDocumentMarks::ModelRequestId(), QString::fromLatin1(CZV_ModelDocumentMarks::kModelAddressEntry),
               ObjectAddress(static_cast<CCommonInterface*>(document)));
        manager = new CZV_ProxyModelManager(QStringLiteral("Proxy Model Manager"), QStringLiteral("Manager for Proxy Models."));
        root->AddChild(manager);
    }

    // A batch whose current file is the path.
    void SetBatchFile(const QString& path)
    {
        if (!batch) {
            batch = new CSmartObject(QStringLiteral("Batch System"), QString());
            root->AddChild(batch);
            columns = new CAllDescriptiveInformation(QStringLiteral("Batch File Columns"), information, QString());
            batch->AddChild(columns);
        }
        columns->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, path, CPropertyManager::kSilent);
    }

    CDataTransfer RunCommand(const char* command, const QVariantList& arguments = {})
    {
        CDataTransfer transfer;
        for (qint32 i = 0; i < qint32(arguments.size()); ++i)
            transfer.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CRegisterAction* action =
            CActionManager::FindAction(QStringLiteral("CZV_ProxyModelManager"), QString::fromLatin1(command));
        EXPECT_NE(action, nullptr) << command;
        if (action)
            action->handler(manager, &transfer);
        return transfer;
    }

    CZV_ProxyModelGroup* Group(qint32 index) const { return manager->GetGroup(index); }
    QString Path(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }

    // A stage of the cell type.
    static CZV_CellTypeZone* AddStage(CZV_CellType* cellType, const QString& name, bool active, double percent)
    {
        auto* stage = new CZV_CellTypeZone(name, QString());
        cellType->GetAllCellTypeZones()->AddChild(stage);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, active, CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey, percent, CPropertyManager::kSilent);
        stage->SetStringProperty(CZV_CellTypeZone::kStartDefPointNameKey, QStringLiteral("P0"), CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, 60.0, CPropertyManager::kSilent);
        stage->SetUIntProperty(CZV_CellTypeZone::kZoneColorKey, 0xFF112233u, CPropertyManager::kSilent);
        return stage;
    }

    // Two cell types: "Blasts" (FL1 Increasing with a log transform, FL2 Constant; stages A
    // active and B inactive) and "Lymphs" (FL1, every stage inactive).
    void BuildFixture()
    {
        CZV_CellType* blasts = AddCellType(QStringLiteral("Blasts"));
        CZV_CellTypeParameter* fl1 = AddProfile(blasts, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 4}});
        fl1->SetUIntProperty(CZV_CellTypeParameter::kParameterColorKey, 0xFF00FF00u, CPropertyManager::kSilent);
        fl1->SetBoolProperty(CZV_CellTypeParameter::kLockFitKey, true, CPropertyManager::kSilent);
        fl1->GetTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 1, CPropertyManager::kSilent);
        fl1->GetTransform()->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 123456.0, CPropertyManager::kSilent);
        fl1->GetDefinitionPointAt(1)->GetParam()->SetBoolProperty(CZV_Value::kFitStatusKey, false,
                                                                  CPropertyManager::kSilent);
        CZV_CellTypeParameter* fl2 = AddProfile(blasts, QStringLiteral("FL2"), 1, {{50, 0, 2}});
        fl2->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, false, CPropertyManager::kSilent);
        for (CDumbObject* stage : blasts->GetAllCellTypeZones()->GetChildren())
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, CPropertyManager::kSilent);
        AddStage(blasts, QStringLiteral("Stage A"), true, 40.0);
        AddStage(blasts, QStringLiteral("Stage B"), false, 60.0);

        CZV_CellType* lymphs = AddCellType(QStringLiteral("Lymphs"));
        AddProfile(lymphs, QStringLiteral("FL1"), 2, {{10, 0, 3}, {30, 100, 3}});
        for (CDumbObject* stage : lymphs->GetAllCellTypeZones()->GetChildren())
            stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, CPropertyManager::kSilent);
        document->GetWaste()->SetIntProperty(CZV_OtherCellType::kUnclassifiedNumEventsKey, 1234,
                                             CPropertyManager::kSilent);
        document->SetIntProperty(CZV_CellTypeMap::kTotalAnalyzedEventsKey, 5000, CPropertyManager::kSilent);
        document->SetStringProperty(CZV_CellTypeMap::kProtocolNameKey, QStringLiteral("Panel"), CPropertyManager::kSilent);
    }

    CZV_ProxyModelManager* manager = nullptr;
    CSmartObject* batch = nullptr;
    CAllDescriptiveInformation* columns = nullptr;
};

}  // namespace proxytest
