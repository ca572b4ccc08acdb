// Information equations in a small model tree (an owner answering for the engine and the
// information object, the manager beside the engine): naming, placeholders and the equation
// string, results and published values, alerts, and the built-in examples.

#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "InformationSystem/CAllInfoEquations.h"
#include "InformationSystem/CAllTemplateEquations.h"
#include "InformationSystem/CInfoEquation.h"
#include "InformationSystem/CInfoEquationItem.h"
#include "InformationSystem/CInfoEquationManager.h"
#include "InformationSystem/CTemplateEquation.h"
#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CResultData.h"
#include "ListModeEngine/CResultEqError.h"
#include "ListModeEngine/CResultEquations.h"
#include "ListModeEngine/EngineTestSupport.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <QtWidgets/QDialog>

using namespace zvtest;

namespace {

// The model's owner, the root of its tree: answers the engine request as the application does
// for the current model.
class CModelOwner : public CEngineOwner
{
public:
    CModelOwner()
    {
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, &processor);
    }
    ~CModelOwner() override { AttachToTree(nullptr, nullptr); }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == CListModeEngine::ENGINE_REQUEST) {
            packet->SetArg(QStringLiteral("ListModeEnginePtr"), ObjectAddress(engine));
            return true;
        }
        return CEngineOwner::ProcessRequest(sender, id, packet);
    }

    treetest::CTreeTestProcessor processor;
};

class InformationEquations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner.engine->GetStore()->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 100,
                                                 CPropertyManager::kNotifyWhenKeyNotifies);
        manager = new CInfoEquationManager(QStringLiteral("InfoEquationManager"), QString());
        owner.AddChild(manager);
        equations = manager->GetAllInfoEquations();
        ASSERT_NE(equations, nullptr);
        ASSERT_EQ(equations->GetEngine(), owner.engine);
        results = dynamic_cast<CAllResultsData*>(owner.engine->GetChild(QStringLiteral("AllResultsData")));
        ASSERT_NE(results, nullptr);
    }

    CTemplateEquation* Example(const QString& name)
    {
        return dynamic_cast<CTemplateEquation*>(manager->GetAllTemplateEquations()->GetChild(name));
    }

    // A new equation as the editor makes one from an example.
    CInfoEquation* FromExample(const QString& name)
    {
        auto* equation = dynamic_cast<CInfoEquation*>(equations->CreateChild());
        CTemplateEquation* example = Example(name);
        EXPECT_NE(example, nullptr) << name.toStdString();
        equation->CopyFrom(example);
        equations->AddChild(equation);
        return equation;
    }

    CInfoEquation* WithFormat(const QString& format)
    {
        auto* equation = dynamic_cast<CInfoEquation*>(equations->CreateChild());
        equations->AddChild(equation);
        equation->SetStringProperty(CInfoEquation::kEquationFormatKey, format, CPropertyManager::kNotifyWhenKeyNotifies);
        return equation;
    }

    static void SetText(CInfoEquation* equation, int placeholder, const QString& text)
    {
        CDumbObject* item = equation->GetChildAt(placeholder - 1);
        ASSERT_NE(item, nullptr);
        item->SetStringProperty(CInfoEquationItem::kInfoTextItemKey, text, CPropertyManager::kNotifyWhenKeyNotifies);
    }

    static QString String(CInfoEquation* equation)
    {
        return equation->GetStringProperty(CInfoEquation::kEquationStringKey);
    }

    CInformationUnit* Unit(const QString& section, const QString& name)
    {
        return owner.information->FindUnitInSection(section, name);
    }

    CScriptedPromptGuard prompts;
    CModelOwner owner;
    CInfoEquationManager* manager = nullptr;
    CAllInfoEquations* equations = nullptr;
    CAllResultsData* results = nullptr;
};

}  // namespace

TEST_F(InformationEquations, EquationsAreNamedAsTheyJoin)
{
    EXPECT_EQ(manager->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Information Equations"));
    auto* first = equations->CreateChild();
    equations->AddChild(first);
    auto* second = equations->CreateChild();
    equations->AddChild(second);
    EXPECT_EQ(first->GetName(), QStringLiteral("Eq1"));
    EXPECT_EQ(second->GetName(), QStringLiteral("Eq2"));
    auto* stored = new CInfoEquation(QStringLiteral("Kept"), QString());
    equations->AddChild(stored);
    EXPECT_EQ(stored->GetName(), QStringLiteral("Kept"));
    EXPECT_NE(results->GetResult(QStringLiteral("Eq1")), nullptr) << "joining makes the result";
    EXPECT_NE(results->GetResult(QStringLiteral("Kept")), nullptr);
    equations->DeleteChild(first, false, false);
    EXPECT_EQ(results->GetResult(QStringLiteral("Eq1")), nullptr) << "leaving deletes it";
}

TEST_F(InformationEquations, AnExampleBecomesAnEquationWithItsPlaceholders)
{
    CInfoEquation* ratio = FromExample(QStringLiteral("Simple Ratio"));
    EXPECT_EQ(ratio->GetStringProperty(CInfoEquation::kEquationNameKey), QStringLiteral("Simple Ratio"));
    EXPECT_EQ(ratio->GetStringProperty(CInfoEquation::kEquationFormatKey), QStringLiteral("%1/%2"));
    ASSERT_EQ(ratio->GetChildCount(), 2);
    EXPECT_EQ(ratio->GetChildAt(0)->GetName(), QStringLiteral("%1"));
    EXPECT_EQ(ratio->GetChildAt(1)->GetName(), QStringLiteral("%2"));
    EXPECT_EQ(ratio->GetChildAt(1)->GetStringProperty(CInfoEquationItem::kInfoTextItemKey), QStringLiteral("1"));
    EXPECT_EQ(String(ratio), QStringLiteral("1/1"));

    CInfoEquation* complex = FromExample(QStringLiteral("Complex %Ratio"));
    EXPECT_EQ(complex->GetChildCount(), 4);
    CInfoEquation* count = FromExample(QStringLiteral("Number of G1 events"));
    EXPECT_EQ(count->GetChildCount(), 0);
    EXPECT_EQ(String(count), QStringLiteral("GSUM(G1)"));
    CInfoEquation* loaded = FromExample(QStringLiteral("Loaded Model String Comparison"));
    ASSERT_EQ(loaded->GetChildCount(), 1);
    EXPECT_EQ(loaded->GetChildAt(0)->GetStringProperty(CInfoEquationItem::kInfoTextItemKey), QStringLiteral("1"))
        << "only the format and the name are taken from the example";
}

TEST_F(InformationEquations, PlaceholdersFollowTheFormat)
{
    CInfoEquation* equation = WithFormat(QStringLiteral("%1*100/%2"));
    SetText(equation, 1, QStringLiteral("GSUM(G1)"));
    SetText(equation, 2, QStringLiteral("GSUM()"));
    equation->UpdateEquation();
    EXPECT_EQ(String(equation), QStringLiteral("GSUM(G1)*100/GSUM()"));
    EXPECT_EQ(results->GetResult(equation->GetName())->GetStringProperty(CResultData::kResultEquationKey),
              QStringLiteral("GSUM(G1)*100/GSUM()"));

    struct Case
    {
        const char* format;
        int placeholders;
        const char* string;  // placeholder n has the text "t<n>"
    };
    const Case cases[] = {
        {"%3", 3, "t3"},
        {"GSUM()", 0, "GSUM()"},
        {"%0+%1", 1, "%0+%1"},
        {"%1*%1", 1, "t1*t1"},
        {"%1+%12", 12, "t1+t12"},
        {"%2-%5+%1", 5, "t2-t5+t1"},
        {"%2+%99999999999+%1", 2, "t2+%99999999999+%1"},
    };
    for (const Case& c : cases) {
        equation->SetStringProperty(CInfoEquation::kEquationFormatKey, QString::fromLatin1(c.format),
                                    CPropertyManager::kNotifyWhenKeyNotifies);
        ASSERT_EQ(equation->GetChildCount(), c.placeholders) << c.format;
        for (int n = 1; n <= c.placeholders; ++n)
            SetText(equation, n, QStringLiteral("t%1").arg(n));
        equation->UpdateEquation();
        EXPECT_EQ(String(equation), QString::fromLatin1(c.string)) << c.format;
        for (int n = 1; n <= c.placeholders; ++n)
            EXPECT_EQ(equation->GetChildAt(n - 1)->GetName(), QStringLiteral("%%1").arg(n));
    }
    // An earlier text is subject to later substitutions.
    equation->SetStringProperty(CInfoEquation::kEquationFormatKey, QStringLiteral("%1+%2"),
                                CPropertyManager::kNotifyWhenKeyNotifies);
    SetText(equation, 1, QStringLiteral("%2"));
    SetText(equation, 2, QStringLiteral("7"));
    equation->UpdateEquation();
    EXPECT_EQ(String(equation), QStringLiteral("7+7"));
}

TEST_F(InformationEquations, ValuesArePublishedUnderEquations)
{
    CInfoEquation* equation = WithFormat(QStringLiteral("%1*%2"));
    equation->SetStringProperty(CInfoEquation::kEquationNameKey, QStringLiteral("Product"), CPropertyManager::kSilent);
    SetText(equation, 1, QStringLiteral("6"));
    SetText(equation, 2, QStringLiteral("7"));
    ASSERT_TRUE(equation->UpdateEquation());
    EXPECT_DOUBLE_EQ(equation->GetDoubleProperty(CInfoEquation::kEquationValueKey), 42);
    CInformationUnit* unit = Unit(QStringLiteral("Equations"), equation->GetName());
    ASSERT_NE(unit, nullptr);
    EXPECT_DOUBLE_EQ(unit->GetVariantProperty(CDumbObject::kValueKey).toDouble(), 42);
    EXPECT_EQ(unit->GetStringProperty(CDumbObject::kUserNameKey), equation->GetName() + QStringLiteral(":Product"));

    // A placeholder text is interpreted: its keywords replaced, its leading number taken.
    owner.information->AddInformation(QStringLiteral("Dose"), QStringLiteral("12.5 mg"), QStringLiteral("Test"), QString());
    SetText(equation, 1, QStringLiteral("[Dose]"));
    auto* item = equation->GetChildAt(0);
    EXPECT_DOUBLE_EQ(item->GetDoubleProperty(CInfoEquationItem::kInfoValueKey), 12.5);
    EXPECT_EQ(item->GetStringProperty(CInfoEquationItem::kUnprocessedInfoTextKey), QStringLiteral("[Dose]"));
    EXPECT_DOUBLE_EQ(CInfoEquationItem::LeadingNumber(QStringLiteral("-3.5e2x")), -350);
    EXPECT_DOUBLE_EQ(CInfoEquationItem::LeadingNumber(QStringLiteral("abc")), 0);

    // Without an engine nothing is computed.
    CInfoEquation outside(QStringLiteral("Outside"), QString());
    EXPECT_FALSE(outside.UpdateEquation());
    EXPECT_FALSE(outside.UpdateValue());
}

TEST_F(InformationEquations, AlertsFollowTheValues)
{
    owner.information->AddInformation(QStringLiteral("NOTANUMBER"), std::numeric_limits<double>::quiet_NaN(),
                                      QStringLiteral("Test"), QString());
    const auto alert = [this](const char* name, const char* format) {
        CInfoEquation* equation = WithFormat(QString::fromLatin1(format));
        equation->SetStringProperty(CInfoEquation::kEquationNameKey, QString::fromLatin1(name), CPropertyManager::kSilent);
        equation->SetBoolProperty(CInfoEquation::kAlertOnKey, true, CPropertyManager::kSilent);
        return equation;
    };
    CInfoEquation* zero = alert("Zero", "0");
    CInfoEquation* small = alert("Small", "0.0001");
    CInfoEquation* nan = alert("Missing", "[NotANumber]");
    CInfoEquation* quiet = WithFormat(QStringLiteral("5"));
    quiet->SetStringProperty(CInfoEquation::kEquationNameKey, QStringLiteral("Quiet"), CPropertyManager::kSilent);

    equations->alertsDue = true;
    manager->ProcessInfoEquations();
    EXPECT_FALSE(equations->alertsDue);
    EXPECT_TRUE(std::isnan(nan->GetDoubleProperty(CInfoEquation::kEquationValueKey)));
    EXPECT_FALSE(zero->IsAlertActive());
    EXPECT_TRUE(small->IsAlertActive());
    EXPECT_TRUE(nan->IsAlertActive()) << "NaN is not 0";
    CInformationUnit* off = Unit(QStringLiteral("Alerts"), QStringLiteral("Zero"));
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->GetVariantProperty(CDumbObject::kValueKey).toString(), QStringLiteral("Alert Off"));
    EXPECT_EQ(off->GetUIntProperty(CDumbObject::kColorKey), 0xFF000000u);
    CInformationUnit* on = Unit(QStringLiteral("Alerts"), QStringLiteral("Small"));
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->GetVariantProperty(CDumbObject::kValueKey).toString(), QStringLiteral("Alert On"));
    EXPECT_EQ(on->GetUIntProperty(CDumbObject::kColorKey), 0xFFFF0000u);
    EXPECT_EQ(Unit(QStringLiteral("Alerts"), QStringLiteral("Quiet")), nullptr) << "no alert, no unit";
    CInformationUnit* general = Unit(QStringLiteral("Alerts"), QStringLiteral("General Alert"));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->GetVariantProperty(CDumbObject::kValueKey).toString(),
              QStringLiteral("Small: Alert On\nMissing: Alert On\n"));

    // Without alerts due the units keep their texts; reset clears the flags.
    small->SetStringProperty(CInfoEquation::kEquationFormatKey, QStringLiteral("0"), CPropertyManager::kNotifyWhenKeyNotifies);
    manager->ProcessInfoEquations();
    EXPECT_EQ(on->GetVariantProperty(CDumbObject::kValueKey).toString(), QStringLiteral("Alert On"));
    manager->ResetAllInfoEquations();
    EXPECT_FALSE(small->IsAlertActive());
    EXPECT_FALSE(nan->IsAlertActive());

    nan->SetBoolProperty(CInfoEquation::kAlertOnKey, false, CPropertyManager::kSilent);
    equations->TestAlerts();
    EXPECT_EQ(general->GetVariantProperty(CDumbObject::kValueKey).toString(), QStringLiteral("OK"));
    EXPECT_EQ(on->GetVariantProperty(CDumbObject::kValueKey).toString(), QStringLiteral("Alert Off"));
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << prompts->UnansweredReport().toStdString();
}

TEST_F(InformationEquations, AnAlertWithItsDialogStopsForTheUser)
{
    CInfoEquation* equation = WithFormat(QStringLiteral("1"));
    equation->SetStringProperty(CInfoEquation::kEquationNameKey, QStringLiteral("High"), CPropertyManager::kSilent);
    equation->SetBoolProperty(CInfoEquation::kAlertOnKey, true, CPropertyManager::kSilent);
    equation->SetBoolProperty(CInfoEquation::kAlertOnDialogKey, true, CPropertyManager::kSilent);
    equation->SetStringProperty(CInfoEquation::kAlertOnTextKey, QStringLiteral("too high"), CPropertyManager::kSilent);
    prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Accepted));
    equations->TestAlerts();
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Alert: High"));
    EXPECT_TRUE(prompts->Prompts()[0].answered);
}

TEST(InformationEquationsOutsideAModel, TestAlertsLeavesThemDue)
{
    CScriptedPromptGuard prompts;
    CEngineOwner owner;  // answers no engine request
    auto* manager = new CInfoEquationManager(QStringLiteral("InfoEquationManager"), QString());
    owner.AddChild(manager);
    CAllInfoEquations* equations = manager->GetAllInfoEquations();
    ASSERT_NE(equations, nullptr);
    EXPECT_EQ(equations->GetEngine(), nullptr);
    auto* equation = equations->CreateChild();
    equations->AddChild(equation);
    equation->SetStringProperty(CInfoEquation::kEquationFormatKey, QStringLiteral("%1"),
                                CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(CSmartObject::AsTree(equation)->GetChildCount(), 0) << "without an engine the equation is not rebuilt";
    equations->TestAlerts();
    EXPECT_TRUE(equations->alertsDue);
    EXPECT_EQ(owner.information->FindUnitInSection(QStringLiteral("Alerts"), QStringLiteral("General Alert")), nullptr);
}

TEST(InformationEquationExamples, TheBuiltInListAlwaysWins)
{
    CInfoEquationManager manager(QStringLiteral("InfoEquationManager"), QString());
    manager.CreateChildren();
    CSmartObject* examples = manager.GetAllTemplateEquations();
    ASSERT_NE(examples, nullptr);
    ASSERT_EQ(examples->GetChildCount(), 33);
    EXPECT_EQ(examples->GetChildAt(0)->GetName(), QStringLiteral("Sum"));
    EXPECT_EQ(examples->GetChildAt(32)->GetName(), QStringLiteral("More Functions"));
    EXPECT_EQ(examples->GetChildAt(5)->GetStringProperty(CTemplateEquation::kEquationFormatKey),
              QStringLiteral("(%1<1.7)|(%1>10.0)"));
    EXPECT_EQ(examples->GetChildAt(0)->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);

    QStringList names;
    for (CDumbObject* child : examples->GetChildren())
        names.append(child->GetName());
    for (int format : archivetest::kBothFormats) {
        CAllTemplateEquations stored(QStringLiteral("All Template Equations"), QString());
        stored.CreateChildren();
        while (stored.GetChildCount() > 2)
            stored.RemoveChild(stored.GetChildAt(2));
        stored.GetChildAt(0)->SetStringProperty(CTemplateEquation::kEquationFormatKey, QStringLiteral("changed"),
                                                CPropertyManager::kSilent);
        stored.AddChild(new CTemplateEquation(QStringLiteral("Foreign"), QStringLiteral("1"), QString()));
        CAllTemplateEquations read(QStringLiteral("All Template Equations"), QString());
        ASSERT_EQ(archivetest::RoundTrip(&stored, &read, format), 0) << archivetest::FormatName(format);
        QStringList readNames;
        for (CDumbObject* child : read.GetChildren())
            readNames.append(child->GetName());
        EXPECT_EQ(readNames, names) << archivetest::FormatName(format);
        EXPECT_EQ(read.GetChildAt(0)->GetStringProperty(CTemplateEquation::kEquationFormatKey),
                  QStringLiteral("%1+%2+%3"));
    }
}

TEST(InformationEquationExamples, EveryCompleteExampleCompiles)
{
    CScriptedPromptGuard prompts;
    CAllTemplateEquations examples(QStringLiteral("All Template Equations"), QString());
    examples.CreateChildren();
    for (int i = 8; i < examples.GetChildCount(); ++i) {
        QString code, summations;
        CResultEqError error;
        const QString format = examples.GetChildAt(i)->GetStringProperty(CTemplateEquation::kEquationFormatKey);
        EXPECT_TRUE(CResultEquations::CompileQuietly(format, code, summations, error))
            << format.toStdString() << ": " << error.GetMessage().toStdString();
    }
}

TEST(InformationEquationArchive, EquationsKeepTheirNamesFormatsAndPlaceholders)
{
    CScriptedPromptGuard prompts;
    for (int format : archivetest::kBothFormats) {
        CAllInfoEquations stored(QStringLiteral("All Info Equations"), QString());
        auto* first = new CInfoEquation(QStringLiteral("Special"), QString());
        stored.AddChild(first);
        first->SetStringProperty(CInfoEquation::kEquationFormatKey, QStringLiteral("%1-%2"), CPropertyManager::kSilent);
        first->SetStringProperty(CInfoEquation::kEquationNameKey, QStringLiteral("Difference"), CPropertyManager::kSilent);
        first->SetBoolProperty(CInfoEquation::kAlertOnKey, true, CPropertyManager::kSilent);
        for (int n = 1; n <= 2; ++n) {
            CDumbObject* item = first->CreateChild();
            first->AddChild(item);
            item->SetStringProperty(CInfoEquationItem::kInfoTextItemKey, QStringLiteral("GSUM(R%1)").arg(n),
                                    CPropertyManager::kSilent);
        }
        stored.AddChild(stored.CreateChild());

        CAllInfoEquations read(QStringLiteral("All Info Equations"), QString());
        ASSERT_EQ(archivetest::RoundTrip(&stored, &read, format), 0) << archivetest::FormatName(format);
        ASSERT_EQ(read.GetChildCount(), 2);
        auto* back = dynamic_cast<CInfoEquation*>(read.GetChildAt(0));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetName(), QStringLiteral("Special"));
        EXPECT_EQ(read.GetChildAt(1)->GetName(), QStringLiteral("Eq2"));
        EXPECT_EQ(back->GetStringProperty(CInfoEquation::kEquationFormatKey), QStringLiteral("%1-%2"));
        EXPECT_EQ(back->GetStringProperty(CInfoEquation::kEquationNameKey), QStringLiteral("Difference"));
        EXPECT_TRUE(back->GetBoolProperty(CInfoEquation::kAlertOnKey));
        ASSERT_EQ(back->GetChildCount(), 2);
        EXPECT_EQ(back->GetChildAt(1)->GetName(), QStringLiteral("%2"));
        EXPECT_EQ(back->GetChildAt(1)->GetStringProperty(CInfoEquationItem::kInfoTextItemKey), QStringLiteral("GSUM(R2)"));
    }
}
