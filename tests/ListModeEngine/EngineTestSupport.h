#pragma once
// The engine under an owner that answers the application's requests, FCS files written for a
// test, a partner that records the run's notifications and a group that records its passes.

#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CLMGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CScriptedPromptService.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "support/FcsFixture.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QProgressBar>

#include <functional>
#include <memory>
#include <vector>

namespace zvtest {

constexpr qint64 kApplicationBase = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication"));
constexpr qint64 kRandomNumbersRequest = zv::CommandBaseOf(zv::ClassIdOf("CRandomArray")) + 0;

// The owner of the engine: the dither table, the information object and the progress bar of
// the application, and a record of the messages that reach it.
class CEngineOwner : public CSmartObject
{
public:
    CEngineOwner() : CSmartObject(QStringLiteral("App"), QString())
    {
        CDumbObject::ResetWellKnownObjects();
        random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        AddChild(random);
        information = new CAllInformation(QStringLiteral("AllInformation"), QString());
        AddChild(information);
        engine = new CListModeEngine(QStringLiteral("ListModeEngine"), QString());
        AddChild(engine);
    }
    ~CEngineOwner() override { CDumbObject::ResetWellKnownObjects(); }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kRandomNumbersRequest) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(random));
            return true;
        }
        if (packet && id == kApplicationBase + 5) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        if (packet && id == kApplicationBase + 1) {
            const QVariant* what = packet->GetArg(CDataTransfer::ArgName(1));
            if (what && what->toString() == QLatin1String("Progress")) {
                ++progressRequests;
                packet->SetArg(CDataTransfer::ReturnName(), qulonglong(reinterpret_cast<quintptr>(&progress)));
                return true;
            }
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == CListModeEngine::s_commandBase)
            messages.push_back(parameter);
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }

    CRandomArray* random = nullptr;
    CAllInformation* information = nullptr;
    CListModeEngine* engine = nullptr;
    QProgressBar progress;
    int progressRequests = 0;
    std::vector<qint32> messages;
};

// Records the codes of the engine's notifications; onNotify may answer them.
class CRunListener : public CCommonInterface
{
public:
    explicit CRunListener(CListModeEngine* engine) { CIRegisterNotify(engine, CListModeEngine::s_commandBase); }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == CListModeEngine::s_commandBase) {
            codes.push_back(code);
            if (onNotify)
                onNotify(code, packet);
            return true;
        }
        return CCommonInterface::OnNotify(sender, id, code, packet);
    }
    std::vector<qint32> codes;
    std::function<void(qint32, CDataTransfer*)> onNotify;
};

// A group at the end of the chain that records its passes and the first linear value of every
// row of every packet it sees.  It takes the name of the last group of the chain, whose class is
// not part of this build, so that the engine asks it whether another pass is needed.
class CRecordingGroup : public CLMGroup
{
public:
    explicit CRecordingGroup(CListModeEngine* engine)
        : CLMGroup(QStringLiteral("ClusterIDGroup"), QString()), m_engine(engine)
    {
    }
    void BeginPass() override { ++passes; packets.emplace_back(); }
    void ProcessPacket() override
    {
        CSmartListMode* store = m_engine->GetStore();
        std::vector<float> values;
        if (store && store->LockData()) {
            const qint32 index = store->GetLinParamsIndex();
            const CRowColumn::GroupSpan span = store->GetGroupSpan(index);
            for (qint32 r = 0; r < store->GetUsedRows(); ++r)
                values.push_back(reinterpret_cast<const float*>(span.row0 + r * span.stride)[0]);
            store->UnlockData();
        }
        if (packets.empty())
            packets.emplace_back();
        packets.back().push_back(values);
        // Caught up with the packet, as every group is.
        SetUpdateFlag(false);
    }
    void EndPass() override { ++endPasses; }
    bool NeedsAnotherPass() override { return alwaysAnotherPass || CLMGroup::NeedsAnotherPass(); }

    bool alwaysAnotherPass = false;
    int passes = 0;
    int endPasses = 0;
    std::vector<std::vector<std::vector<float>>> packets;  // pass -> packet -> first values

private:
    CListModeEngine* m_engine;
};

// A data set read from a file written for the test.
struct TestFile
{
    QTemporaryDir dir;
    QString path;
    QFile file;
    std::unique_ptr<CFCSDataSet> dataSet;
    CCytometerDictionary dictionary;

    bool Open(const FcsDataSetPlan& plan)
    {
        path = dir.filePath(QStringLiteral("test.fcs"));
        if (!FcsFixture::WriteFile(path, {plan}))
            return false;
        return OpenPath(path);
    }
    bool OpenPath(const QString& filePath)
    {
        file.setFileName(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        dataSet = std::make_unique<CFCSDataSet>(0);
        return dataSet->Read(&file, &dictionary, 0);
    }
};

// A float list-mode data set: event e has the values columns[p](e).
inline FcsDataSetPlan FloatPlan(qint64 events, const std::vector<std::function<float(qint64)>>& columns,
                                quint64 range = 1048576, const FcsKeywordPairs& extra = {})
{
    QList<QList<float>> rows;
    for (qint64 e = 0; e < events; ++e) {
        QList<float> row;
        for (const auto& column : columns)
            row.append(column(e));
        rows.append(row);
    }
    FcsDataSetPlan plan;
    plan.version = "FCS3.1";
    plan.keywords = FcsFixture::ListModeKeywords(int(columns.size()), events, "F",
                                                 QList<int>(qsizetype(columns.size()), 32), "4,3,2,1", range);
    plan.keywords += extra;
    plan.data = FcsFixture::FloatData(rows, true);
    return plan;
}

// The first linear value of every used row of the store.
inline std::vector<float> StoreColumn(CSmartListMode* store, const QString& group, qint32 column)
{
    std::vector<float> values;
    if (!store || !store->LockData())
        return values;
    const qint32 index = CRCGroup::FindChildIndex(store, group);
    const CRowColumn::GroupSpan span = store->GetGroupSpan(index);
    for (qint32 r = 0; span.row0 && r < store->GetUsedRows(); ++r)
        values.push_back(reinterpret_cast<const float*>(span.row0 + r * span.stride)[column]);
    store->UnlockData();
    return values;
}

// Puts a group made through the class registry in the place of the engine's group of that name,
// as a document read from disk does; null when the registry does not know the class.
inline CLMGroup* ReplaceGroupFromRegistry(CListModeEngine* engine, const char* className, const char* name,
                                          qint32 index)
{
    bool found = false;
    const qint32 id = CIdentificationSystem::FindClassId(QString::fromLatin1(className), &found);
    auto* group = found ? dynamic_cast<CLMGroup*>(CIdentificationSystem::CreateObject(id)) : nullptr;
    if (!group)
        return nullptr;
    delete engine->GetChild(QString::fromLatin1(name));
    group->SetStringProperty(CDumbObject::kNameKey, QString::fromLatin1(name), CPropertyManager::kSilent);
    engine->AddChild(group);
    engine->MoveChildToIndex(group, index);
    return group;
}

}  // namespace zvtest
