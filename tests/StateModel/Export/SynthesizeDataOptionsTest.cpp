// The data-synthesis options of a batch level: the script text of the step and the limits of
// the two factors.

#include "StateModel/Export/ZV_SynthesizeDataOptions.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/PropertyTestSupport.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtGui/QValidator>

namespace {
using Synthesis = CZV_SynthesizeDataOptions;
}

TEST(SynthesizeDataOptions, TheScriptCarriesTheFactorsInTheShortestForm)
{
    struct Case
    {
        double low;
        double high;
        const char* arguments;
    };
    const Case cases[] = {
        {1.0, 1.0, "1,1"},
        {0.5, 2.0, "0.5,2"},
        {0.25, 10.0, "0.25,10"},
        {1.23456789, 3.0, "1.23457,3"},
        {4.0, 0.5, "4,0.5"},  // a low factor above the high one is passed on as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Synthesis options(QStringLiteral("Synthesize Data"), QString());
        options.SetDoubleProperty(Synthesis::kSynthIntensityLowFactorKey, c.low, CPropertyManager::kSilent);
        options.SetDoubleProperty(Synthesis::kSynthIntensityHighFactorKey, c.high, CPropertyManager::kSilent);
        EXPECT_EQ(options.GetScript(), QStringLiteral("newPacket = SynthesizeData(\"\",\"Analysis\",")
                                           + QLatin1String(c.arguments)
                                           + QStringLiteral(");SetListModePacket(newPacket); "));
    }
}

TEST(SynthesizeDataOptions, TheEditorHoldsEachFactorToItsRange)
{
    CScriptedPromptGuard prompts;
    Synthesis options(QStringLiteral("Synthesize Data"), QString());
    EXPECT_EQ(options.GetIntProperty(Synthesis::kUserDeletableKey), Synthesis::kNotDeletable);
    ASSERT_EQ(options.GetPropertyItems().size(), 2);
    EXPECT_EQ(options.GetPropertyItems()[0]->propertyId, Synthesis::kSynthIntensityLowFactorKey);
    struct Case
    {
        qint32 key;
        const char* typed;
        const char* fixed;
    };
    const Case cases[] = {
        {Synthesis::kSynthIntensityLowFactorKey, "0.001", "0.01"},
        {Synthesis::kSynthIntensityLowFactorKey, "7", "5.00"},
        {Synthesis::kSynthIntensityHighFactorKey, "12", "10.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QValidator* validator = CPropertyManager::FindPropertyDescriptor(c.key)->GetValidator();
        ASSERT_NE(validator, nullptr);
        QString text = QLatin1String(c.typed);
        validator->fixup(text);
        EXPECT_EQ(text.toDouble(), QString::fromLatin1(c.fixed).toDouble());
        EXPECT_EQ(TakeTimedMessages(prompts.Service()),
                  QStringList{QStringLiteral("Value modified to be in the valid range.")});
    }
}
