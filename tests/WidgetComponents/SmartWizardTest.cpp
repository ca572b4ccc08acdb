// The wizard base and its page base: logged navigation inside the busy bracket, the title
// property, the restored properties of a cancelled run, and pages filed under "AllWizardPages".

#include "WidgetComponents/CSmartWizard.h"
#include "WidgetComponents/CSmartWizardPage.h"

#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

// A page that counts its layout builds.
class CCountingPage : public CSmartWizardPage
{
public:
    using CSmartWizardPage::CSmartWizardPage;
    void CreatePageLayout() override { ++layouts; }
    int layouts = 0;
};

// A wizard whose hooks record what they saw.
class CRecordingWizard : public CSmartWizard
{
public:
    using CSmartWizard::CSmartWizard;
    struct Seen
    {
        QString hook;
        bool enabled;
        bool waitCursor;
    };
    void OnNext() override { Record(QStringLiteral("Next")); }
    void OnBack() override { Record(QStringLiteral("Back")); }
    void OnCancel() override { Record(QStringLiteral("Cancel")); }
    void OnFinish() override { Record(QStringLiteral("Finish")); }
    void OnPageChange(int pageId) override { pageChanges.push_back(pageId); }
    void PrepareRun() override { ++prepared; }

    std::vector<Seen> seen;
    std::vector<int> pageChanges;
    int prepared = 0;

private:
    void Record(const QString& hook)
    {
        const QCursor* cursor = QApplication::overrideCursor();
        seen.push_back({hook, isEnabled(), cursor && cursor->shape() == Qt::WaitCursor});
    }
};

struct TwoPageWizard
{
    TwoPageWizard() : wizard(QStringLiteral("Cell Type Wizard"), QStringLiteral("Makes a cell type."))
    {
        wizard.CreateChildren();
        start = new CCountingPage(QStringLiteral("Start"), QStringLiteral("Choose an option"), 1);
        markers = new CCountingPage(QStringLiteral("Markers"), QStringLiteral("Pick the markers"), 2);
        wizard.AddPage(start);
        wizard.AddPage(markers);
    }
    CRecordingWizard wizard;
    CCountingPage* start = nullptr;
    CCountingPage* markers = nullptr;
};

}  // namespace

TEST(SmartWizard, WindowHasHelpButNoCloseButtonAndTheTitleOfItsName)
{
    TwoPageWizard w;
    const Qt::WindowFlags flags = w.wizard.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    // Qt itself adds the system-menu hint to any window with a title-bar button (here maximise);
    // the close button stays off.
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w.wizard.testOption(QWizard::HaveHelpButton));
    EXPECT_TRUE(w.wizard.testOption(QWizard::NoBackButtonOnStartPage));
    EXPECT_EQ(w.wizard.wizardStyle(), QWizard::ModernStyle);
    EXPECT_EQ(w.wizard.windowTitle(), "Cell Type Wizard");
    EXPECT_EQ(w.wizard.GetStringProperty(CSmartWizard::kWizardTitleKey), "Cell Type Wizard");

    w.wizard.show();
    w.wizard.restart();
    EXPECT_EQ(w.wizard.currentId(), 1);
    EXPECT_TRUE(w.wizard.button(QWizard::HelpButton)->isVisible());
    EXPECT_FALSE(w.wizard.button(QWizard::BackButton)->isVisible());
    w.wizard.next();
    EXPECT_TRUE(w.wizard.button(QWizard::BackButton)->isVisible());
    w.wizard.hide();

    CSmartWizard plain;
    EXPECT_EQ(plain.windowTitle(), "");
}

TEST(SmartWizard, TitlePropertyReachesTheWindowUnlessReportedAsLoaded)
{
    CSmartWizard wizard(QStringLiteral("First"), QString());
    wizard.SetStringProperty(CSmartWizard::kWizardTitleKey, QStringLiteral("Second"),
                             CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(wizard.windowTitle(), "Second");
    wizard.SetStringProperty(CSmartWizard::kWizardTitleKey, QStringLiteral("Third"), CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(wizard.GetStringProperty(CSmartWizard::kWizardTitleKey), "Third");
    EXPECT_EQ(wizard.windowTitle(), "Second");
    wizard.SetStringProperty(CSmartWizard::kWizardTitleKey, QStringLiteral("Fourth"), CPropertyManager::kNotifyEdited);
    EXPECT_EQ(wizard.windowTitle(), "Fourth");
}

TEST(SmartWizard, PagesAreSetInUnderTheirIdsAndFiledInTheContainer)
{
    TwoPageWizard w;
    CSmartObject* container = w.wizard.GetPagesContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetName(), "AllWizardPages");
    EXPECT_EQ(container->GetStringProperty(CDumbObject::kDescriptionKey), "Container for all of the wizard pages.  ");
    EXPECT_EQ(container->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(w.wizard.page(1), w.start);
    EXPECT_EQ(w.wizard.page(2), w.markers);
    EXPECT_EQ(w.start->GetParent(), container);
    EXPECT_EQ(container->GetChildCount(), 2);
    EXPECT_EQ(container->IndexOfChild(w.markers), 1);
    // The layout is built once, when the page joins the container inside the wizard.
    EXPECT_EQ(w.start->layouts, 1);
    EXPECT_EQ(w.markers->layouts, 1);
    EXPECT_DOUBLE_EQ(w.start->font().pointSizeF(), w.wizard.font().pointSizeF() * 1.3);

    // A page deleted through the tree leaves the wizard.
    auto* extra = new CCountingPage(QStringLiteral("Extra"), QString(), 3);
    w.wizard.AddPage(extra);
    ASSERT_EQ(w.wizard.page(3), extra);
    container->DeleteChild(extra, false, false);
    EXPECT_EQ(w.wizard.page(3), nullptr);
    EXPECT_EQ(w.wizard.pageIds(), (QList<int>{1, 2}));

    // A page added to a parent outside any wizard builds nothing.
    CSmartObject other(QStringLiteral("Other"), QString());
    auto* loose = new CCountingPage(QStringLiteral("Loose"), QString(), 7);
    other.AddChild(loose);
    EXPECT_EQ(loose->layouts, 0);

    // A wizard whose children were never made gets its container on the first page.
    CSmartWizard bare(QStringLiteral("Bare"), QString());
    auto* only = new CCountingPage(QStringLiteral("Only"), QString(), 0);
    bare.AddPage(only);
    ASSERT_NE(bare.GetPagesContainer(), nullptr);
    EXPECT_EQ(only->GetParent(), bare.GetPagesContainer());
    EXPECT_EQ(bare.page(0), only);
}

TEST(SmartWizard, EveryButtonAndPageChangeIsLoggedInsideTheBusyBracket)
{
    TwoPageWizard w;
    CTestLogSink log;
    w.wizard.show();
    w.wizard.restart();
    log.Clear();
    w.wizard.pageChanges.clear();

    w.wizard.button(QWizard::NextButton)->click();
    EXPECT_EQ(w.wizard.currentId(), 2);
    w.wizard.button(QWizard::BackButton)->click();
    EXPECT_EQ(w.wizard.currentId(), 1);
    w.wizard.CancelPressed();
    w.wizard.FinishPressed();

    const QStringList expected{"Wizard page changed to: 2", "Wizard Next pressed", "Wizard page changed to: 1",
                               "Wizard Back pressed", "Wizard Cancel pressed", "Wizard Finish pressed"};
    EXPECT_EQ(log.Texts(), expected) << log.Texts().join('\n').toStdString();
    EXPECT_EQ(w.wizard.pageChanges, (std::vector<int>{2, 1}));

    ASSERT_EQ(w.wizard.seen.size(), 4u);
    for (const auto& seen : w.wizard.seen) {
        EXPECT_FALSE(seen.enabled) << seen.hook.toStdString();
        EXPECT_TRUE(seen.waitCursor) << seen.hook.toStdString();
    }
    EXPECT_TRUE(w.wizard.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A step while already disabled leaves the wizard disabled.
    w.wizard.setEnabled(false);
    w.wizard.NextPressed();
    EXPECT_FALSE(w.wizard.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    w.wizard.setEnabled(true);
    w.wizard.hide();
}

TEST(SmartWizard, HelpIsLoggedAndOpensNothing)
{
    TwoPageWizard w;
    CScriptedPromptGuard prompts;
    CTestLogSink log;
    emit w.wizard.helpRequested();
    EXPECT_EQ(log.Texts(), QStringList{"Wizard Help button pressed: Cell Type Wizard"});
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST(SmartWizard, CancelledRunRestoresThePropertiesAcceptedRunKeepsThem)
{
    TwoPageWizard w;
    CScriptedPromptGuard prompts;
    const QString before = w.wizard.GetStringProperty(CDumbObject::kDescriptionKey);

    prompts->Expect(CScriptedPromptService::Answer::Dialog([&w](QDialog*) {
        w.wizard.SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("edited"), CPropertyManager::kSilent);
        return int(QDialog::Rejected);
    }));
    EXPECT_FALSE(w.wizard.RunWizard());
    EXPECT_EQ(w.wizard.prepared, 1);
    EXPECT_EQ(w.wizard.GetStringProperty(CDumbObject::kDescriptionKey), before);
    // The pages are untouched by the restore.
    EXPECT_EQ(w.wizard.page(1), w.start);
    EXPECT_EQ(w.wizard.GetPagesContainer()->GetChildCount(), 2);

    prompts->Expect(CScriptedPromptService::Answer::Dialog([&w](QDialog*) {
        w.wizard.SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("kept"), CPropertyManager::kSilent);
        return int(QDialog::Accepted);
    }));
    EXPECT_TRUE(w.wizard.RunWizard());
    EXPECT_EQ(w.wizard.prepared, 2);
    EXPECT_EQ(w.wizard.GetStringProperty(CDumbObject::kDescriptionKey), "kept");
    EXPECT_EQ(prompts->UnansweredReport(), "");
}

TEST(SmartWizardPage, TitleSubtitleAndNumberComeFromTheConstructor)
{
    CSmartWizardPage page(QStringLiteral("Start"), QStringLiteral("Choose an option"), 3);
    EXPECT_EQ(page.title(), "Start");
    EXPECT_EQ(page.subTitle(), "Choose an option");
    EXPECT_EQ(page.GetIntProperty(CSmartWizardPage::kWizardPageIDKey), 3);
    EXPECT_TRUE(page.GetPropertyItems().isEmpty());

    page.SetStringProperty(CSmartWizardPage::kPageTitleKey, QStringLiteral("Begin"),
                           CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(page.title(), "Begin");
    page.SetStringProperty(CSmartWizardPage::kPageTitleKey, QStringLiteral("Loaded"), CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(page.GetStringProperty(CSmartWizardPage::kPageTitleKey), "Loaded");
    EXPECT_EQ(page.title(), "Begin");
    page.SetStringProperty(CSmartWizardPage::kPageSubTitleKey, QStringLiteral("Pick one"),
                           CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(page.subTitle(), "Pick one");

    CSmartWizardPage blank;
    EXPECT_EQ(blank.GetIntProperty(CSmartWizardPage::kWizardPageIDKey), -1);
    EXPECT_EQ(blank.title(), "");
    EXPECT_EQ(blank.subTitle(), "");
    EXPECT_EQ(blank.GetStringProperty(CSmartWizardPage::kPageTitleKey), "");
}

TEST(SmartWizardPage, PageValuesAreNotCopiedFromAnotherPage)
{
    CSmartWizardPage source(QStringLiteral("Source"), QStringLiteral("From"), 5);
    CSmartWizardPage target(QStringLiteral("Target"), QStringLiteral("To"), 9);
    target.CopyFrom(&source);
    EXPECT_EQ(target.GetIntProperty(CSmartWizardPage::kWizardPageIDKey), 9);
    EXPECT_EQ(target.title(), "Target");
}

TEST(SmartWizard, ClassesAreRegistered)
{
    for (const qint32 id : {CSmartWizard::s_classId, CSmartWizardPage::s_classId}) {
        std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(id));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassID(), id);
        EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(id, CSmartObject::s_classId));
    }
}
