// The engine and the parameter databases over the real files of the shared corpus: every
// parameter finds its measurement under its joined names, a second set-up makes none, duplicate
// names ask once, and the transformed rows follow the transform formulas.

#include "ListModeEngine/EngineDatabaseSupport.h"

#include "Transforms/CSmartTransform.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParam.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSParameter.h"
#include "support/FcsCorpus.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zvtest;

namespace {

using Kind = CScriptedPromptService::Kind;

struct CorpusLinks
{
    explicit CorpusLinks(const QString& file)
    {
        engine = owner.engine;
        engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false,
                                                       CPropertyManager::kSilent);
        try {
            opened = data.OpenPath(FcsCorpusPath(file));
        } catch (int) {
            opened = false;  // a file the reader refuses is the reader's tests' business
        }
    }
    qint32 DuplicateQuestions()
    {
        qint32 count = 0;
        for (const auto& prompt : prompts->Prompts())
            count += prompt.kind == Kind::Dialog && prompt.title == QLatin1String("Duplicate Matching") ? 1 : 0;
        return count;
    }
    CScriptedPromptGuard prompts;
    CEngineDatabaseOwner owner;
    CListModeEngine* engine = nullptr;
    TestFile data;
    bool opened = false;
};

const QString kDuplicateFile =
    QStringLiteral("cytoflow__cytoflow/FACEJava/src/org/flowcyt/facejava/fcsdata/test/files/invalid-duplicate_parameter_name.fcs");
const QString kDuplicateNames = QStringLiteral(
    "eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/MiltenyiBiotec/FCS3.1/SG_2014-09-26_Duplicate_Names.fcs");
const QString kSaeys = QStringLiteral("cytoflow__cytoflow/docs/examples-basic/data/Saeys_11.fcs");

// The display transforms written out from their definitions, for a value in quantitation units.
// HyperLog is defined through its inverse, so its forward value is found by bisection on the
// inverse, which rises strictly.
struct TransformFormulas
{
    int type = 0;
    double maxQuant = 1;  // the quantitated maximum
    double R = 100;       // the transformed maximum
    double D = 4;         // decades
    double B = 10;        // HyperLog's coefficient
    double c = 0.3;       // Hyperbolic Sine's cofactor
    double alpha = 0;     // VLog's coefficients
    double beta = 10;

    double V(double y) const
    {
        return std::log((std::sqrt(alpha * y + y * y + beta * beta) + y + alpha / 2) / (alpha / 2 + beta));
    }

    double HyperLogInverse(double t) const
    {
        if (t == 0)
            return 0;
        const double d = B * D * t / R;
        return t > 0 ? std::exp(D * t * std::log(10.0) / R) + d - 1 : d - std::exp(-D * t * std::log(10.0) / R) + 1;
    }
    double Forward(double x) const
    {
        switch (type) {
        case 0:
            return x * R / maxQuant;
        case 1:
            return x <= 0 ? 0.0 : std::max(0.0, R * std::log10(x) / D);
        case 2: {
            double lo = -10 * R;
            double hi = 10 * R;
            for (int k = 0; k < 200; ++k) {
                const double mid = 0.5 * (lo + hi);
                (HyperLogInverse(mid) < x ? lo : hi) = mid;
            }
            return 0.5 * (lo + hi);
        }
        case 3: {
            const double K = (std::log(2 * c) + D * std::log(10.0)) / R;
            return std::asinh(c * x) / K;
        }
        case 4: {
            const double v = R * V(std::abs(x)) / V(maxQuant);
            return x < 0 ? -v : v;
        }
        default:
            return std::nan("");
        }
    }
};

}  // namespace

TEST(EngineDatabaseCorpus, EveryListModeDataSetFindsItsMeasurementsAndASecondSetUpMakesNone)
{
    ZV_REQUIRE_FCS_CORPUS();
    int files = 0;
    for (const FcsCorpusRow& row : FcsCorpusManifest()) {
        if (row.Value("$MODE") != QLatin1String("L") || row.Value("dataset") != QLatin1String("1"))
            continue;
        const std::string name = row.Value("file").toStdString();
        CorpusLinks run(row.Value("file"));
        if (!run.opened)
            continue;
        run.engine->SetDataSetObject(run.data.dataSet.get());
        CLinearParamGroup* linear = run.engine->GetLinearParamGroup();
        const CAllFCSParameters* parameters = run.data.dataSet->GetParameters();
        ASSERT_EQ(linear->GetColumnCount(), parameters->GetParameterCount()) << name;
        for (qint32 j = 0; j < linear->GetColumnCount(); ++j) {
            const CFCSParameter* parameter = parameters->GetParameterAt(j);
            const QString shortName = parameter->GetStringProperty(CFCSParameter::kShortNameKey).trimmed();
            const QString longName = parameter->GetStringProperty(CFCSParameter::kLongNameKey).trimmed();
            QStringList parts;
            for (const QString& part : {shortName, longName})
                if (!part.isEmpty())
                    parts.append(QString(part).replace(QLatin1Char('/'), QLatin1Char('|')));
            const QString joined = parts.join(QLatin1Char('_'));
            EXPECT_EQ(linear->GetColumn(j)->GetStringProperty(CGroupChild::kLookupNameKey), joined) << name << " " << j;
            if (joined.isEmpty())
                continue;
            const CCommonParameter* entry = run.owner.local->FindParameter(joined);
            ASSERT_NE(entry, nullptr) << name << " " << joined.toStdString();
            EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kLookupParamNameKey), joined) << name;
        }
        const qint32 entries = run.owner.local->GetChildCount();
        const qint32 kept = CEngineDatabaseOwner::KeptEntries(run.owner.local);
        const qint32 asked = run.DuplicateQuestions();
        run.engine->SetDataSetObject(run.data.dataSet.get());
        // A data set whose parameters repeat one pair of names asks again and hands the claim
        // on; every other one finds all its measurements.
        if (asked == 0) {
            EXPECT_EQ(run.owner.local->GetChildCount(), entries) << name;
            EXPECT_EQ(run.DuplicateQuestions(), 0) << name;
        }
        EXPECT_EQ(CEngineDatabaseOwner::KeptEntries(run.owner.local), kept) << name;
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST(EngineDatabaseCorpus, TwoParametersOfOneNameAskOnce)
{
    ZV_REQUIRE_FCS_CORPUS();
    CorpusLinks run(kDuplicateFile);
    ASSERT_TRUE(run.opened);
    const CAllFCSParameters* parameters = run.data.dataSet->GetParameters();
    ASSERT_EQ(parameters->GetParameterCount(), 2);
    ASSERT_EQ(parameters->GetParameterAt(0)->GetStringProperty(CFCSParameter::kShortNameKey),
              parameters->GetParameterAt(1)->GetStringProperty(CFCSParameter::kShortNameKey));
    run.engine->SetDataSetObject(run.data.dataSet.get());
    EXPECT_EQ(run.DuplicateQuestions(), 1);
    // Cancelled (the unanswered question): the later parameter gets a measurement of its own.
    const QString joined = run.engine->GetLinearParamGroup()->GetColumn(1)->GetStringProperty(CGroupChild::kLookupNameKey);
    EXPECT_NE(run.owner.local->FindParameter(joined), nullptr);
    EXPECT_EQ(CEngineDatabaseOwner::KeptEntries(run.owner.local), 1);
}

TEST(EngineDatabaseCorpus, MeasurementsOfTwoChannelsOfOneDyeAreNamedByTheirLongNames)
{
    ZV_REQUIRE_FCS_CORPUS();
    CorpusLinks run(kDuplicateNames);
    ASSERT_TRUE(run.opened);
    ASSERT_EQ(run.owner.local->GetIntProperty(CAllCommonParameters::kParamNamePreferenceKey),
              CAllCommonParameters::kLongName);
    // $P8S and $P9S hold an escaped delimiter: the long names are "GFP/FITC-A" and "GFP/FITC-H".
    const CAllFCSParameters* parameters = run.data.dataSet->GetParameters();
    ASSERT_EQ(parameters->GetParameterCount(), 9);
    ASSERT_EQ(parameters->GetParameterAt(7)->GetStringProperty(CFCSParameter::kLongNameKey), QStringLiteral("GFP/FITC-A"));
    ASSERT_EQ(parameters->GetParameterAt(8)->GetStringProperty(CFCSParameter::kLongNameKey), QStringLiteral("GFP/FITC-H"));
    run.engine->SetDataSetObject(run.data.dataSet.get());
    EXPECT_EQ(run.DuplicateQuestions(), 0);
    EXPECT_EQ(run.owner.local->GetChildCount(), 9);
    for (const char* channel : {"A", "H"}) {
        const QString lookup = QStringLiteral("FL7-%1_GFP|FITC-%1").arg(QLatin1String(channel));
        const CCommonParameter* entry = run.owner.local->FindParameter(lookup);
        ASSERT_NE(entry, nullptr) << lookup.toStdString();
        EXPECT_EQ(entry->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("GFP/FITC-%1").arg(QLatin1String(channel)));
        EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("GFP"));
        EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kLongParamNameKey), QStringLiteral("GFP/FITC-%1").arg(QLatin1String(channel)));
    }
    // A parameter whose long name repeats its short name is named by it.
    const CCommonParameter* scatter = run.owner.local->FindParameter(QStringLiteral("FSC-A_FSC-A"));
    ASSERT_NE(scatter, nullptr);
    EXPECT_EQ(scatter->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("FSC-A"));
}

TEST(EngineDatabaseCorpus, TransformedRowsFollowTheTransformFormulas)
{
    ZV_REQUIRE_FCS_CORPUS();
    // Without a parameter database the columns take the defaults chosen by their ranges; with one
    // they take the transforms of the measurements made for them, the parameters' preferred ones.
    for (const bool withDatabase : {false, true}) {
        SCOPED_TRACE(withDatabase ? "with the database" : "without a database");
        CorpusLinks run(kSaeys);
        ASSERT_TRUE(run.opened);
        run.owner.answerLocal = withDatabase;
        run.engine->SetDataSetObject(run.data.dataSet.get());
        ASSERT_TRUE(run.engine->ProcessAllPackets());
        CTransformedParamGroup* transformed = run.engine->GetTransformedParamGroup();
        const qint32 columns = run.engine->GetCompensatedParamGroup()->GetChildCount();
        ASSERT_EQ(columns, 20);
        QSet<int> types;
        for (qint32 i = 0; i < columns; ++i) {
            CTransformedParam* column = transformed->GetColumn(i);
            CSmartTransform& t = column->GetTransform();
            TransformFormulas f;
            f.type = t.GetIntProperty(CSmartTransform::kTransformTypeKey);
            const double slope = t.GetDoubleProperty(CSmartTransform::kQuantSlopeKey);
            const double intercept = t.GetDoubleProperty(CSmartTransform::kQuantIntKey);
            f.maxQuant = slope * t.GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey) + intercept;
            if (f.maxQuant <= 0)
                f.maxQuant = 1;
            f.R = t.GetDoubleProperty(CSmartTransform::kMaxTransformRangeKey);
            f.D = t.GetDoubleProperty(CSmartTransform::kTransformDecadesKey);
            f.B = t.GetDoubleProperty(CSmartTransform::kTransformBCoefKey);
            f.alpha = t.GetDoubleProperty(CSmartTransform::kVLogAlphaKey);
            f.beta = t.GetDoubleProperty(CSmartTransform::kVLogBetaKey);
            if (f.type == 3) {
                // The cofactor from the lower branch of Lambert W, found by bisection on w e^w = x.
                const double x = -0.5 * f.D * (f.B + std::log(10.0)) * std::pow(10.0, -f.D);
                double lo = -700;
                double hi = -1;
                for (int k = 0; k < 200; ++k) {
                    const double mid = 0.5 * (lo + hi);
                    (mid * std::exp(mid) > x ? lo : hi) = mid;
                }
                const double w = 0.5 * (lo + hi);
                f.c = std::exp(-std::log(2.0) - f.D * std::log(10.0) - w);
                if (0.5 * std::pow(10.0, -f.D) >= f.c)
                    f.c = 0.5 * std::pow(10.0, -f.D) + 1e-5;
            }
            types.insert(f.type);
            if (withDatabase) {
                EXPECT_EQ(f.type, run.data.dataSet->GetParameters()->GetParameterAt(i)->GetPreferredTransform()) << i;
            }
            const double low = column->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
            const double high = column->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
            const std::vector<float> input = StoreColumn(run.engine->GetStore(), "Compensated", i);
            const std::vector<float> output = StoreColumn(run.engine->GetStore(), "Transformed", i);
            ASSERT_GE(input.size(), 1000u);
            ASSERT_EQ(input.size(), output.size());
            for (std::size_t r = 0; r < 1000; ++r) {
                const double expected =
                    std::clamp(double(float(f.Forward(slope * double(input[r]) + intercept))), low, high);
                ASSERT_NEAR(output[r], expected, 1e-5 * std::max(1.0, std::abs(expected)))
                    << "column " << i << " type " << f.type << " row " << r << " value " << input[r];
            }
        }
        // Every column of this file reaches 262144: the defaults are HyperLog.
        if (!withDatabase) {
            EXPECT_EQ(types, QSet<int>{2});
        }
    }
}
