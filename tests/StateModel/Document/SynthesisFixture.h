#pragma once
// A model document whose buffer is filled by data synthesis: the measurements FL1 and FL2 are
// live entries of the parameter database (their new linear transforms on the linear scale), and the
// cell types added here carry progression profiles on them.  The engine's groups are made by the
// synthesis itself, so the measurements are the first columns of "Transformed", "Compensated" and
// "LinParams".

#include "CommonParameterSystem/CCommonParameter.h"
#include "Transforms/CSmartTransform.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/StageStatisticsDriver.h"
#include "StateModel/ModelAnalysisFixture.h"

#include <QtCore/QStringList>

#include <vector>

namespace synthesistest {

using analysistest::AnalysisFixture;
using analysistest::PointSetup;
using zvtest::StageStatisticsDriver;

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
