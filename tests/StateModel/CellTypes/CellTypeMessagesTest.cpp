// The cell type's answers to the page's messages and requests, its action buttons and its
// registry of classification animations.

#include "Utilities/ScriptQuoting.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "WidgetComponents/CTabWidget.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using CT = CZV_CellType;
using EP = CZV_CellTypeParameter;

constexpr qint64 kCanvasBase = zv::CommandBaseOf(zv::ClassIdOf("CCanvasWidget"));
constexpr qint64 kPointBase = zv::CommandBaseOf(zv::ClassIdOf("CZV_DragDefinitionPoint"));
constexpr qint64 kMarkerBase = zv::CommandBaseOf(zv::ClassIdOf("CMarkerWidget"));
constexpr qint64 kNodeBase = zv::CommandBaseOf(zv::ClassIdOf("CFDNode"));
constexpr qint64 kMainWindowRequest = modeltest::kApplicationBase + 6;

// Counts one notification of the cell type, with its codes.
class CListener : public CCommonInterface
{
public:
    CListener(CT* cellType, qint64 id) : m_id(id) { CIRegisterNotify(cellType, id); }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == m_id) {
            codes.push_back(code);
            return true;
        }
        return CCommonInterface::OnNotify(sender, id, code, packet);
    }
    std::vector<qint32> codes;

private:
    qint64 m_id;
};

// A model with two cell types, three profiles on the second, and a main window whose cell-type
// tabs hold three plain pages.
struct MessageFixture
{
    analysistest::AnalysisFixture model{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")}};
    QWidget window;
    CTabWidget* tabs = new CTabWidget(&window, QStringLiteral("CTTabWidget"), QString());
    CT* cellType = nullptr;
    QList<EP*> profiles;

    MessageFixture()
    {
        model.tree.root->answers.insert(kMainWindowRequest, modeltest::AddressOf(&window));
        tabs->setObjectName(QStringLiteral("CTTabWidget"));
        model.AddCellType(QStringLiteral("Lymphocytes"), 0);
        cellType = model.AddCellType(QStringLiteral("CellType2"), 0);
        // The tabs hold "Other Events", Lymphocytes and CellType2; the first is in front.
        tabs->setCurrentIndex(0);
        for (const char* name : {"FL1", "FL2", "FL3"})
            profiles.append(analysistest::AnalysisFixture::AddProfile(cellType, QString::fromLatin1(name), 4,
                                                                      {{20, 0}, {60, 50}, {80, 100}}));
    }

    QStringList& Delayed() { return model.tree.root->processor.delayed; }

    bool Send(qint64 id, CDataTransfer* packet = nullptr) { return cellType->ProcessMessage(nullptr, id, 0, packet); }

    bool MoveMarker(const QString& name, double position)
    {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Marker Name"), name);
        packet.SetArg(QStringLiteral("Marker Position"), position);
        return Send(kMarkerBase, &packet);
    }
};

TEST(CellTypeMessages, EachMessageActsWhileUnlockedAndNoneWhileLocked)
{
    struct Row
    {
        const char* what;
        std::function<bool(MessageFixture&)> send;
        // Whether the message left its mark on the fixture.
        std::function<bool(MessageFixture&)> acted;
    };
    const std::vector<Row> rows = {
        {"profile clicked on the canvas",
         [](MessageFixture& f) {
             CDataTransfer packet;
             packet.SetArg(QStringLiteral("Parameter Address"), ObjectAddress(f.profiles[1]));
             return f.Send(kCanvasBase + 4, &packet);
         },
         [](MessageFixture& f) { return f.cellType->GetShownProfile() == f.profiles[1]; }},
        {"definition point selected",
         [](MessageFixture& f) {
             CDataTransfer packet;
             packet.SetArg(QStringLiteral("DefinitionPointLabel"),
                           ObjectAddress(f.profiles[2]->GetDefinitionPointAt(1)));
             return f.Send(kPointBase, &packet);
         },
         [](MessageFixture& f) { return f.cellType->GetShownProfile() == f.profiles[2]; }},
        {"Low SI marker moved", [](MessageFixture& f) { return f.MoveMarker(QStringLiteral("Low SI"), 37.9); },
         [](MessageFixture& f) { return f.cellType->GetLowMarkerPosition() == 37; }},
        {"node clicked", [](MessageFixture& f) { return f.Send(kNodeBase); },
         [](MessageFixture& f) { return f.tabs->currentIndex() == f.cellType->GetID() - 1; }},
    };
    for (const Row& row : rows) {
        for (const bool locked : {false, true}) {
            MessageFixture f;
            f.cellType->SetID(3);
            if (locked)
                f.cellType->OnNotify(nullptr, SYSTEM_LOCKED, 0, nullptr);
            CListener moved(f.cellType, CT::CommandId(2));
            const bool handled = row.send(f);
            EXPECT_EQ(handled, !locked) << row.what << (locked ? " (locked)" : "");
            EXPECT_EQ(row.acted(f), !locked) << row.what << (locked ? " (locked)" : "");
            if (locked) {
                EXPECT_TRUE(moved.codes.empty()) << row.what;
            }
        }
    }
}

TEST(CellTypeMessages, MarkerNamesAreExactAndPositionsTruncated)
{
    MessageFixture f;
    CListener moved(f.cellType, CT::CommandId(2));
    EXPECT_TRUE(f.MoveMarker(QStringLiteral("low SI"), 62.99));
    EXPECT_EQ(f.cellType->GetHighMarkerPosition(), 62);
    EXPECT_EQ(f.cellType->GetLowMarkerPosition(), 0);
    EXPECT_TRUE(f.MoveMarker(QStringLiteral("Low SI"), 12.5));
    EXPECT_EQ(f.cellType->GetLowMarkerPosition(), 12);
    EXPECT_EQ(f.cellType->GetHighMarkerPosition(), 62);
    EXPECT_EQ(moved.codes, (std::vector<qint32>{-1, -1}));
}

TEST(CellTypeMessages, NodeClickShowsTheTabOfTheListMember)
{
    MessageFixture f;
    // IDs count "Other Events" as 1; tab i holds the i-th listed cell type.
    f.cellType->SetID(2);
    f.tabs->setCurrentIndex(2);
    EXPECT_TRUE(f.Send(kNodeBase));
    EXPECT_EQ(f.tabs->currentIndex(), 1);
}

TEST(CellTypeMessages, PointMessageWithoutPointIsNotHandled)
{
    MessageFixture f;
    CDataTransfer packet;
    EXPECT_FALSE(f.Send(kPointBase, &packet));
    // A profile click without an object is still handled and shows nothing.
    EXPECT_TRUE(f.Send(kCanvasBase + 4, &packet));
    EXPECT_EQ(f.cellType->GetShownProfile(), nullptr);
}

TEST(CellTypeMessages, PreviousAndNextFollowTheEnabledProfiles)
{
    MessageFixture f;
    f.cellType->ShowParameterProperties(f.profiles[0]);
    EXPECT_TRUE(f.Send(kCanvasBase + 6));
    EXPECT_EQ(f.cellType->GetShownProfile(), f.profiles[1]);
    EXPECT_TRUE(f.Send(kCanvasBase + 5));
    EXPECT_EQ(f.cellType->GetShownProfile(), f.profiles[0]);
    EXPECT_TRUE(f.profiles[0]->GetBoolProperty(EP::kParameterSelectedKey));
    EXPECT_FALSE(f.profiles[1]->GetBoolProperty(EP::kParameterSelectedKey));
}

TEST(CellTypeMessages, SuspendAndResumePairUp)
{
    MessageFixture f;
    const auto running = [&] { return f.cellType->GetBoolProperty(CT::kStartAnimationKey); };
    // Off: suspend, resume, still off.
    EXPECT_TRUE(f.Send(kCanvasBase + 8));
    EXPECT_TRUE(f.Send(kCanvasBase + 9));
    EXPECT_FALSE(running());
    EXPECT_EQ(f.cellType->GetProgressionTimerId(), -1);

    f.cellType->SetBoolProperty(CT::kStartAnimationKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    ASSERT_NE(f.cellType->GetProgressionTimerId(), -1);
    f.Send(kCanvasBase + 8);
    EXPECT_FALSE(running());
    EXPECT_EQ(f.cellType->GetProgressionTimerId(), -1);
    f.Send(kCanvasBase + 9);
    EXPECT_TRUE(running());
    EXPECT_NE(f.cellType->GetProgressionTimerId(), -1);
    // A second resume has no suspend to pair with: the user's stop stays.
    f.cellType->SetBoolProperty(CT::kStartAnimationKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    f.Send(kCanvasBase + 9);
    EXPECT_FALSE(running());
}

TEST(CellTypeMessages, RequestsAnswerTheCellTypeItsStagesAndItsCanvas)
{
    // Without a main window no page is built.
    analysistest::AnalysisFixture model;
    struct
    {
        CT* cellType;
    } f{model.AddCellType(QStringLiteral("CellType2"), 0)};
    CDataTransfer address;
    EXPECT_TRUE(f.cellType->ProcessRequest(nullptr, CT::CommandId(0), &address));
    EXPECT_EQ(address.GetArg(QStringLiteral("CellType Address"))->toULongLong(),
              ObjectAddress(static_cast<CCommonInterface*>(f.cellType)));
    CDataTransfer stages;
    EXPECT_TRUE(f.cellType->ProcessRequest(nullptr, CT::CommandId(1), &stages));
    EXPECT_EQ(stages.GetArg(QStringLiteral("All CellType Zones Address"))->toULongLong(),
              ObjectAddress(static_cast<CCommonInterface*>(f.cellType->GetAllCellTypeZones())));
    CDataTransfer canvas;
    EXPECT_TRUE(f.cellType->ProcessRequest(nullptr, kCanvasBase + 3, &canvas));
    ASSERT_NE(canvas.GetArg(QStringLiteral("Canvas Widget")), nullptr);
    EXPECT_EQ(canvas.GetArg(QStringLiteral("Canvas Widget"))->toULongLong(), 0u);

    QWidget window;
    model.tree.root->answers.insert(kMainWindowRequest, modeltest::AddressOf(&window));
    f.cellType->BuildPage();
    CDataTransfer built;
    f.cellType->ProcessRequest(nullptr, kCanvasBase + 3, &built);
    ASSERT_NE(f.cellType->GetPageCanvas(), nullptr);
    EXPECT_EQ(built.GetArg(QStringLiteral("Canvas Widget"))->toULongLong(),
              ObjectAddress(static_cast<CCommonInterface*>(f.cellType->GetPageCanvas())));
}

TEST(CellTypeMessages, ActionButtonsQueueTheEditorsOfTheNamedCellType)
{
    MessageFixture f;
    f.cellType->OnActionProperty(CT::kEditAllZonesKey);
    EXPECT_EQ(f.Delayed(), QStringList{QStringLiteral("cellType = GetCellType(\"CellType2\"); cellType.EditCellTypeZones();")});
    f.Delayed().clear();
    f.cellType->OnActionProperty(CT::kEditAllParametersKey);
    EXPECT_EQ(f.Delayed(),
              QStringList{QStringLiteral("cellType = GetCellType(\"CellType2\"); cellType.EditCellTypeParameters();")});
    f.Delayed().clear();
    f.cellType->OnActionProperty(CT::kStartAnimationKey);
    EXPECT_TRUE(f.Delayed().isEmpty());
}

TEST(CellTypeMessages, QuotedNameStaysOneArgument)
{
    MessageFixture f;
    f.cellType->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("CD4\"); Quit(); (\""), CPropertyManager::kSilent);
    f.cellType->OnActionProperty(CT::kEditAllZonesKey);
    ASSERT_EQ(f.Delayed().size(), 1);
    const QString line = f.Delayed().front();
    // The name is one quoted literal: read back from the call's bracket, it is the whole name
    // and the call closes right after it.
    const QString head = QStringLiteral("cellType = GetCellType(");
    ASSERT_TRUE(line.startsWith(head)) << line.toStdString();
    qsizetype pos = head.size();
    QString name;
    ASSERT_TRUE(ReadScriptQuotedString(line, pos, name)) << line.toStdString();
    EXPECT_EQ(name, f.cellType->GetName());
    EXPECT_EQ(line.mid(pos), QStringLiteral("); cellType.EditCellTypeZones();"));
}

TEST(CellTypeAnimations, TimerRunsWhileAnyAnimationIsRegistered)
{
    MessageFixture f;
    CListener ended(f.cellType, CT::CommandId(9));
    const auto animate = [&](const QString& name, bool on, int tag = 0) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Animate On"), on);
        packet.SetArg(QStringLiteral("Animate Name"), name);
        packet.SetArg(QStringLiteral("Tag"), tag);
        f.cellType->AnimateProgression(&packet);
    };
    animate(QStringLiteral("A"), true);
    animate(QStringLiteral("B"), true);
    const qint32 timer = f.cellType->GetClassificationTimerId();
    ASSERT_NE(timer, -1);
    // The same name again replaces its packet; the timer is not restarted.
    animate(QStringLiteral("B"), true, 7);
    EXPECT_EQ(f.cellType->GetClassificationTimerId(), timer);
    EXPECT_EQ(f.cellType->GetAnimationNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    animate(QStringLiteral("A"), false);
    EXPECT_EQ(f.cellType->GetClassificationTimerId(), timer);
    EXPECT_TRUE(ended.codes.empty());
    // Names are compared exactly.
    animate(QStringLiteral("b"), false);
    EXPECT_EQ(f.cellType->GetClassificationTimerId(), timer);
    animate(QStringLiteral("B"), false);
    EXPECT_EQ(f.cellType->GetClassificationTimerId(), -1);
    EXPECT_EQ(ended.codes, std::vector<qint32>{4096});
}

}  // namespace
