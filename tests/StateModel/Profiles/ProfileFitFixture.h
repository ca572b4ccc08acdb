#pragma once
// A model document with one cell type whose only expression profile ("FL1") measures synthetic
// populations along the cell type's progression, laid out from its type and analysed once.

#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "Utilities/UserAbort.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace fittest {

// Rows of FL1 in list-mode channels (whole numbers) and a constant FL2: consecutive shares of the
// events at the given levels with SD 3, shuffled.
inline std::vector<std::vector<float>> Channels(qint32 n, const std::vector<std::pair<double, double>>& shareAndLevel)
{
    std::mt19937 random(20261217);
    std::vector<std::vector<float>> rows;
    for (const auto& [share, level] : shareAndLevel) {
        std::normal_distribution<double> draw(level, 3.0);
        const qint32 count = qint32(share * n + 0.5);
        for (qint32 i = 0; i < count; ++i)
            rows.push_back({float(std::round(draw(random))), 50.0f});
    }
    std::shuffle(rows.begin(), rows.end(), random);
    return rows;
}

struct FitModel
{
    analysistest::AnalysisFixture f;
    CZV_CellType* cellType = nullptr;
    CZV_CellTypeParameter* profile = nullptr;

    // type 0 leaves the profile without points (the test adds its own).
    FitModel(qint32 type, const std::vector<std::pair<double, double>>& populations, qint32 n = 6000,
             bool analyse = true)
    {
        ResetUserAbort();
        f.Fill(Channels(n, populations));
        cellType = f.AddCellType(QStringLiteral("Cells"), 0);
        // Every event belongs to the cell type, however far from the starting layout.
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0, CPropertyManager::kSilent);
        profile = analysistest::AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), zv::layouts::kNone, {});
        if (type != zv::layouts::kNone)
            profile->UpdateDragPointsForType(type);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
        if (analyse) {
            EXPECT_EQ(f.document->Analyze(), 0);
        }
    }
    ~FitModel() { ResetUserAbort(); }

    CZV_Value* Value(qint32 point, const char* name) const
    {
        return profile->GetDefinitionPointAt(point)->GetValue(QString::fromLatin1(name));
    }
    double State(qint32 i) const { return profile->GetDefinitionPointAt(i)->GetState()->GetCurrentValue(); }
    double Param(qint32 i) const { return profile->GetDefinitionPointAt(i)->GetParam()->GetCurrentValue(); }
    std::vector<double> States() const
    {
        std::vector<double> states;
        for (qint32 i = 0; i < profile->GetPointCount(); ++i)
            states.push_back(State(i));
        return states;
    }
};

}  // namespace fittest
