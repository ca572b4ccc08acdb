// The main-window base inside a started test application: closing asks CanClose and keeps the
// geometry, the tool-button size follows its property, and the compliance box tells the mode.

#include "App/TestApplication.h"

#include "SmartSystem/CAppInfo.h"
#include "Platform/FakeSpecialFolders.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/CUtils.h"
#include "support/OwnProcessTest.h"

#include <QtGui/QFileOpenEvent>

namespace {

class CRefusingWindow : public CTestMainWindow
{
public:
    bool CanClose() override { return allowClose; }
    bool allowClose = false;
};

class CRefusingApplication : public CTestApplication
{
public:
    using CTestApplication::CTestApplication;
    void CreateChildren() override
    {
        CSmartApplication::CreateChildren();
        refusing = new CRefusingWindow;
        if (AddChild(refusing))
            SetSmartMainWindow(refusing);
    }
    CRefusingWindow* refusing = nullptr;
};

}  // namespace

ZV_OWN_PROCESS_TEST(SmartMainWindow, CloseAsksCanCloseAndKeepsTheGeometryOnlyWhenItCloses)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT")));
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CRefusingApplication app(arguments);
    QCoreApplication::processEvents();
    ASSERT_NE(app.refusing, nullptr);
    ASSERT_TRUE(app.refusing->isVisible());
    CAppInfo* info = app.GetApplicationInfo();

    EXPECT_FALSE(app.refusing->close());
    EXPECT_TRUE(app.refusing->isVisible());
    EXPECT_FALSE(info->ContainsAppSetting(CSmartMainWindow::kGeometrySetting));

    app.refusing->allowClose = true;
    EXPECT_TRUE(app.refusing->close());
    EXPECT_FALSE(app.refusing->isVisible());
    EXPECT_TRUE(info->ContainsAppSetting(CSmartMainWindow::kGeometrySetting));

    // Tool buttons: stored size, applied through the property change.
    app.refusing->SetUsesBigToolButtons(true);
    EXPECT_EQ(app.refusing->iconSize(), QSize(32, 32));
    app.refusing->SetToolIconSize(false);
    EXPECT_EQ(app.refusing->iconSize(), QSize(16, 16));
    EXPECT_EQ(app.refusing->GetIntProperty(CSmartMainWindow::kToolButtonSizeKey), 16);

    // The compliance box of a research-use-only run.
    app.refusing->OnComplianceMode();
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    EXPECT_EQ(prompts->Prompts().last().title, "Research-use-only mode");
    EXPECT_TRUE(prompts->Prompts().last().text.startsWith("The program is operating in Research-use-only mode.\n\n"));

    // The about box names the full version, the same "version.build" that documents and the system
    // information carry.
    info->SetArg(CAppInfo::kAppName, QStringLiteral("Zorvane"));
    info->SetArg(CAppInfo::kAppVersion, QStringLiteral("2.1"));
    info->SetArg(CAppInfo::kAppBuildVersion, QStringLiteral("2"));
    app.refusing->OnHelpAbout();
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    EXPECT_EQ(prompts->Prompts().last().title, "About Zorvane");
    EXPECT_EQ(prompts->Prompts().last().text, "Zorvane version 2.1.2");

    // A file handed over by the desktop after the start goes to the command-line handling at once.
    QFileOpenEvent open(QStringLiteral("/data/Model.zv"));
    QCoreApplication::sendEvent(&app, &open);
    ASSERT_FALSE(app.processed.isEmpty());
    EXPECT_EQ(app.processed.last(), QStringList{"/data/Model.zv"});
}

// With no window manager to tell the frame, a window closed at the top of the screen comes back
// where it was, not a title bar's height lower with its bottom off the screen.
ZV_OWN_PROCESS_TEST(SmartMainWindow, AWindowComesBackWhereItWasClosed)
{
    CManualClockGuard clock;
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT")));
    CScriptedPromptGuard prompts;
    CTestArguments arguments;
    CRefusingApplication app(arguments);
    QCoreApplication::processEvents();
    ASSERT_NE(app.refusing, nullptr);
    const QRect area = CUtils::GetAvailableScreenGeometry();
    ASSERT_FALSE(area.isEmpty());
    const QRect placed(area.left() + 4, area.top() + 4, area.width() - 8, area.height() - 8);
    app.refusing->setGeometry(placed);
    QCoreApplication::processEvents();
    ASSERT_EQ(app.refusing->geometry(), placed);
    app.refusing->allowClose = true;
    ASSERT_TRUE(app.refusing->close());

    app.refusing->RestoreWindowGeometry();
    EXPECT_EQ(app.refusing->geometry(), placed);
}
