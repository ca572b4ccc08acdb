// The report's page editor: its default page at two resolutions, its palette, the editor built
// once, emptied by NewReport, the page services and the cell-type request it answers.

#include "Graphics/Canvas/CAllCanvasTemplates.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "SmartSystem/CCommonInterface.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/Reports/ReportDefaultPage.h"
#include "StateModel/Reports/ReportFixture.h"
#include "StateModel/Reports/ReportPalette.h"
#include "support/CTestLogSink.h"
#include "support/ScriptedPrompts.h"
#include "WidgetComponents/CTabWidget.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLayout>
#include <QtWidgets/QToolButton>

namespace {

using reporttest::ReportFixture;

CZV_CellType* RequestCellType(CZV_Report* report, const QString& name)
{
    CDataTransfer packet;
    if (!name.isEmpty())
        packet.SetArg(QStringLiteral("CellType Name"), name);
    if (!report->ProcessRequest(nullptr, CZV_Report::kCellTypeRequest, &packet))
        return nullptr;
    const QVariant* address = packet.GetArg(QStringLiteral("CellType Address"));
    return address ? ::FindLiveObject<CZV_CellType>(*address) : nullptr;
}

}  // namespace

TEST(ReportDefaultPage, RowsAndFooterFollowTheResolution)
{
    struct Case
    {
        double dpi, titleRow, smallRow, labelWidth, footerTop;
    };
    for (const Case& c : {Case{96, 39, 24, 306, 993.6}, Case{120, 48, 31, 382.5, 1241}}) {
        const zv::report::PageFrame frame = zv::report::FrameOf(nullptr, c.dpi, c.dpi);
        const zv::report::HeaderRows rows = zv::report::RowsOf(frame, c.dpi);
        EXPECT_EQ(rows.titleRow, c.titleRow) << c.dpi;
        EXPECT_EQ(rows.smallRow, c.smallRow) << c.dpi;
        EXPECT_DOUBLE_EQ(rows.labelWidth, c.labelWidth) << c.dpi;
        EXPECT_NEAR(frame.height - frame.bottomMargin - rows.smallRow + frame.top, c.footerTop, 1e-9) << c.dpi;
    }
}

TEST(ReportDefaultPage, ObjectsArePlacedOnEveryPageWithTheirTexts)
{
    reporttest::ReportFixture f;
    for (const double dpi : {96.0, 120.0}) {
        auto* made = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        CCanvasWidget& canvas = *made;
        f.model.tree.root->AddChild(made);
        canvas.SetBoolProperty(CCanvasWidget::kGridSnapOnKey, false, CPropertyManager::kSilent);
        canvas.resize(int(9 * dpi), int(12 * dpi));
        zv::report::BuildDefaultPage(&canvas, dpi, dpi);
        const auto rect = [&](const char* name) {
            CDragWidget* object = canvas.FindDragWidgetByName(QString::fromLatin1(name));
            EXPECT_NE(object, nullptr) << name;
            return object ? object->GetDisplayedRect() : QRectF();
        };
        const double R = std::ceil(dpi * 18 / 72 * 1.6);
        const double S = std::ceil(dpi * 10 / 72 * 1.8);
        EXPECT_NEAR(rect("TitleLabel").height(), R, 0.01);
        EXPECT_NEAR(rect("TitleLabel").width(), 8.5 * dpi, 0.01);
        EXPECT_NEAR(rect("Drag Bitmap").width(), 0.8 * R, 0.01);
        EXPECT_NEAR(rect("TitleLine").height(), 0.05 * dpi, 0.01);
        EXPECT_NEAR(rect("TitleLine").top(), std::max(rect("Drag Bitmap").bottom(), rect("TitleLabel").bottom()), 0.01);
        EXPECT_NEAR(rect("FileLabel").top(), rect("TitleLine").bottom(), 0.01);
        EXPECT_NEAR(rect("MethodLabel").top(), 11 * dpi - 0.5 * dpi - S + 0.1 * dpi, 0.01);
        EXPECT_NEAR(rect("TemplateLabel").right(), 8.5 * dpi + 0.1 * dpi, 0.01) << "ends at the page's right edge";
        EXPECT_NEAR(rect("DateLabel").width(), 8.5 * dpi * 3 / 8, 0.01);
        for (const char* name : {"Drag Bitmap", "LogoTextLabel", "TitleLabel", "DateLabel", "TitleLine", "FileLabel",
                                 "MethodLabel", "TemplateLabel"}) {
            CDragWidget* object = canvas.FindDragWidgetByName(QString::fromLatin1(name));
            EXPECT_EQ(object ? object->GetIntProperty(CDragWidget::kPageNumberKey) : -2, 0) << name;
        }
        f.model.tree.root->DeleteChild(made, false, false);
    }
}

TEST(ReportEditor, IsBuiltOnceWithTheDefaultPageAndItsNames)
{
    ReportFixture f;
    ASSERT_NE(f.report, nullptr);
    EXPECT_EQ(CZV_Report::FindReportEditor(f.report), nullptr) << "no editor before it is needed";
    CCanvasWidget* canvas = f.Canvas();
    ASSERT_NE(canvas, nullptr);
    f.report->BuildReportPage();
    int editors = 0;
    for (CDumbObject* child : f.report->GetChildren())
        editors += child->GetName() == QStringLiteral("Report Editor");
    EXPECT_EQ(editors, 1);
    EXPECT_TRUE(canvas->IsMultiPage());
    EXPECT_TRUE(canvas->GetBoolProperty(CCanvasWidget::kAllowReorderPagesKey));
    EXPECT_EQ(canvas->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Report"));
    ASSERT_NE(canvas->GetBackgroundDrawing(), nullptr);
    EXPECT_EQ(canvas->GetBackgroundDrawing()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Report Page"));

    const struct
    {
        const char* name;
        QString text;
        quint32 colour;
    } labels[] = {
        {"LogoTextLabel", QStringLiteral("Branvik"), 0xFF303031},
        {"TitleLabel", QStringLiteral("Zorvane Report"), 0xFF000286},
        {"DateLabel", QStringLiteral("[AnalysisDate]"), 0xFF000286},
        {"FileLabel", QStringLiteral("File: [FileName]"), 0xFF000286},
        {"MethodLabel", QStringLiteral("[ProjectName]"), 0xFF808080},
        {"TemplateLabel", QStringLiteral("[Application_Template Model] ([General Analysis_Version Stamp])"), 0xFF808080},
    };
    f.model.tree.info.SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
    f.Run("NewReport");
    for (const auto& label : labels) {
        CDragWidget* object = canvas->FindDragWidgetByName(QString::fromLatin1(label.name));
        ASSERT_NE(object, nullptr) << label.name;
        EXPECT_EQ(object->GetStringProperty(CDragLabel::kLabelTextKey), label.text) << label.name;
        EXPECT_EQ(quint32(object->GetIntProperty(CDragLabel::kLabelColorKey)), label.colour) << label.name;
        EXPECT_EQ(object->GetIntProperty(CDragWidget::kPageNumberKey), 0) << label.name;
    }
}

TEST(ReportEditor, TheModelsStartUpBuildsItOnTheMainWindowsReportPage)
{
    ReportFixture f;
    ASSERT_NE(f.report, nullptr);
    // The main window as the model's tab build sees it.
    QWidget window;
    auto* tabs = new CTabWidget(&window, QStringLiteral("CTTabWidget"), QString());
    tabs->setObjectName(QStringLiteral("CTTabWidget"));
    tabs->SetBoolProperty(CTabWidget::kColorPanesKey, false, CPropertyManager::kSilent);
    auto* start = new QWidget(&window);
    start->setObjectName(QStringLiteral("StartPage"));
    auto* reportPage = new QWidget(&window);
    reportPage->setObjectName(QStringLiteral("ReportPage"));
    f.model.tree.root->answers.insert(modeltest::kApplicationBase + 6, modeltest::AddressOf(&window));
    f.model.AddCellType(QStringLiteral("Lymphocytes"), 0);

    f.model.document->OnNotify(f.model.tree.root.get(), APP_HAS_STARTED, -2, nullptr);
    EXPECT_EQ(f.report->parentWidget(), reportPage);
    EXPECT_TRUE(f.report->IsEditorBuilt()) << "the Report tab is not empty before a report command";
    CCanvasWidget* canvas = CZV_Report::FindReportEditor(f.report);
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->FindDragWidgetByName(QStringLiteral("TitleLabel")), nullptr) << "the default page";
    const auto creationModes = [canvas] {
        int count = 0;
        for (CCanvasActionMode* mode : canvas->GetActionModes())
            count += dynamic_cast<CCanvasCreationMode*>(mode) != nullptr;
        return count;
    };
    EXPECT_EQ(creationModes(), zv::report::kPaletteEntries) << "the palette";

    // Later tab builds keep the one editor.
    f.model.document->UpdateCellTypeTabs(true);
    f.model.AddCellType(QStringLiteral("Blasts"), 0);
    int editors = 0;
    for (CDumbObject* child : f.report->GetChildren())
        editors += child->GetName().startsWith(QStringLiteral("Report Editor"));
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(creationModes(), zv::report::kPaletteEntries);
    ASSERT_NE(reportPage->layout(), nullptr);
    EXPECT_EQ(reportPage->layout()->count(), 1);
}

TEST(ReportEditor, NewReportLeavesOnePageOfDefaultObjects)
{
    ReportFixture f;
    CCanvasWidget* canvas = f.Canvas();
    ASSERT_NE(canvas, nullptr);
    const int defaults = int(canvas->GetDragWidgetsOfClass(QStringLiteral("CDragWidget")).size());
    f.report->AddReportPage(QStringLiteral("Blasts"), false);
    auto* extra = new CDragLabel(QStringLiteral("Text"), QStringLiteral("Extra"), QString());
    canvas->AddDragWidget(extra, true);
    ASSERT_EQ(canvas->GetPageCount(), 3);
    f.Run("NewReport");
    EXPECT_EQ(canvas->GetPageCount(), 2) << "the master page and one page";
    EXPECT_EQ(canvas->FindDragWidgetByName(QStringLiteral("Extra")), nullptr);
    EXPECT_EQ(int(canvas->GetDragWidgetsOfClass(QStringLiteral("CDragWidget")).size()), defaults)
        << "the default objects once, not twice";
}

TEST(ReportEditor, PageServicesFindShowAndClearPagesByName)
{
    ReportFixture f;
    CCanvasWidget* canvas = f.Canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(f.report->AddReportPage(QStringLiteral("Blasts"), true), 2);
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey), 2);
    EXPECT_NE(f.report->FindReportPage(QStringLiteral("Blasts")), nullptr);
    EXPECT_EQ(f.report->FindReportPage(QStringLiteral("Nothing")), nullptr);

    auto* own = new CDragLabel(QStringLiteral("Text"), QStringLiteral("Own"), QString());
    canvas->AddDragWidget(own, true);
    auto* kept = new CDragLabel(QStringLiteral("Text"), QStringLiteral("Kept"), QString());
    canvas->AddDragWidget(kept, true);
    kept->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
    f.report->ShowReportPage(QStringLiteral("Nothing"));
    EXPECT_EQ(canvas->GetIntProperty(CCanvasWidget::kCurrentPageKey), 2) << "an unknown page keeps the current one";
    f.report->ClearReportPage(QStringLiteral("Blasts"));
    EXPECT_EQ(canvas->FindDragWidgetByName(QStringLiteral("Own")), nullptr);
    EXPECT_NE(canvas->FindDragWidgetByName(QStringLiteral("Kept")), nullptr);
    EXPECT_NE(canvas->FindDragWidgetByName(QStringLiteral("TitleLabel")), nullptr) << "objects on every page stay";
}

TEST(ReportPalette, SixteenModesInOrderAdvancedOnesHiddenUntilEnabled)
{
    ReportFixture f;
    CCanvasWidget* canvas = f.Canvas();
    ASSERT_NE(canvas, nullptr);
    QList<CCanvasCreationMode*> modes;
    for (CCanvasActionMode* mode : canvas->GetActionModes()) {
        if (auto* creation = dynamic_cast<CCanvasCreationMode*>(mode))
            modes << creation;
    }
    ASSERT_EQ(modes.size(), zv::report::kPaletteEntries);
    for (int i = 0; i < zv::report::kPaletteEntries; ++i) {
        const zv::report::PaletteEntry& entry = zv::report::kPalette[i];
        EXPECT_EQ(modes[i]->objectName().isEmpty() ? modes[i]->text() : modes[i]->objectName(),
                  QString::fromLatin1(entry.modeName));
        EXPECT_EQ(modes[i]->toolTip(), QString::fromLatin1(entry.toolTip)) << entry.modeName;
        CDragWidget* prototype = modes[i]->GetPrototype();
        ASSERT_NE(prototype, nullptr) << entry.modeName;
        EXPECT_EQ(modes[i]->statusTip(), QString::fromLatin1(entry.statusTip));
        EXPECT_EQ(prototype->GetName(), QString::fromLatin1(entry.templateName));
    }
    const auto visible = [&](int i) {
        QToolButton* button = canvas->FindModeButton(modes[i]);
        return button && !button->isHidden();
    };
    for (int i = 13; i < 16; ++i) {
        EXPECT_FALSE(modes[i]->isEnabled()) << i;
        EXPECT_FALSE(visible(i)) << i;
    }
    EXPECT_TRUE(visible(0));
    f.report->SetAdvancedModesEnabled(true);
    EXPECT_TRUE(modes[13]->isEnabled()) << "Halvex graphs work";
    EXPECT_TRUE(modes[14]->isEnabled()) << "the design box works";
    EXPECT_TRUE(modes[15]->isEnabled()) << "the Ostrel' map works";
    for (int i = 13; i < 16; ++i)
        EXPECT_TRUE(visible(i)) << i;
}

TEST(ReportRequest, AnswersByNameElseByTheChooser)
{
    ReportFixture f;
    CZV_CellType* first = f.model.AddCellType(QStringLiteral("Lymphocytes"), 0);
    ASSERT_NE(f.report->GetModel(), nullptr) << "the report attaches to its model";
    zvtest::ScriptedPrompts prompts;
    EXPECT_EQ(RequestCellType(f.report, QString()), first) << "one cell type: no menu";
    EXPECT_TRUE(prompts.service->Prompts().isEmpty());

    CZV_CellType* second = f.model.AddCellType(QStringLiteral("Blasts"), 0);
    second->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Blast cells"), CPropertyManager::kSilent);
    EXPECT_EQ(RequestCellType(f.report, QStringLiteral("Blasts")), second) << "by name, without a menu";
    EXPECT_TRUE(prompts.service->Prompts().isEmpty());

    EXPECT_EQ(RequestCellType(f.report, QStringLiteral("Gone")), first) << "a dismissed menu gives the first";
    ASSERT_EQ(prompts.service->Prompts().size(), 1);
    EXPECT_EQ(prompts.service->Prompts().first().kind, CScriptedPromptService::Kind::Menu);

    CTestLogSink log;
    prompts.service->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("Blast cells")));
    EXPECT_EQ(RequestCellType(f.report, QString()), second);
    bool logged = false;
    for (const QString& line : log.Texts())
        logged = logged || (line.contains(QStringLiteral("Choose Cell Type")) && line.contains(QStringLiteral("Blast cells")));
    EXPECT_TRUE(logged);
}
