// The collection of a merge (StartToMergeFiles, AddToMergedFile, FinishMergingFiles), the export
// parameters counted from each file, the "Merge File Options" dialog's preparation, and what the
// editors let a user type into the export's keys.

#include "StateModel/Export/MergeFixture.h"

#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/PropertyTestSupport.h"
#include "Transforms/CSmartTransform.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QFileInfo>
#include <QtGui/QValidator>

#include <gtest/gtest.h>

namespace {

using mergetest::MergeFixture;
using Export = CZV_ExportData;
using Parameter = CZV_ExportParameter;
constexpr quint32 kSilent = CPropertyManager::kSilent;

// A properties dialog that only records what the object set before a run.
class CRecordingDialog : public CEditProperties
{
public:
    int Execute() override { return 0; }
    void OnOK() override {}
};

QStringList Items(qint32 key)
{
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
    const auto* editor = descriptor ? dynamic_cast<const CPropertyChoices*>(descriptor->GetEditor()) : nullptr;
    return editor ? editor->GetItems() : QStringList();
}

class ExportDataCollection : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(f.exporter, nullptr); }
    void Events(qint32 total)
    {
        f.tree.engine->SetIntProperty(CListModeEngine::kTotalNumberOfEventsKey, total, kSilent);
    }
    MergeFixture f;
};

TEST_F(ExportDataCollection, FilesAreCountedOnceWhateverTheirCase)
{
    const QString a = QStringLiteral("/d/A.FCS");
    Events(10000);
    ASSERT_EQ(f.Run("StartToMergeFiles", {a}).m_errorCode, 0);
    EXPECT_EQ(f.exporter->GetMergeFiles(), QStringList{a});
    EXPECT_EQ(f.exporter->GetIntProperty(Export::kExportTotalEventsKey), 10000);
    EXPECT_TRUE(f.exporter->IsMergeStarted());

    Events(7000);
    ASSERT_EQ(f.Run("AddToMergedFile", {QStringLiteral("/d/a.fcs")}).m_errorCode, 0);
    EXPECT_EQ(f.exporter->GetMergeFiles(), QStringList{a});
    EXPECT_EQ(f.exporter->GetIntProperty(Export::kExportTotalEventsKey), 10000);

    ASSERT_EQ(f.Run("AddToMergedFile", {QStringLiteral("/d/B.fcs")}).m_errorCode, 0);
    EXPECT_EQ(f.exporter->GetMergeFiles(), (QStringList{a, QStringLiteral("/d/B.fcs")}));
    EXPECT_EQ(f.exporter->GetIntProperty(Export::kExportTotalEventsKey), 17000);

    // A new start drops the old collection.
    Events(500);
    ASSERT_EQ(f.Run("StartToMergeFiles", {QStringLiteral("/d/C.fcs")}).m_errorCode, 0);
    EXPECT_EQ(f.exporter->GetMergeFiles(), QStringList{QStringLiteral("/d/C.fcs")});
    EXPECT_EQ(f.exporter->GetIntProperty(Export::kExportTotalEventsKey), 500);
}

TEST_F(ExportDataCollection, CommandsRefuseAMissingArgumentOrStart)
{
    struct Case
    {
        const char* command;
        bool withFile;
        const char* message;
    };
    const Case cases[] = {
        {"AddToMergedFile", true, "A merge needs to be started before adding files."},
        {"FinishMergingFiles", true, "A merge needs to be started before it can be finished."},
        {"StartToMergeFiles", false, "You must have a valid file name as an argument to this action."},
        {"AddToMergedFile", false, "You must have a valid file name as an argument to this action."},
        {"FinishMergingFiles", false, "You must have a valid file name as an argument to this action."},
    };
    for (const Case& c : cases) {
        const CDataTransfer result =
            f.Run(c.command, c.withFile ? QVariantList{QStringLiteral("/d/A.fcs")} : QVariantList{});
        EXPECT_EQ(result.m_errorCode, 2) << c.command;
        EXPECT_EQ(result.m_errorMessage, QString::fromLatin1(c.message)) << c.command;
        EXPECT_TRUE(f.exporter->GetMergeFiles().isEmpty()) << c.command;
    }
    // Finishing without a file ends the collection all the same.
    ASSERT_EQ(f.Run("StartToMergeFiles", {QStringLiteral("/d/A.fcs")}).m_errorCode, 0);
    EXPECT_EQ(f.Run("FinishMergingFiles").m_errorCode, 2);
    EXPECT_FALSE(f.exporter->IsMergeStarted());
    EXPECT_EQ(f.Run("AddToMergedFile", {QStringLiteral("/d/B.fcs")}).m_errorCode, 2);
}

TEST_F(ExportDataCollection, FinishMakesTheMergedFolderAndPreparesTheDialog)
{
    ASSERT_EQ(f.Run("StartToMergeFiles", {QStringLiteral("/d/B.fcs")}).m_errorCode, 0);
    ASSERT_EQ(f.Run("FinishMergingFiles", {QStringLiteral("/d/A.fcs")}).m_errorCode, 0);
    EXPECT_FALSE(f.exporter->IsMergeStarted());
    const QString merged = f.tree.MethodFolder() + QStringLiteral("FCS Files/Merged/");
    EXPECT_EQ(f.exporter->GetStringProperty(Export::kExportDataPathKey).toStdString(), merged.toStdString());
    EXPECT_TRUE(QFileInfo(merged).isDir());

    // No FCS file is open: the keyword list is empty.
    CRecordingDialog dialog;
    f.exporter->PrepareEditProperties(&dialog);
    EXPECT_EQ(dialog.GetTitle(), QStringLiteral("Merge File Options"));
    EXPECT_EQ(Items(Export::kExportFilesKey), (QStringList{QStringLiteral("/d/B.fcs"), QStringLiteral("/d/A.fcs")}));
    EXPECT_EQ(f.exporter->GetStringProperty(Export::kExportFilesKey), QStringLiteral("/d/B.fcs"));
    EXPECT_TRUE(Items(Export::kExportKeywordKey).isEmpty());

    // With the file open, its keyword names, sorted.
    const QString path = f.Write(QStringLiteral("K.fcs"),
                                 mergetest::FloatFile(20, {[](qint64 e) { return float(e); }}, {QStringLiteral("FL1")},
                                                      {{"Dose", "4"}, {"$SRC", "tube"}}));
    ASSERT_TRUE(f.tree.files->OpenFile(path));
    f.exporter->PrepareEditProperties(&dialog);
    const QStringList keywords = Items(Export::kExportKeywordKey);
    EXPECT_TRUE(keywords.contains(QStringLiteral("Dose"), Qt::CaseInsensitive)) << keywords.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(keywords.contains(QStringLiteral("$SRC")));
    QStringList sorted = keywords;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(keywords, sorted);
}

TEST_F(ExportDataCollection, TitrationNeedsExactlyTwoFiles)
{
    CScriptedPromptGuard& prompts = f.tree.prompts;
    struct Case
    {
        qint32 files;
        bool warned;
    };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{1, true}}) {
        f.exporter->SetIntProperty(Export::kExportModeKey, 0, kSilent);
        if (c.files > 0) {
            ASSERT_EQ(f.Run("StartToMergeFiles", {QStringLiteral("/d/F0.fcs")}).m_errorCode, 0);
            for (qint32 i = 1; i < c.files; ++i)
                f.Run("AddToMergedFile", {QStringLiteral("/d/F%1.fcs").arg(i)});
        }
        const qsizetype before = prompts->Prompts().size();
        if (c.files == 0) {
            CZV_ExportData fresh(QStringLiteral("Fresh"), QString());
            fresh.SetIntProperty(Export::kExportModeKey, 1, CPropertyManager::kNotifyAlways);
            EXPECT_EQ(fresh.GetIntProperty(Export::kExportModeKey), 1);
            EXPECT_EQ(prompts->Prompts().size(), before);
            continue;
        }
        f.exporter->SetIntProperty(Export::kExportModeKey, 1, CPropertyManager::kNotifyAlways);
        if (c.warned) {
            ASSERT_EQ(prompts->Prompts().size(), before + 1) << c.files;
            EXPECT_EQ(prompts->Prompts().last().title, QStringLiteral("Export Mode Warning"));
            EXPECT_EQ(prompts->Prompts().last().text,
                      QStringLiteral("Only two files are supported for this exportation mode.  Please redo the selected "
                                     "files."));
            EXPECT_EQ(f.exporter->GetIntProperty(Export::kExportModeKey), 4) << c.files;
        } else {
            EXPECT_EQ(prompts->Prompts().size(), before) << c.files;
            EXPECT_EQ(f.exporter->GetIntProperty(Export::kExportModeKey), 1) << c.files;
        }
    }
}

TEST_F(ExportDataCollection, MeasurementsAreCountedPerFile)
{
    const auto ramp = [](qint64 e) { return float(e % 100); };
    const QString a = f.Write(QStringLiteral("A.fcs"), mergetest::FloatFile(200, {ramp, ramp}, {"FL1", "FL2"}));
    const QString b = f.Write(QStringLiteral("B.fcs"), mergetest::FloatFile(200, {ramp, ramp}, {"FL1", "FL2"}));
    const QString c = f.Write(QStringLiteral("C.fcs"), mergetest::FloatFile(200, {ramp}, {"FL1"}));
    ASSERT_TRUE(f.Process(a));
    const QStringList live = f.tree.database->GetLiveParameterNames();
    ASSERT_EQ(live.size(), 2) << live.join(',').toStdString();
    for (const QString& name : live)
        f.tree.database->FindParameterObject(name)->SetBoolProperty(CCommonParameter::kAutoMergeParameterKey, true,
                                                                      kSilent);
    const QString fl1 = f.tree.database->FindParameterObject(live[0])->GetStringProperty(CCommonParameter::kLookupParamNameKey);
    const QString fl2 = f.tree.database->FindParameterObject(live[1])->GetStringProperty(CCommonParameter::kLookupParamNameKey);
    f.Collect({a, b, c});

    Parameter* everywhere = f.ExportParameter(fl1);
    Parameter* twice = f.ExportParameter(fl2);
    ASSERT_NE(everywhere, nullptr);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(everywhere->GetIntProperty(Parameter::kExportParamNumAppearancesKey), 3);
    EXPECT_TRUE(everywhere->GetBoolProperty(Parameter::kExportParamUseAsMergingParameterKey));
    EXPECT_EQ(twice->GetIntProperty(Parameter::kExportParamNumAppearancesKey), 2);
    EXPECT_FALSE(twice->GetBoolProperty(Parameter::kExportParamUseAsMergingParameterKey));

    // A new object starts without merging; ticking it after one appearance unticks it.
    Parameter fresh(QStringLiteral("X"), QString());
    EXPECT_FALSE(fresh.GetBoolProperty(Parameter::kExportParamUseAsMergingParameterKey));
    fresh.SetBoolProperty(Parameter::kExportParamUseAsMergingParameterKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(fresh.GetBoolProperty(Parameter::kExportParamUseAsMergingParameterKey));
}

TEST_F(ExportDataCollection, RangesTakeTheWidestOfTheFiles)
{
    // The files' linear ranges and transformed ranges, set on the engine's state after processing.
    struct FileState
    {
        double linear;
        double low, high;
    };
    struct Case
    {
        FileState first, second;
        double highest, low, high;
    };
    const Case cases[] = {
        {{1024, 0.0, 4.5}, {262144, 0.2, 5.0}, 262144, 0.0, 5.0},
        {{262144, 0.2, 5.0}, {1024, 0.0, 4.5}, 262144, 0.0, 5.0},
        // A low end of exactly -1 is taken for "not yet set" and overwritten by the next file.
        {{1024, -1.0, 3.0}, {1024, 0.5, 2.0}, 1024, 0.5, 3.0},
    };
    const QString path =
        f.Write(QStringLiteral("R.fcs"), mergetest::FloatFile(100, {[](qint64 e) { return float(e); }}, {"FL1"}));
    for (const Case& c : cases) {
        bool started = false;
        for (const FileState& file : {c.first, c.second}) {
            ASSERT_TRUE(f.Process(path));
            const QStringList live = f.tree.database->GetLiveParameterNames();
            ASSERT_EQ(live.size(), 1);
            CCommonParameter* entry = f.tree.database->FindParameterObject(live[0]);
            entry->GetNewLinearTransform()->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, file.linear, kSilent);
            CTransformedParam* column = f.tree.engine->GetTransformedParamGroup()->GetColumn(
                entry->GetIntProperty(CCommonParameter::kCurrentParamIndexKey));
            ASSERT_NE(column, nullptr);
            column->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, file.low, kSilent);
            column->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, file.high, kSilent);
            // The same path twice would count once: the second file has a name of its own.
            ASSERT_EQ(f.Run(started ? "AddToMergedFile" : "StartToMergeFiles", {started ? path + "2" : path}).m_errorCode,
                      0);
            started = true;
        }
        const QString lookup = f.tree.database->FindParameterObject(f.tree.database->GetLiveParameterNames()[0])
                                   ->GetStringProperty(CCommonParameter::kLookupParamNameKey);
        const Parameter* parameter = f.ExportParameter(lookup);
        ASSERT_NE(parameter, nullptr);
        EXPECT_DOUBLE_EQ(parameter->GetDoubleProperty(Parameter::kExportParamHighestResolutionKey), c.highest);
        EXPECT_DOUBLE_EQ(parameter->GetDoubleProperty(Parameter::kExportParamLowValueKey), c.low);
        EXPECT_DOUBLE_EQ(parameter->GetDoubleProperty(Parameter::kExportParamHighValueKey), c.high);
    }
}

TEST_F(ExportDataCollection, LiveNameWithoutUsableEntryIsPassedOver)
{
    const QString path =
        f.Write(QStringLiteral("L.fcs"), mergetest::FloatFile(100, {[](qint64 e) { return float(e); }}, {"FL1"}));
    ASSERT_TRUE(f.Process(path));
    const QStringList live = f.tree.database->GetLiveParameterNames();
    ASSERT_EQ(live.size(), 1);
    // A column index outside the engine's columns.
    f.tree.database->FindParameterObject(live[0])->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, 99, kSilent);
    ASSERT_EQ(f.Run("StartToMergeFiles", {path}).m_errorCode, 0);
    EXPECT_EQ(f.exporter->GetAllExportParameters()->GetChildCount(), 0);
}

// A typed text either passes as it is (fixed empty) or is refused while typing (Invalid) or, when
// the user leaves the field with it, replaced by the nearest bound with a word to the user.
TEST(ExportDataKeys, TypedValuesAreHeldToTheirRanges)
{
    CScriptedPromptGuard prompts;
    const Export exporter(QStringLiteral("ExportData"), QString());
    struct Case
    {
        qint32 key;
        const char* typed;
        QValidator::State state;
        const char* fixed;  // null: the text stands
    };
    const Case cases[] = {
        {Export::kExportSampleSizeKey, "-1", QValidator::Acceptable, nullptr},
        {Export::kExportSampleSizeKey, "2000000000", QValidator::Acceptable, nullptr},
        {Export::kExportSampleSizeKey, "-2", QValidator::Invalid, nullptr},
        {Export::kExportTitrationNumberKey, "0", QValidator::Intermediate, "1"},
        {Export::kExportTitrationNumberKey, "201", QValidator::Intermediate, "200"},
        {Export::kExportTitrationNumberKey, "12", QValidator::Acceptable, nullptr},
        {Export::kExportStartTitrationKey, "100001", QValidator::Intermediate, "100000"},
        {Export::kExportStartTitrationKey, "100000", QValidator::Acceptable, nullptr},
        {Export::kExportEndTitrationKey, "1000001", QValidator::Intermediate, "1000000"},
        {Export::kExportEndTitrationKey, "1000000", QValidator::Acceptable, nullptr},
        {Export::kExportEndTitrationKey, "-5", QValidator::Invalid, nullptr},
        {Export::kExportMaximumResolutionKey, "1", QValidator::Intermediate, "2"},
        {Export::kExportMaximumResolutionKey, "99999999", QValidator::Acceptable, nullptr},
        {Export::kExportAutoCreateStateResolutionKey, "1", QValidator::Intermediate, "2"},
        {Export::kExportAutoCreateStateResolutionKey, "2147483647", QValidator::Acceptable, nullptr},
        {Export::kExportAutoCreateSDKey, "2.5", QValidator::Acceptable, nullptr},
        {Export::kExportAutoCreateSDKey, "2.345", QValidator::Invalid, nullptr},
        {Export::kExportAutoCreateSDKey, "10.5", QValidator::Intermediate, "10"},
        {Export::kExportDesiredYieldKey, "101", QValidator::Intermediate, "100"},
        {Export::kExportDesiredYieldKey, "99.99", QValidator::Acceptable, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CPropertyManager::FindPropertyDescriptor(c.key)->keyName.toStdString() << " "
                                        << c.typed);
        QValidator* validator = CPropertyManager::FindPropertyDescriptor(c.key)->GetValidator();
        ASSERT_NE(validator, nullptr);
        QString text = QLatin1String(c.typed);
        int position = int(text.size());
        EXPECT_EQ(validator->validate(text, position), c.state);
        if (c.state == QValidator::Invalid)
            continue;
        validator->fixup(text);
        if (c.fixed) {
            EXPECT_EQ(text.toDouble(), QString::fromLatin1(c.fixed).toDouble());
            EXPECT_EQ(TakeTimedMessages(prompts.Service()),
                      QStringList{QStringLiteral("Value modified to be in the valid range.")});
        } else {
            EXPECT_EQ(text, QLatin1String(c.typed));
            EXPECT_TRUE(TakeTimedMessages(prompts.Service()).isEmpty());
        }
    }
}

TEST(ExportDataKeys, RealsShowTwoDecimalsAndTheDistributionItsName)
{
    const Export exporter(QStringLiteral("ExportData"), QString());
    CPropertyTextConversion* yield =
        CPropertyManager::FindPropertyDescriptor(Export::kExportDesiredYieldKey)->GetTextConversion();
    ASSERT_NE(yield, nullptr);
    EXPECT_EQ(yield->ValueToText(QVariant(90.0)), QStringLiteral("90.00"));
    CPropertyTextConversion* spacing =
        CPropertyManager::FindPropertyDescriptor(Export::kExportTitrationDistributionKey)->GetTextConversion();
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->ValueToText(QVariant(true)), QStringLiteral("Logarithmic"));
    EXPECT_EQ(spacing->ValueToText(QVariant(false)), QStringLiteral("Linear"));
    QVariant value(true);
    spacing->TextToValue(QStringLiteral("Linear"), QMetaType::Bool, value);
    EXPECT_FALSE(value.toBool());
}

}  // namespace
