// The bins of every enabled profile reach down to the lowest value its transform gives; the
// preparation keeps that value between analyses while the transform is unchanged.  After a change
// of the transform between two analyses the profiles and the cell type's table are what a model
// that sees only the changed state gives.

#include "StateModel/ModelAnalysisFixture.h"

#include "Transforms/CSmartTransform.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>

#include <functional>

namespace {

using analysistest::AnalysisFixture;
using analysistest::StoreBytes;
using EP = CZV_CellTypeParameter;
using T = CSmartTransform;
constexpr quint32 kSilent = CPropertyManager::kSilent;

std::vector<std::vector<float>> Rows(qint32 n)
{
    std::vector<std::vector<float>> rows;
    for (qint32 i = 0; i < n; ++i) {
        const float jitter = float((qint64(i) * 7919) % 11) - 5.0f;
        if (i % 2 == 0)
            rows.push_back({20.0f + jitter, 70.0f - jitter});
        else
            rows.push_back({65.0f + jitter, 25.0f});
    }
    return rows;
}

// One Competitive cell type with two profiles.
struct LowModel
{
    AnalysisFixture f{{QStringLiteral("FL1"), QStringLiteral("FL2")}};
    CZV_CellType* cellType = nullptr;
    QList<EP*> profiles;

    LowModel()
    {
        f.Fill(Rows(400));
        cellType = f.AddCellType(QStringLiteral("C"), 0);
        profiles.append(AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 2, {{15.0, 0.0}, {30.0, 100.0}}));
        profiles.append(AnalysisFixture::AddProfile(cellType, QStringLiteral("FL2"), 1, {{70.0, 0.0}, {70.0, 100.0}}));
        // The second transform shows from 0 up: its negative share lies below the scale.
        Zoom(Transform(1), 10.0);
    }
    static void Zoom(T* transform, double negativePercent)
    {
        transform->SetIntProperty(T::kMinLinearOptionKey, 0, kSilent);
        transform->SetDoubleProperty(T::kNegativePercentKey, negativePercent, kSilent);
        transform->SetBoolProperty(T::kDataZoomModeKey, true, kSilent);
        transform->SetDoubleProperty(T::kLowLinearRangeKey, 0.0, kSilent);
    }
    T* Transform(qsizetype i) const { return profiles[i]->GetTransform(); }

    struct Result
    {
        QByteArray table;
        QList<qint32> offsets;
        QList<qint32> bins;
    };
    Result Analyse()
    {
        EXPECT_EQ(f.document->Analyze(), 0);
        Result result{StoreBytes(cellType->GetTable()), {}, {}};
        for (const EP* profile : std::as_const(profiles)) {
            result.offsets.append(profile->GetIntProperty(EP::kNegativeNumberOffsetKey));
            result.bins.append(profile->GetTableBins());
        }
        return result;
    }
};

std::string Describe(const LowModel::Result& r)
{
    QString text = QStringLiteral("offsets");
    for (qint32 o : r.offsets)
        text += QStringLiteral(" %1").arg(o);
    text += QStringLiteral(", bins");
    for (qint32 b : r.bins)
        text += QStringLiteral(" %1").arg(b);
    return text.toStdString();
}

TEST(CellTypeTransformLow, SecondAnalysisAfterATransformChangeGivesWhatAFreshModelGives)
{
    const struct
    {
        const char* name;
        std::function<void(LowModel&)> change;
    } cases[] = {
        {"first transform shown from 0 up", [](LowModel& m) { LowModel::Zoom(m.Transform(0), 20.0); }},
        {"negative share raised", [](LowModel& m) { m.Transform(1)->SetDoubleProperty(T::kNegativePercentKey, 30.0, kSilent); }},
        {"zoom left", [](LowModel& m) { m.Transform(1)->SetBoolProperty(T::kDataZoomModeKey, false, kSilent); }},
        {"transform made linear", [](LowModel& m) { m.Transform(1)->SetIntProperty(T::kTransformTypeKey, 0, kSilent); }},
        {"transform replaced by one with another negative share",
         [](LowModel& m) {
             EP* profile = m.profiles[1];
             T* old = profile->GetTransform();
             const QString name = old->GetName();
             profile->RemoveChild(old);
             auto* made = new T(name, 0.0, 10000.0, 100.0, 0.0, 100.0);
             LowModel::Zoom(made, 40.0);
             // Used before, so that it chooses no B at its next use.
             made->AcquireTransformation();
             made->ReleaseTransformation();
             profile->AddChild(made);
         }},
    };
    for (const auto& c : cases) {
        LowModel fresh;
        c.change(fresh);
        const LowModel::Result expected = fresh.Analyse();

        LowModel m;
        const LowModel::Result first = m.Analyse();
        c.change(m);
        const LowModel::Result second = m.Analyse();
        EXPECT_NE(first.offsets, expected.offsets) << c.name << ": the change leaves the offsets, " << Describe(first);
        EXPECT_EQ(second.offsets, expected.offsets) << c.name << ": " << Describe(second) << " where a fresh model gives "
                                                    << Describe(expected);
        EXPECT_EQ(second.bins, expected.bins) << c.name;
        EXPECT_TRUE(second.table == expected.table) << c.name << ": the table differs from a fresh model's";
    }
}

}  // namespace
