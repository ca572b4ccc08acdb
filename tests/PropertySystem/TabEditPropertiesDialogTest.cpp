// The tabbed properties editor as the script command opens it: its pages, Default on the front
// page only, Cancel bringing back every page, the hidden buttons, and many openings without
// widgets or links left behind.
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/EditorDialogTestSupport.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CTabEditPropertiesDialog.h"
#include "PropertySystem/PropertySheetFixture.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CTabWidget.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace {

using editortest::Flush;
using editortest::LiveLinks;
using editortest::Messages;
using sheettest::kCount;
using sheettest::kText;
using Scripted = CScriptedPromptService;

// How the edited object names an extra page for itself.
enum class Extra { None, SelfFirst, SelfLast };

class Panel : public CSmartObject
{
public:
    Panel() : CSmartObject(QStringLiteral("Panel"), QString())
    {
        sheettest::RegisterKeys();
        ClearProperties();
        AddProperty(kCount, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        SetStringProperty(kUserNameKey, QStringLiteral("Panel"), kSilent);
        for (const char* name : {"General", "Axes", "Hidden", "Legend"}) {
            auto* child = new CDumbObject(QString::fromLatin1(name), QString());
            child->ClearProperties();
            child->AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
            child->SetStringProperty(kText, QStringLiteral("opened"), kSilent);
            child->SetStringProperty(kUserNameKey, QString::fromLatin1(name), kSilent);
            child->SetBoolProperty(kSearchModeKey, QByteArray(name) != "Hidden", kSilent);
            AddChild(child);
        }
    }
    void SetupTabEditor(CTabEditProperties* editor) override
    {
        if (extra != Extra::None)
            editor->SetExtraObject(this, extra == Extra::SelfFirst);
    }
    CDumbObject* Child(const char* name) const { return GetChild(QString::fromLatin1(name)); }

    Extra extra = Extra::None;
};

QStringList TabTitles(CTabEditPropertiesDialog* dialog)
{
    QStringList titles;
    for (int i = 0; i < dialog->GetTabs()->count(); ++i)
        titles << dialog->GetTabs()->tabText(i);
    return titles;
}

// Runs "EditTabProperties" modeless with the given words and answers the open editor.
CTabEditPropertiesDialog* OpenTabs(Panel& panel, const QStringList& words = {})
{
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("Modeless"));
    for (int i = 0; i < words.size(); ++i)
        packet.SetArg(CDataTransfer::ArgName(i + 2), words[i]);
    panel.DoEditTabProperties(&packet);
    return dynamic_cast<CTabEditPropertiesDialog*>(panel.FindOpenEditor(CSmartObject::TAB_EDITOR, 0));
}

class TabEditPropertiesDialogTest : public ::testing::Test
{
protected:
    void TearDown() override { Flush(); }
    CTestLogSink log;
    CScriptedPromptGuard prompts;
};

TEST_F(TabEditPropertiesDialogTest, PagesAreTheSearchableChildrenAndTheExtraObject)
{
    struct Case
    {
        Extra extra;
        QStringList titles;
    };
    const Case cases[] = {
        {Extra::None, {"General", "Axes", "Legend"}},
        {Extra::SelfFirst, {"Panel", "General", "Axes", "Legend"}},
        {Extra::SelfLast, {"General", "Axes", "Legend", "Panel"}},
    };
    for (const Case& c : cases) {
        Panel panel;
        panel.extra = c.extra;
        CTabEditPropertiesDialog* dialog = OpenTabs(panel);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Panel"));
        EXPECT_EQ(TabTitles(dialog), c.titles) << int(c.extra);
        dialog->OnOK();
        EXPECT_EQ(panel.FindOpenEditor(CSmartObject::TAB_EDITOR, 0), nullptr);
        Flush();
    }
}

TEST_F(TabEditPropertiesDialogTest, DefaultResetsTheFrontPageOnly)
{
    Panel panel;
    CTabEditPropertiesDialog* dialog = OpenTabs(panel);
    dialog->GetTabs()->setCurrentIndex(1);
    prompts->Expect(Scripted::Answer::Button(CPromptService::Cancel));
    dialog->OnReset();
    EXPECT_EQ(panel.Child("Axes")->GetStringProperty(kText), QStringLiteral("opened")) << "Cancel keeps the values";
    prompts->Expect(Scripted::Answer::Button(CPromptService::Ok));
    dialog->OnReset();
    ASSERT_EQ(Messages(prompts.Service()).size(), 2);
    EXPECT_EQ(Messages(prompts.Service()).last().title, QStringLiteral("Change To Property Defaults"));
    EXPECT_EQ(Messages(prompts.Service()).last().text,
              QStringLiteral("All properties in the current pane will be changed to default values."));
    EXPECT_EQ(panel.Child("Axes")->GetStringProperty(kText), QStringLiteral("alpha"));
    EXPECT_EQ(panel.Child("General")->GetStringProperty(kText), QStringLiteral("opened"));
    EXPECT_EQ(panel.Child("Legend")->GetStringProperty(kText), QStringLiteral("opened"));
    dialog->OnOK();
}

TEST_F(TabEditPropertiesDialogTest, CancelBringsBackEveryPage)
{
    Panel panel;
    panel.extra = Extra::SelfFirst;
    CTabEditPropertiesDialog* dialog = OpenTabs(panel);
    ASSERT_TRUE(dialog->HasClone());
    panel.Child("General")->SetStringProperty(kText, QStringLiteral("first"), CPropertyManager::kSilent);
    panel.Child("Legend")->SetStringProperty(kText, QStringLiteral("second"), CPropertyManager::kSilent);
    panel.SetIntProperty(kCount, 77, CPropertyManager::kSilent);
    dialog->GetCancelButton()->click();
    EXPECT_EQ(panel.Child("General")->GetStringProperty(kText), QStringLiteral("opened"));
    EXPECT_EQ(panel.Child("Legend")->GetStringProperty(kText), QStringLiteral("opened"));
    EXPECT_EQ(panel.GetIntProperty(kCount), 5);
    EXPECT_EQ(panel.FindOpenEditor(CSmartObject::TAB_EDITOR, 0), nullptr);
    EXPECT_FALSE(log.Texts().filter(QStringLiteral("Tab edit Cancel pressed")).isEmpty());
}

TEST_F(TabEditPropertiesDialogTest, TheWordsHideCancelAndDefault)
{
    struct Case
    {
        QStringList words;
        bool cancel;
        bool reset;
    };
    const Case cases[] = {
        {{}, true, true},
        {{"Cancel", "NoReset"}, true, false},
        {{"NoCancel", "Reset"}, false, true},
        {{"NoCancel", "NoReset"}, false, false},
    };
    for (const Case& c : cases) {
        Panel panel;
        CTabEditPropertiesDialog* dialog = OpenTabs(panel, c.words);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(!dialog->GetCancelButton()->isHidden(), c.cancel) << c.words.join(',').toStdString();
        EXPECT_EQ(!dialog->GetDefaultButton()->isHidden(), c.reset) << c.words.join(',').toStdString();
        EXPECT_EQ(dialog->HasClone(), c.cancel) << "a clone only when Cancel is offered";
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog, &escape);
        EXPECT_EQ(dialog->IsDone(), c.cancel) << "Escape cancels only when Cancel is offered";
        if (!c.cancel) {
            panel.Child("Axes")->SetStringProperty(kText, QStringLiteral("kept"), CPropertyManager::kSilent);
            dialog->close();
            EXPECT_EQ(panel.Child("Axes")->GetStringProperty(kText), QStringLiteral("kept")) << "closing acts as OK";
        }
        EXPECT_EQ(panel.FindOpenEditor(CSmartObject::TAB_EDITOR, 0), nullptr);
        Flush();
    }
}

TEST_F(TabEditPropertiesDialogTest, TheObjectGoingAwayLeavesADoneHiddenDialog)
{
    auto panel = std::make_unique<Panel>();
    QPointer<CTabEditPropertiesDialog> dialog = OpenTabs(*panel);
    panel.reset();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->IsDone());
    dialog->OnOK();
    dialog->OnCancel();
    Flush();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(TabEditPropertiesDialogTest, OpeningAndClosingManyTimesLeavesNothingBehind)
{
    Panel panel;
    panel.extra = Extra::SelfFirst;
    const int widgets = QApplication::allWidgets().size();
    const int links = LiveLinks(panel);
    const int childLinks = LiveLinks(*panel.Child("General"));
    for (int i = 0; i < 200; ++i) {
        CTabEditPropertiesDialog* dialog = OpenTabs(panel);
        ASSERT_NE(dialog, nullptr);
        i % 2 ? dialog->OnOK() : dialog->OnCancel();
        Flush();
    }
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    EXPECT_EQ(LiveLinks(panel), links);
    EXPECT_EQ(LiveLinks(*panel.Child("General")), childLinks);
}

}  // namespace
