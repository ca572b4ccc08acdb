#pragma once
// A model for the tests of the per-state table, the cell-type preparation and the classification
// workers: a model document stand-in that answers the document's request and implements the
// classifier interface with a small per-event loop of its own (random numbers from a fixed table
// by row, the three classification types, a pick among cell types by cumulative weight), a
// "Waste" object, a packet with a "Transformed" group of measurement columns, and helpers that
// build cell types with profiles and run the preparation road in the model's order.

#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/CellTypes/ZV_ThreadData.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_EventRangeClassifier.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_ThreadChunk.h"
#include "mathematics/CMatrix.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QList>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace classifytest {

// What the test loop wrote for one row.
struct RowResult
{
    qint32 cellType = -1;  // index in the analysis order, -1 unclassified
    double stateValue = -1.0;
    qint32 stage = -1;
    quint32 color = 0;
    double rootChi = 0.0;
};

class CTestClassifierModel : public CSmartObject, public CZV_ModelDocumentMarks, public CZV_EventRangeClassifier
{
public:
    CTestClassifierModel() : CSmartObject(QStringLiteral("CT_Map"), QString())
    {
        std::mt19937 generator(20261217u);
        std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
        randomTable.resize(9973);
        for (float& value : randomTable)
            value = std::min(uniform(generator), 0.99999f);
    }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == ModelRequestId() && packet) {
            packet->SetArg(QString::fromLatin1(kModelAddressEntry), ObjectAddress(this));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    void MarkValueSetChanged() override {}
    void MarkProfileNamesNeedRepair() override {}

    const QList<CZV_CellType*>& ClassificationCellTypes() const override { return cellTypes; }
    bool ClassificationDiagnostic() const override { return diagnostic; }
    CMatrix<double>* ClassificationCellTypeMatrix() override { return diagnostic ? &cellTypeMatrix : nullptr; }
    CZV_OtherCellType* ClassificationWaste() const override { return waste; }
    CSmartListMode* ClassificationPacket() const override { return packet; }
    bool ClassificationFittingPass() const override { return fittingPass; }
    bool ClassificationKeepSums() const override { return false; }
    qint32 ClassificationChiMode() const override { return chiMode; }

    float Random(qint32 row, qint32 k) const
    {
        return randomTable[size_t((3 * qint64(row) + k) % qint64(randomTable.size()))];
    }

    // The per-event loop: each row's cell type by the weights of the classification types, then
    // the picked table's accumulation.  Writes only the chunk and the rows' results.
    void ClassifyEventRange(qint32 first, qint32 last, CZV_ThreadChunk& chunk) override
    {
        const qint32 count = qint32(cellTypes.size());
        double* weights = chunk.Weights();
        for (qint32 row = first; row <= last; ++row) {
            const double r0 = Random(row, 0);
            const double r1 = Random(row, 1);
            const double r2 = Random(row, 2);
            bool unclassified = false;
            bool taken = false;
            double sum = 0.0;
            for (qint32 j = 0; j < count; ++j) {
                weights[j] = 0.0;
                if (unclassified || taken)
                    continue;
                CZV_CellTypeTable* table = cellTypes[j]->GetTable();
                if (!table->GetMatchedProfiles().isEmpty() && table->EventPassesGate(row))
                    weights[j] = table->ComputeEventLikelihood(r0, row, chunk.Accumulator(j));
                const qint32 type = cellTypes[j]->GetCachedClassificationType();
                if (type == 1) {
                    if (weights[j] <= 0.0)
                        unclassified = true;
                    else
                        weights[j] = 0.0;
                } else if (type == 2 && weights[j] > 0.0) {
                    if (sum > 0.0)
                        weights[j] = 0.0;
                    else
                        taken = true;
                }
                sum += weights[j];
            }
            RowResult& result = results[size_t(row)];
            if (unclassified || !(sum > 0.0)) {
                chunk.CountUnclassified();
                result = RowResult();
                continue;
            }
            double share = 0.0;
            const qint32 picked = CNRPlus::IndexAtCumulativeFraction(r1, weights, count, &share, sum);
            if (chunk.HasDiagnosticMatrix()) {
                for (qint32 k = 0; k < count; ++k)
                    chunk.DiagnosticMatrix()[k][picked] += weights[k] / sum;
            }
            CZV_ThreadData& accumulator = chunk.Accumulator(picked);
            accumulator.cellTypeShareTotal += share;
            result.cellType = picked;
            result.stage = -1;
            result.color = 0;
            const float* values = reinterpret_cast<const float*>(rows[row][transformedGroup]);
            cellTypes[picked]->GetTable()->AccumulateEvent(accumulator, values, accumulator.pickedState, r2,
                                                           result.stateValue, result.stage, result.color,
                                                           result.rootChi);
        }
    }

    // Locks the packet for a run (the workers read its rows) and sizes the results.
    void BeginRun()
    {
        rows = packet->LockData();
        transformedGroup = packet->GetTransformedIndex();
        results.assign(size_t(packet->GetUsedRows()), RowResult());
    }
    void EndRun() { packet->UnlockData(); }

    QList<CZV_CellType*> cellTypes;
    bool diagnostic = false;
    CMatrix<double> cellTypeMatrix;
    CZV_OtherCellType* waste = nullptr;
    CSmartListMode* packet = nullptr;
    bool fittingPass = false;
    qint32 chiMode = 1;
    std::vector<float> randomTable;
    std::vector<RowResult> results;
    CRowColumn::RowTable rows = nullptr;
    qint32 transformedGroup = -1;
};

// The application tree with the model, its cell-type list, the Waste and a packet of `events`
// rows and `columns` measurement columns ("M0", "M1", ...).
struct ClassifyTree
{
    explicit ClassifyTree(qint32 events, qint32 columns)
        : packet(QStringLiteral("Packet"), std::max(1, events), columns, 1, 4, 4)
    {
        model = new CTestClassifierModel;
        tree.root->AddChild(model);
        cellTypeList = new CSmartObject(QStringLiteral("AllCellTypes"), QString());
        model->AddChild(cellTypeList);
        waste = new CZV_OtherCellType(QStringLiteral("Waste"), QString());
        model->AddChild(waste);
        model->waste = waste;
        model->packet = &packet;
        packet.CreateChildren();
        if (packet.LockData()) {
            CRCGroup* transformed = packet.GetTransformed();
            for (qint32 c = 0; c < columns; ++c)
                transformed->RenameColumn(c, QStringLiteral("M%1").arg(c));
            packet.UnlockData();
        }
        packet.SetUsedRows(events);
    }

    CZV_CellType* AddCellType(const QString& name, qint32 states, qint32 classificationType = 0)
    {
        auto* cellType = new CZV_CellType(nullptr, name, QString());
        cellTypeList->AddChild(cellType);
        cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, states, CPropertyManager::kNotifyAlways);
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, classificationType, CPropertyManager::kSilent);
        cellType->SetID(qint32(model->cellTypes.size()) + 1);
        model->cellTypes.append(cellType);
        return cellType;
    }

    // A profile reading column `column`, with points (state value, mean, SD) in order.
    static CZV_CellTypeParameter* AddProfile(CZV_CellType* cellType, const QString& name, qint32 column,
                                             const std::vector<std::array<double, 3>>& points, qint32 type = 2,
                                             bool classifying = true)
    {
        auto* profile = new CZV_CellTypeParameter(name, name);
        cellType->GetAllCellTypeParameters()->AddChild(profile);
        for (size_t i = 0; i < points.size(); ++i) {
            auto* point = new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(i), points[i][1], points[i][0],
                                                           points[i][2]);
            profile->GetAllDefinitionPoints()->AddChild(point);
        }
        profile->SetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey, column, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, classifying, CPropertyManager::kSilent);
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, type, CPropertyManager::kSilent);
        return profile;
    }

    // Writes value(row, column) into "Transformed".
    template <typename F>
    void Fill(qint32 columns, F value)
    {
        CRowColumn::RowTable data = packet.LockData();
        const qint32 t = packet.GetTransformedIndex();
        const qint32 events = packet.GetUsedRows();
        for (qint32 r = 0; r < events; ++r) {
            auto* values = reinterpret_cast<float*>(data[r][t]);
            for (qint32 c = 0; c < columns; ++c)
                values[c] = float(value(r, c));
        }
        packet.UnlockData();
    }

    // The analysis initialisation and the run preparation in the model's order.
    void Prepare()
    {
        for (CZV_CellType* cellType : model->cellTypes)
            cellType->PrepareGate();
        for (CZV_CellType* cellType : model->cellTypes)
            cellType->PrepareParameterColumns(&packet);
        for (CZV_CellType* cellType : model->cellTypes)
            cellType->GetTable()->PrepareGateStates(&packet);
        PrepareRun();
    }
    void PrepareRun()
    {
        for (CZV_CellType* cellType : model->cellTypes)
            cellType->PrepareForClassification();
        waste->PrepareForClassification(&packet);
    }
    void Finish()
    {
        for (CZV_CellType* cellType : model->cellTypes) {
            cellType->GetTable()->UnlockAnalysis();
            cellType->GetTable()->ReleaseAnalysis();
        }
    }

    modeltest::ModelTestTree tree;
    CSmartListMode packet;
    CTestClassifierModel* model = nullptr;
    CSmartObject* cellTypeList = nullptr;
    CZV_OtherCellType* waste = nullptr;
};

}  // namespace classifytest
