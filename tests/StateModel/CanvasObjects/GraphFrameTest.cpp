// The graph frames on a canvas page: how they bind to a cell type in each place a frame can be,
// what they put on their graph's plots canvas, their titles, copies, default sizes and
// preferences, processing, and the empty three-parameter frame.  The hosted graph is a plain
// graph widget, a registered class that exists in every build.

#include "Configuration/CConfiguration.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/DragObjects/CCanvasDragToDialogMode.h"
#include "Graphics/DragObjects/CSaveImageFlagMode.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/PlotsTestTree.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CanvasObjects/ZV_Drag1PGraph.h"
#include "StateModel/CanvasObjects/ZV_Drag2PGraph.h"
#include "StateModel/CanvasObjects/ZV_Drag3PGraph.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QToolButton>

#include <memory>

namespace {

using Frame = CZV_DragGraphFrame;

enum class FramePlace { CellTypePage, ReportPage, Palette, ExportCopy };
enum class Binding { Empty, Known, Unknown };

// The owner of a canvas page: a cell type's page answers with its cell type, a report looks the
// name up and, for an empty or unknown name, answers with the cell type the user chose.
class CPageOwner : public CSmartObject
{
public:
    CPageOwner() : CSmartObject(QStringLiteral("Page Owner"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (!packet || id != Frame::kCellTypeRequest)
            return CSmartObject::ProcessRequest(sender, id, packet);
        ++requests;
        CZV_CellType* answer = pageCellType;
        if (report) {
            const QVariant* name = packet->GetArg(QStringLiteral("CellType Name"));
            answer = name ? document->FindCellTypeByName(name->toString(), false) : nullptr;
            if (!answer)
                answer = chosen;
        }
        packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(answer)));
        return true;
    }
    bool report = false;
    CZV_CellTypeMap* document = nullptr;
    CZV_CellType* pageCellType = nullptr;
    CZV_CellType* chosen = nullptr;
    int requests = 0;
};

struct FrameFixture
{
    analysistest::AnalysisFixture model;
    CZV_CellType* lymphocytes = nullptr;
    CZV_CellType* blasts = nullptr;
    CPageOwner* owner = nullptr;
    plotstest::CTestPlotsWidget* page = nullptr;

    explicit FrameFixture(bool report = false)
    {
        lymphocytes = model.AddCellType(QStringLiteral("Lymphocytes"), 0);
        blasts = model.AddCellType(QStringLiteral("Blasts"), 0);
        owner = new CPageOwner;
        owner->report = report;
        owner->document = model.document;
        owner->pageCellType = blasts;
        owner->chosen = lymphocytes;
        model.tree.root->AddChild(owner);
        page = new plotstest::CTestPlotsWidget;
        owner->AddChild(page);
        page->resize(800, 600);
    }

    template <class T>
    T* Add(const QString& attached, bool exportCopy = false)
    {
        auto* frame = new T(QStringLiteral("FL1"), QString());
        frame->SetGraphClassName(QStringLiteral("CGraphWidget"));
        frame->SetStringProperty(Frame::kAttachedCellTypeNameKey, attached, CPropertyManager::kSilent);
        if (exportCopy)
            frame->SetAttached(CDumbObject::kDetached);
        page->AddDragWidget(frame, false);
        return frame;
    }
};

// The tools a frame put on its graph's plots canvas.
QList<CCanvasActionMode*> Tools(CGraphWidget* graph)
{
    return graph && graph->GetPlotsWidget() ? graph->GetPlotsWidget()->GetActionModes() : QList<CCanvasActionMode*>();
}

}  // namespace

TEST(GraphFrame, BindsToItsCellTypeWhereverItLives)
{
    struct Case
    {
        FramePlace place;
        Binding binding;
        const char* expected;  // the cell type's name, or null for none
    };
    const Case cases[] = {
        {FramePlace::CellTypePage, Binding::Empty, "Blasts"},  {FramePlace::CellTypePage, Binding::Known, "Blasts"},
        {FramePlace::CellTypePage, Binding::Unknown, "Blasts"}, {FramePlace::ReportPage, Binding::Empty, "Lymphocytes"},
        {FramePlace::ReportPage, Binding::Known, "Blasts"},     {FramePlace::ReportPage, Binding::Unknown, "Lymphocytes"},
        {FramePlace::Palette, Binding::Empty, nullptr},         {FramePlace::Palette, Binding::Known, nullptr},
        {FramePlace::ExportCopy, Binding::Known, nullptr},      {FramePlace::ExportCopy, Binding::Unknown, nullptr},
    };
    for (const Case& c : cases) {
        const QString name = c.binding == Binding::Empty ? QString()
                             : c.binding == Binding::Known ? QStringLiteral("Blasts")
                                                           : QStringLiteral("Gone");
        const std::string label = std::to_string(int(c.place)) + "/" + std::to_string(int(c.binding));
        FrameFixture f(c.place == FramePlace::ReportPage);
        CZV_Drag1PGraph* frame = nullptr;
        if (c.place == FramePlace::Palette) {
            // A palette keeps its prototypes outside any page's list of objects.
            frame = new CZV_Drag1PGraph(QStringLiteral("Graph1P"), QString());
            frame->SetGraphClassName(QStringLiteral("CGraphWidget"));
            frame->SetStringProperty(Frame::kAttachedCellTypeNameKey, name, CPropertyManager::kSilent);
            f.owner->AddChild(frame);
        } else {
            frame = f.Add<CZV_Drag1PGraph>(name, c.place == FramePlace::ExportCopy);
        }
        CGraphWidget* graph = frame->GetHostedGraphWidget();
        if (!c.expected) {
            EXPECT_EQ(frame->GetCellType(), nullptr) << label;
            EXPECT_EQ(frame->GetHostedGraph(), nullptr) << label;
            EXPECT_EQ(frame->GetChild(QStringLiteral("Graph1P")), nullptr) << label;
            EXPECT_EQ(frame->GetStringProperty(Frame::kAttachedCellTypeNameKey), name) << label;
            EXPECT_TRUE(frame->GetStringProperty(CDragContainer::kLeftTitleKey).isEmpty()) << label;
            EXPECT_EQ(f.owner->requests, 0) << label;
            continue;
        }
        const QString expected = QString::fromLatin1(c.expected);
        ASSERT_NE(frame->GetCellType(), nullptr) << label;
        EXPECT_EQ(frame->GetCellType()->GetName(), expected) << label;
        EXPECT_EQ(frame->GetStringProperty(Frame::kAttachedCellTypeNameKey), expected) << label;
        EXPECT_EQ(frame->GetStringProperty(CDragContainer::kLeftTitleKey),
                  QStringLiteral("[%1_Cell Type Name]").arg(expected))
            << label;
        ASSERT_NE(graph, nullptr) << label;
        EXPECT_EQ(frame->GetChild(QStringLiteral("Graph1P")), dynamic_cast<CDumbObject*>(graph)) << label;
        EXPECT_EQ(graph->parentWidget(), frame) << label;
        ASSERT_NE(frame->GetViewInDialogMode(), nullptr) << label;
        EXPECT_TRUE(Tools(graph).contains(frame->GetSaveImageFlagMode())) << label;
        EXPECT_TRUE(Tools(graph).contains(frame->GetViewInDialogMode())) << label;
        EXPECT_EQ(frame->GetViewInDialogMode()->statusTip(),
                  QStringLiteral("Press to view a copy of this graph in a dialog"));
        EXPECT_EQ(frame->GetViewInDialogMode()->toolTip(), QStringLiteral("View in Dialog"));
        EXPECT_TRUE(f.model.document->HasNotify(frame, Frame::kModelNotification)) << label;
    }
}

TEST(GraphFrame, AnAnsweredRequestFromBelowIsTheFramesAndOthersPassUp)
{
    FrameFixture f;
    CZV_Drag1PGraph* frame = f.Add<CZV_Drag1PGraph>(QString());
    f.owner->requests = 0;
    CDataTransfer packet;
    ASSERT_TRUE(frame->GetHostedGraphWidget()->SendRequest(Frame::kCellTypeRequest, &packet));
    EXPECT_EQ(::FindLiveObject<CZV_CellType>(*packet.GetArg(QStringLiteral("CellType Address"))), f.blasts);
    EXPECT_EQ(f.owner->requests, 0);

    // Another request goes on to the owners unchanged.
    f.model.tree.root->answers.insert(4242, QStringLiteral("from the root"));
    CDataTransfer other;
    ASSERT_TRUE(frame->SendRequest(4242, &other));
    EXPECT_EQ(other.GetArg(CDataTransfer::ReturnName())->toString(), QStringLiteral("from the root"));
}

TEST(GraphFrame, ATypedTitleSurvivesAndACopyRefreshesOnlyTheKeyword)
{
    FrameFixture f;
    auto* typed = new CZV_Drag1PGraph(QStringLiteral("FL1"), QString());
    typed->SetGraphClassName(QStringLiteral("CGraphWidget"));
    typed->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("My own"), CPropertyManager::kSilent);
    f.page->AddDragWidget(typed, false);
    EXPECT_EQ(typed->GetStringProperty(CDragContainer::kLeftTitleKey), QStringLiteral("My own"));

    CZV_Drag1PGraph* frame = f.Add<CZV_Drag1PGraph>(QString());
    frame->SetCellType(f.lymphocytes);
    struct Case
    {
        const char* before;
        const char* after;
    };
    const Case cases[] = {{"[Blasts_Cell Type Name]", "[Lymphocytes_Cell Type Name]"},
                          {"[Blasts_Cell Type Name] gated", "[Blasts_Cell Type Name] gated"},
                          {"Plain", "Plain"}};
    for (const Case& c : cases) {
        frame->SetStringProperty(CDragContainer::kLeftTitleKey, QString::fromLatin1(c.before), CPropertyManager::kSilent);
        frame->OnCopied(typed);
        EXPECT_EQ(frame->GetStringProperty(CDragContainer::kLeftTitleKey), QString::fromLatin1(c.after)) << c.before;
        EXPECT_EQ(frame->GetStringProperty(Frame::kAttachedCellTypeNameKey), QStringLiteral("Lymphocytes"));
    }
    // A passive export copy as the source changes nothing.
    frame->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("[Blasts_Cell Type Name]"),
                             CPropertyManager::kSilent);
    typed->SetAttached(CDumbObject::kDetached);
    frame->OnCopied(typed);
    EXPECT_EQ(frame->GetStringProperty(CDragContainer::kLeftTitleKey), QStringLiteral("[Blasts_Cell Type Name]"));
    typed->SetAttached(CDumbObject::kAttached);
}

TEST(GraphFrame, DefaultSizesAndTheirPreferencesDifferByKind)
{
    FrameFixture f;
    CZV_Drag1PGraph* one = f.Add<CZV_Drag1PGraph>(QString());
    CZV_Drag2PGraph* two = f.Add<CZV_Drag2PGraph>(QString());
    EXPECT_EQ(one->GetDoubleProperty(CDragWidget::kXDefaultSizeInInchesKey), 4.0);
    EXPECT_EQ(one->GetDoubleProperty(CDragWidget::kYDefaultSizeInInchesKey), 4.0);
    EXPECT_EQ(two->GetDoubleProperty(CDragWidget::kXDefaultSizeInInchesKey), 3.0);
    EXPECT_EQ(two->GetDoubleProperty(CDragWidget::kYDefaultSizeInInchesKey), 3.0);
    EXPECT_TRUE(one->GetStringProperty(CDragContainer::kCenterTitleKey).isEmpty());

    CConfigurationSection* graphics = f.model.tree.configuration->GetSection(QStringLiteral("Graphics"));
    ASSERT_NE(graphics, nullptr);
    for (const char* name : {"1P Histograms", "2P Plots"}) {
        CConfigurationSection* section = graphics->GetSubsection(QString::fromLatin1(name));
        ASSERT_NE(section, nullptr) << name;
        EXPECT_NE(section->FindItem(CDragWidget::kXDefaultSizeInInchesKey), nullptr) << name;
        EXPECT_NE(section->FindItem(CDragWidget::kYDefaultSizeInInchesKey), nullptr) << name;
    }
}

TEST(GraphFrame, ProcessingRunsTheGraphsPasses)
{
    FrameFixture f;
    CZV_Drag2PGraph* two = f.Add<CZV_Drag2PGraph>(QString());
    CGraphWidget* graph = two->GetHostedGraphWidget();
    ASSERT_NE(graph, nullptr);
    plotstest::Journal journal;
    auto* plot = new plotstest::CJournalPlot(QStringLiteral("Dots"), &journal);
    graph->GetAllPlots()->AddChild(plot);
    two->ProcessObject(nullptr);
    const plotstest::Journal passes{"Dots.PrepareData", "Dots.AccumulateEvents", "Dots.FinishData"};
    EXPECT_EQ(journal, passes);

    // A frame whose graph class is not available stays empty, and says why in the log.
    CTestLogSink log;
    auto* empty = new CZV_Drag2PGraph(QStringLiteral("FL2"), QString());
    empty->SetGraphClassName(QStringLiteral("CZV_NoSuchGraph"));
    f.page->AddDragWidget(empty, false);
    EXPECT_EQ(empty->GetHostedGraph(), nullptr);
    EXPECT_EQ(log.Texts().filter(QStringLiteral("FL2 shows no graph: the graph class CZV_NoSuchGraph is not available."))
                  .size(),
              1)
        << log.Texts().join(QLatin1Char('\n')).toStdString();
    empty->ProcessObject(nullptr);
    EXPECT_EQ(empty->GetChild(QStringLiteral("Graph2P")), nullptr);
}

TEST(GraphFrame, TheThreeParameterFrameIsAnEmptyContainer)
{
    FrameFixture f;
    CIdentificationSystem* made = CIdentificationSystem::CreateObject(CZV_Drag3PGraph::s_classId);
    auto* frame = dynamic_cast<CZV_Drag3PGraph*>(made);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetPropertyItems().isEmpty());
    f.page->AddDragWidget(frame, false);
    EXPECT_EQ(frame->GetChildCount(), 0);
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(CZV_Drag3PGraph::s_classId, CDragContainer::s_classId));
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(CZV_Drag1PGraph::s_classId, CDragContainer::s_classId));
}

TEST(GraphFrame, ASavedPageReadsBackWithOneGraphPerFrame)
{
    QByteArray bytes;
    {
        FrameFixture source;
        source.Add<CZV_Drag1PGraph>(QStringLiteral("Blasts"));
        source.Add<CZV_Drag2PGraph>(QStringLiteral("Blasts"));
        bytes = archivetest::SaveBytes(source.page);
    }
    FrameFixture f;
    ASSERT_EQ(archivetest::LoadBytes(f.page, bytes), 0);
    for (const auto& [className, childName] : {std::pair{"CZV_Drag1PGraph", "Graph1P"}, std::pair{"CZV_Drag2PGraph", "Graph2P"}}) {
        const QList<CDragWidget*> frames = f.page->GetDragWidgetsOfClass(QString::fromLatin1(className));
        ASSERT_EQ(frames.size(), 1) << className;
        auto* frame = dynamic_cast<Frame*>(frames[0]);
        ASSERT_NE(frame, nullptr);
        int graphs = 0;
        for (CDumbObject* child : frame->GetChildren())
            graphs += dynamic_cast<CGraphWidget*>(child) != nullptr;
        EXPECT_EQ(graphs, 1) << className;
        EXPECT_EQ(dynamic_cast<CDumbObject*>(frame->GetHostedGraph()), frame->GetChild(QString::fromLatin1(childName)))
            << className;
        EXPECT_EQ(frame->GetCellType(), f.blasts) << className;
    }
}
