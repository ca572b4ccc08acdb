// The generic help of an object: the window it opens and the page it composes from the object's
// name, description and property rows.

#include "Help/HelpEditor.h"
#include "Help/HelpPageBuilder.h"

#include "App/CSmartPrinter.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CDesktopLinks.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QTextEdit>

namespace {

constexpr qint32 kPagesKey = zv::KeyIdOf("ObjectHelpTestPages");
constexpr qint32 kTitleKey = zv::KeyIdOf("ObjectHelpTestTitle");
constexpr qint32 kScaleKey = zv::KeyIdOf("ObjectHelpTestScale");
constexpr qint32 kStampKey = zv::KeyIdOf("ObjectHelpTestStamp");
constexpr qint32 kHiddenKey = zv::KeyIdOf("ObjectHelpTestHidden");
ZV_REGISTER_PROPERTY_KEY(kPagesKey, "ObjectHelpTestPages", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(kTitleKey, "ObjectHelpTestTitle", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(kScaleKey, "ObjectHelpTestScale", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(kStampKey, "ObjectHelpTestStamp", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(kHiddenKey, "ObjectHelpTestHidden", PropertyType::Text, QString());

using Answer = CScriptedPromptService::Answer;

// What the window of one run showed.
struct HelpRun
{
    bool ran = false;
    QString helpFilePath;
    QString userName;
    int kind = -1;
    QString page;
    QString shown;
    QWidget* parent = nullptr;
    CDumbObject* object = nullptr;
};

class ObjectHelpTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_savedQuickHelp = CDesktopLinks::GetQuickHelpPath();
        quickHelp = m_root.path() + QStringLiteral("/QuickHelp/");
        ASSERT_TRUE(QDir().mkpath(quickHelp));
        CDesktopLinks::SetQuickHelpPath(quickHelp);
    }
    void TearDown() override { CDesktopLinks::SetQuickHelpPath(m_savedQuickHelp); }

    // Runs the object's help, answering its window by recording what it shows.
    HelpRun RunHelp(CDumbObject* object, QWidget* parent)
    {
        HelpRun run;
        prompts->Expect(Answer::Dialog([&run](QDialog* dialog) {
            auto* window = qobject_cast<CHelpEditor*>(dialog);
            if (!window)
                return int(QDialog::Rejected);
            run.ran = true;
            run.helpFilePath = window->GetHelpFilePath();
            run.userName = window->GetStringProperty(CDumbObject::kUserNameKey);
            run.kind = window->GetKind();
            run.page = window->GetGeneratedPage();
            run.shown = window->GetTextView()->toPlainText();
            run.parent = window->parentWidget();
            run.object = window->GetObject();
            return int(QDialog::Rejected);
        }));
        object->EditHelp(parent);
        EXPECT_EQ(prompts->PendingAnswers(), 0);
        return run;
    }

    QTemporaryDir m_root;
    QString m_savedQuickHelp;
    QString quickHelp;
    CScriptedPromptGuard prompts;
};

TEST_F(ObjectHelpTest, ThePrinterLooksForItsWrittenPage)
{
    {
        QFile file(quickHelp + "p_SmartPrinter.htm");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><p>How to print reports</p></body></html>");
    }
    CSmartPrinter printer(QStringLiteral("Printer"), QStringLiteral("The application's printer"));
    QWidget parent;
    const HelpRun run = RunHelp(&printer, &parent);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.helpFilePath, quickHelp + "p_SmartPrinter.htm");
    EXPECT_EQ(run.userName, QStringLiteral("p_SmartPrinter.htm"));
    EXPECT_EQ(run.kind, kPropertyHelpPage);
    EXPECT_EQ(run.object, &printer);
    EXPECT_EQ(run.parent, &parent);
    EXPECT_TRUE(run.shown.contains("How to print reports")) << run.shown.toStdString();
    // The printer has no property rows: its page still has its title and the dialog's buttons.
    EXPECT_TRUE(run.page.startsWith(BuildPropertyHelpPage(QStringLiteral("Printer"), kPropertyHelpPage)
                                    + HtmlDescription(QStringLiteral("The application's printer"))));
    EXPECT_TRUE(run.page.contains("<h3>Actions</h3>"));
}

TEST_F(ObjectHelpTest, WithoutAFileThePageListsThePropertyRowsAndTheActions)
{
    CPropertyRegisterItem* pages = CPropertyManager::FindPropertyDescriptor(kPagesKey);
    CPropertyRegisterItem* title = CPropertyManager::FindPropertyDescriptor(kTitleKey);
    CPropertyRegisterItem* scale = CPropertyManager::FindPropertyDescriptor(kScaleKey);
    CPropertyRegisterItem* stamp = CPropertyManager::FindPropertyDescriptor(kStampKey);
    ASSERT_TRUE(pages && title && scale && stamp);
    pages->alias = QStringLiteral("Pages Shown");
    pages->prompt = QStringLiteral("Number of pages");
    pages->SetValidator(new CIntValidator(1, 10));
    title->prompt = QStringLiteral("Title of the report");  // no alias: the key name is the caption
    scale->alias = QStringLiteral("Scale");
    scale->prompt = QStringLiteral("Key prompt, not shown");
    stamp->alias = QStringLiteral("Stamp");
    stamp->prompt = QStringLiteral("Set by the program");
    stamp->systemMark = true;

    treetest::CTestRoot tree;
    CSmartObject* report = treetest::NewNode(QStringLiteral("Report"));
    tree.AddChild(report);
    report->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Tube Report"), CPropertyManager::kSilent);
    report->SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("Prints the tube."), CPropertyManager::kSilent);
    report->ClearProperties();
    report->AddNamedProperty(QStringLiteral("Layout"), QColor(), QColor(0xa0, 0xa0, 0xa4));
    report->AddProperty(kPagesKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    report->AddProperty(kTitleKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    // The row's own caption, prompt and range win over the key's.
    CEditPropertyItem* scaleRow = report->AddProperty(kScaleKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    scaleRow->name = QStringLiteral("Plot Scale");
    scaleRow->prompt = QStringLiteral("Scale of the plot");
    scaleRow->SetValidator(new CIntValidator(2, 8));
    report->AddProperty(kStampKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    report->AddProperty(kHiddenKey, CEditPropertyItem::Hidden, CEditPropertyItem::PropertyRow);

    // Without a parent the help belongs to the main window the application names.
    QWidget mainWindow;
    tree.answers.insert(treetest::kApplicationRequestBase + 6, qulonglong(reinterpret_cast<quintptr>(&mainWindow)));
    const HelpRun run = RunHelp(report, nullptr);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.parent, &mainWindow);
    EXPECT_EQ(run.helpFilePath, quickHelp + "p_SmartObject.htm");

    const QString expected =
        BuildPropertyHelpPage(QStringLiteral("Tube Report"), kPropertyHelpPage)
        + HtmlDescription(QStringLiteral("Prints the tube.")) + QStringLiteral("<h3>Layout</h3>")
        + QStringLiteral("<p><b>Pages Shown</b><br>Number of pages (1 to 10)</p>")
        + QStringLiteral("<p><b>ObjectHelpTestTitle (Read only)</b><br>Title of the report</p>")
        + QStringLiteral("<p><b>Plot Scale</b><br>Scale of the plot (2 to 8)</p>")
        + QStringLiteral("<p><b>Stamp (Read only)</b><br>Set by the program</p>")
        + QStringLiteral("<h3>Actions</h3>")
        + QStringLiteral("<p><b>OK</b><br>Click this button to accept the changes and close the dialog box.</p>")
        + QStringLiteral("<p><b>Cancel</b><br>Click this button to discard any changes and close the dialog box.</p>")
        + QStringLiteral("<p><b>Reset</b><br>Click this button to reset the object's properties to default values.</p>")
        + QStringLiteral("<p><font color=#8080c0>QuickHelp File: p_SmartObject.htm</font></p></body></html>");
    EXPECT_EQ(run.page, expected);
    EXPECT_TRUE(run.shown.contains("Properties for Tube Report")) << run.shown.toStdString();

    stamp->systemMark = false;
}

}  // namespace
