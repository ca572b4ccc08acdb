#pragma once
// A model document under the test application, analysing its own buffer packet with values the
// test writes itself.
//
// The list-mode engine is told not to reprocess the packet, so the measurement columns the test
// adds to "Transformed" (behind the model's result columns) keep the values written here; each
// measurement is a live, used entry of the parameter database.  Cell types are added with
// expression profiles whose definition points the test gives.  The shared random table (uniform,
// 100000 values, seed -4321) is answered by the root.

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace analysistest {

// Records the codes of the model document's notification.
class CModelListener : public CCommonInterface
{
public:
    explicit CModelListener(CZV_CellTypeMap* document) { CIRegisterNotify(document, CZV_CellTypeMap::MODEL_NOTIFICATION); }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == CZV_CellTypeMap::MODEL_NOTIFICATION) {
            codes.push_back(code);
            return true;
        }
        return CCommonInterface::OnNotify(sender, id, code, packet);
    }
    std::vector<qint32> codes;
};

struct PointSetup
{
    double param;
    double state;
    double spread = 3.0;
};

struct AnalysisFixture
{
    CScriptedPromptGuard prompts;
    modeltest::ModelTestTree tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                                   CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CRandomArray* random = nullptr;
    CZV_CellTypeMap* document = nullptr;
    CSmartListMode* packet = nullptr;
    QStringList measurements;
    qint32 firstMeasurementColumn = -1;

    // The measurements become the last columns of "Transformed", each with bins 0 .. resolution - 1.
    explicit AnalysisFixture(const QStringList& names = {QStringLiteral("FL1"), QStringLiteral("FL2")},
                             qint32 resolution = 100)
        : measurements(names)
    {
        random = new CRandomArray(QStringLiteral("Random Numbers"), CRandomArray::kUniform, 100000, -4321);
        tree.root->AddChild(random);
        tree.root->answers.insert(CZV_CellTypeMap::RANDOM_NUMBERS_REQUEST, ObjectAddress(random));
        tree.engine->SetHoldReprocessing(true);
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        tree.root->AddChild(document);
        document->SetClassificationWorkers(1);
        packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed)
            return;
        firstMeasurementColumn = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, firstMeasurementColumn + qint32(names.size()),
                                    CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(firstMeasurementColumn + qint32(names.size()));
        for (qint32 i = 0; i < qint32(names.size()); ++i) {
            transformed->RenameColumn(firstMeasurementColumn + i, names[i]);
            tree.AddUsedParameter(names[i], firstMeasurementColumn + i, resolution, 0);
        }
        packet->PerformMemoryAllocations();
        EXPECT_GE(packet->GetGroupSpan(packet->GetTransformedIndex()).stride,
                  qsizetype(sizeof(float)) * (firstMeasurementColumn + qint32(names.size())));
    }

    qint32 Column(const QString& name) const { return CRCGroup::FindChildIndex(packet->GetTransformed(), name); }

    // Writes the measurement values of rows 0 .. n - 1 (one vector per row, in measurement order).
    void Fill(const std::vector<std::vector<float>>& rows)
    {
        if (qint32(rows.size()) > packet->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey))
            packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, qint32(rows.size()),
                                   CPropertyManager::kNotifyAlways);
        CRowColumn::RowTable data = packet->LockData();
        ASSERT_NE(data, nullptr);
        const qint32 t = packet->GetTransformedIndex();
        for (size_t r = 0; r < rows.size(); ++r) {
            auto* values = reinterpret_cast<float*>(data[r][t]);
            for (size_t m = 0; m < rows[r].size(); ++m)
                values[firstMeasurementColumn + qint32(m)] = rows[r][m];
        }
        packet->SetUsedRows(qint32(rows.size()));
        packet->UnlockData();
    }

    CZV_CellType* AddCellType(const QString& name, qint32 classificationType, double threshold = 0.0)
    {
        CZV_CellType* cellType = document->AddNewCellType(name);
        if (!cellType)
            return nullptr;
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, classificationType, CPropertyManager::kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kInclusionProbabilityThresholdKey, threshold,
                                    CPropertyManager::kSilent);
        return cellType;
    }

    // A classifying, matched profile of the measurement with the given points; profileType 1 is
    // Constant, 2 and above a progression.
    static CZV_CellTypeParameter* AddProfile(CZV_CellType* cellType, const QString& measurement, qint32 profileType,
                                             const std::vector<PointSetup>& points)
    {
        auto* profile = new CZV_CellTypeParameter(measurement, measurement);
        cellType->GetAllCellTypeParameters()->AddChild(profile);
        profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, measurement, CPropertyManager::kSilent);
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, profileType, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
        qint32 i = 0;
        for (const PointSetup& p : points) {
            auto* point = new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i++), p.param, p.state, p.spread);
            profile->GetAllDefinitionPoints()->AddChild(point);
        }
        return profile;
    }

    // One float cell of the packet.
    float Cell(qint32 row, qint32 column)
    {
        CRowColumn::RowTable data = packet->LockData();
        const float value = reinterpret_cast<const float*>(data[row][packet->GetTransformedIndex()])[column];
        packet->UnlockData();
        return value;
    }
    quint32 Bits(qint32 row, qint32 column)
    {
        const float value = Cell(row, column);
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    bool ClusterBit(qint32 row, qint32 column)
    {
        CRowColumn::RowTable data = packet->LockData();
        const bool bit = CRowColumn::GetBit(packet, data, row, packet->GetClusterStatesIndex(), column);
        packet->UnlockData();
        return bit;
    }

    // Runs a command of the document.
    CDataTransfer Run(const char* command, const QVariantList& arguments = {})
    {
        CDataTransfer transfer;
        for (qint32 i = 0; i < qint32(arguments.size()); ++i)
            transfer.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CRegisterAction* action =
            CActionManager::FindAction(QStringLiteral("CZV_CellTypeMap"), QString::fromLatin1(command));
        EXPECT_NE(action, nullptr) << command;
        if (action)
            action->handler(document, &transfer);
        return transfer;
    }
};

// Every byte of the used rows of every group of a store.
inline QByteArray StoreBytes(CRowColumn* store)
{
    QByteArray bytes;
    if (!store->LockData())
        return bytes;
    const qint32 rows = store->GetUsedRows();
    for (qint32 g = 0; g < store->GetTableGroupCount(); ++g) {
        const CRowColumn::GroupSpan span = store->GetGroupSpan(g);
        const CRCGroup* group = store->GetGroup(g);
        if (!span.row0 || !group)
            continue;
        for (qint32 r = 0; r < rows && r < span.rows; ++r)
            bytes.append(reinterpret_cast<const char*>(span.row0 + r * span.stride), group->GetBytesPerRow());
    }
    store->UnlockData();
    return bytes;
}

}  // namespace analysistest
