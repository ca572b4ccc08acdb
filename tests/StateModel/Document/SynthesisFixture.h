#pragma once
// A model document whose buffer is filled by data synthesis: the measurements FL1 and FL2 are
// live entries of the parameter database (their new linear transforms on the linear scale), and the
// cell types added here carry progression profiles on them.  The engine's groups are made by the
// synthesis itself, so the measurements are the first columns of "Transformed", "Compensated" and
// "LinParams".
//
// StageStatisticsDriver stands in for the program's driver of the stage statistics: after an
// analysis that had EnableZoneStats set it builds, fills and closes the statistics tree of every
// active stage and clears the switch again.

#include "CommonParameterSystem/CCommonParameter.h"
#include "Graphics/CSmartTransform.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/ModelAnalysisFixture.h"

#include <QtCore/QStringList>

#include <vector>

namespace synthesistest {

using analysistest::AnalysisFixture;
using analysistest::PointSetup;

class StageStatisticsDriver : public CCommonInterface
{
public:
    explicit StageStatisticsDriver(CZV_CellTypeMap* document) : m_document(document)
    {
        CIRegisterNotify(document, CZV_CellTypeMap::MODEL_NOTIFICATION);
    }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CZV_CellTypeMap::MODEL_NOTIFICATION)
            return CCommonInterface::OnNotify(sender, id, code, packet);
        if (code != CZV_CellTypeMap::kAnalysisFinished || !m_document->GetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey))
            return true;
        QList<CZV_CellType*> members;
        m_document->GetAllCellTypes()->CollectCellTypes(members);
        for (CZV_CellType* cellType : members) {
            if (!cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
                continue;
            CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
            const qint32 count = zones->GetChildCount();
            for (qint32 i = count > 1 ? 1 : 0; i < count; ++i) {
                CZV_CellTypeZone* stage = zones->GetZoneAt(i);
                if (!stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
                    continue;
                stage->BuildStatisticsTree();
                stage->RecomputeStatistics();
                stage->FinalizeStatistics(stage->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey),
                                          stage->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey));
                ++builds;
            }
        }
        m_document->SetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey, false, CPropertyManager::kSilent);
        return true;
    }
    qint32 builds = 0;

private:
    CZV_CellTypeMap* m_document;
};

struct SynthesisFixture
{
    AnalysisFixture f{QStringList{}};
    analysistest::CModelListener listener{f.document};

    SynthesisFixture()
    {
        for (qint32 m = 0; m < 2; ++m) {
            CCommonParameter* entry = f.tree.AddUsedParameter(Measurement(m), m, 100, 0);
            // A linear display scale, so that intensity factors scale the drawn values too.
            entry->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 0,
                                                           CPropertyManager::kNotifyAlways);
        }
        auto* batch = new CSmartObject(QStringLiteral("Batch System"), QString());
        f.tree.root->AddChild(batch);
        batch->AddChild(new CSmartObject(QStringLiteral("Batch File Columns"), QString()));
    }

    static QString Measurement(qint32 m) { return m == 0 ? QStringLiteral("FL1") : QStringLiteral("FL2"); }

    // A Competitive cell type weighted for synthesis, one progression profile per measurement
    // with the points given (state, intensity, spread).
    CZV_CellType* AddCellType(const QString& name, qint32 weight, const std::vector<PointSetup>& fl1,
                              const std::vector<PointSetup>& fl2)
    {
        CZV_CellType* cellType = f.AddCellType(name, 0);
        cellType->SetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey, weight, CPropertyManager::kSilent);
        if (!fl1.empty())
            AnalysisFixture::AddProfile(cellType, Measurement(0), 2, fl1);
        if (!fl2.empty())
            AnalysisFixture::AddProfile(cellType, Measurement(1), 2, fl2);
        return cellType;
    }

    CSmartListMode* Buffer() const { return f.document->GetListModeBuffer(); }
    qint32 Column(const QString& name) const
    {
        return CRCGroup::FindChildIndex(Buffer()->GetTransformed(), name);
    }
    // The float column of a group of the buffer over its used rows.
    std::vector<float> Values(qint32 group, qint32 column) const
    {
        std::vector<float> values;
        CSmartListMode* buffer = Buffer();
        CRowColumn::RowTable rows = buffer->LockData();
        for (qint32 r = 0; rows && column >= 0 && r < buffer->GetUsedRows(); ++r)
            values.push_back(reinterpret_cast<const float*>(rows[r][group])[column]);
        buffer->UnlockData();
        return values;
    }
    std::vector<float> Transformed(const QString& name) const
    {
        return Values(Buffer()->GetTransformedIndex(), Column(name));
    }

    // The measurement's display transformation, for the expected linear values.
    const CTransformation* AcquireTransform(qint32 m) const
    {
        return f.tree.database->FindParameter(Measurement(m))->GetNewLinearTransform()->AcquireTransformation();
    }
    void ReleaseTransform(qint32 m) const
    {
        f.tree.database->FindParameter(Measurement(m))->GetNewLinearTransform()->ReleaseTransformation();
    }

    QVariant Unit(const QString& name) const
    {
        const CInformationUnit* unit =
            f.tree.information->FindUnitInSection(QStringLiteral("All Synthesized Truth Values"), name);
        return unit ? unit->GetVariantProperty(CDumbObject::kValueKey) : QVariant();
    }
};

}  // namespace synthesistest
