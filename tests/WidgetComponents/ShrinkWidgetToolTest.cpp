// The collapsible panel: its keys, header layouts, caption and pin visibility, programmatic
// requests against the lock and ShrinkStayOpen, the announcements, the owner chain and the
// forwarding of presses to the content.

#include "SmartSystem/CDataTransfer.h"
#include "WidgetComponents/CShrinkWidgetTool.h"
#include "WidgetComponents/CSplitter.h"

#include "support/LayoutRequests.h"

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <memory>

namespace {

// Records the notifications it is linked for.
class CListener : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface*, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        Heard heard{id, code, {}, {}};
        if (packet) {
            if (const QVariant* status = packet->GetArg(QStringLiteral("Status")))
                heard.status = status->toBool();
            if (const QVariant* state = packet->GetArg(QStringLiteral("ShrinkToolState")))
                heard.state = state->toBool();
        }
        heard_.append(heard);
        return true;
    }
    struct Heard
    {
        qint64 id;
        qint32 code;
        std::optional<bool> status;
        std::optional<bool> state;
    };
    QList<Heard> heard_;
};

// An owner that records the messages that climb past the panel.
class COwnerObject : public CDumbObject
{
public:
    explicit COwnerObject(const QString& name) : CDumbObject(name, QString()) {}
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        climbed.append(id);
        return CDumbObject::ProcessMessage(sender, id, parameter, packet);
    }
    QList<qint64> climbed;
};

// A hosted widget that counts the presses it gets.
class CPressCounter : public QLabel
{
public:
    using QLabel::QLabel;
    void mousePressEvent(QMouseEvent* event) override
    {
        sources.append(event->source());
        event->ignore();  // passes on to the panel, as an unhandled press does
    }
    QList<Qt::MouseEventSource> sources;
};

std::unique_ptr<CShrinkWidgetTool> MakePanel(const QString& caption = QStringLiteral("Batch"), bool notify = true)
{
    auto panel = std::make_unique<CShrinkWidgetTool>(nullptr, QStringLiteral("Files"), caption, notify);
    return panel;
}

TEST(ShrinkWidgetTool, KeysStartAtTheirDefaults)
{
    auto panel = MakePanel();
    using P = CShrinkWidgetTool;
    const std::pair<qint32, QVariant> defaults[] = {
        {P::kButtonLocationKey, 0},       {P::kHideLabelWhenOpenKey, true}, {P::kHideLabelWhenShrunkKey, true},
        {P::kIgnoreSendsKey, false},      {P::kIsHiddenKey, true},          {P::kLabelColorKey, 0xFF000000u},
        {P::kLabelStateKey, 0},           {P::kLabelToolTipKey, QString()}, {P::kLockPinOnKey, false},
        {P::kLockPinVisibleKey, true},    {P::kLockVerticalKey, true},      {P::kShrinkStayOpenKey, false},
        {P::kShrinkToolLabel2Key, QString()},
    };
    CShrinkWidgetTool fresh;
    for (const auto& [key, value] : defaults)
        EXPECT_EQ(fresh.GetVariantProperty(key).toString(), value.toString()) << key;
    EXPECT_EQ(fresh.GetStringProperty(P::kShrinkToolLabelKey), "Label");
    EXPECT_FALSE(fresh.GetBoolProperty(P::kSendNotificationsKey));
    EXPECT_EQ(fresh.GetFontProperty(P::kShrinkLabelFontKey), fresh.font()) << "the panel's own font";

    EXPECT_TRUE(panel->GetBoolProperty(P::kSendNotificationsKey));
    EXPECT_EQ(panel->GetStringProperty(P::kShrinkToolLabelKey), "Batch");
    EXPECT_EQ(MakePanel(QString())->GetStringProperty(P::kShrinkToolLabelKey), "Files") << "no caption: the name";
}

TEST(ShrinkWidgetTool, ButtonLocationOnePutsTheButtonsAtTheRight)
{
    for (int location : {0, 1, 2, -3}) {
        auto panel = MakePanel();
        panel->SetIntProperty(CShrinkWidgetTool::kButtonLocationKey, location, CPropertyManager::kSilent);
        panel->AttachContent(new QLabel(QStringLiteral("content")), nullptr);
        QHBoxLayout* row = panel->GetHeaderRow();
        if (location == 1) {
            EXPECT_EQ(row->itemAt(0)->widget(), panel->GetCaption());
            EXPECT_NE(row->itemAt(1)->spacerItem(), nullptr);
            EXPECT_EQ(row->itemAt(2)->widget(), panel->GetHeaderLockPin());
            EXPECT_EQ(row->itemAt(3)->widget(), panel->GetHideShowButton());
            EXPECT_EQ(row->itemAt(3)->alignment(), Qt::AlignRight);
        } else {
            EXPECT_EQ(row->itemAt(0)->widget(), panel->GetHideShowButton()) << location;
            EXPECT_EQ(row->itemAt(1)->widget(), panel->GetHeaderLockPin()) << location;
            ASSERT_NE(row->itemAt(2)->spacerItem(), nullptr) << location;
            EXPECT_EQ(row->itemAt(2)->spacerItem()->sizeHint().width(), 8) << location;
            EXPECT_EQ(row->itemAt(3)->widget(), panel->GetCaption()) << location;
        }
        EXPECT_EQ(panel->GetHideShowButton()->toolTip(), "Hide/Show Batch");
        EXPECT_EQ(panel->GetHideShowButton()->size(), QSize(16, 16));
    }
}

TEST(ShrinkWidgetTool, TheCaptionShowsOnlyWhereItsHideFlagIsOff)
{
    struct Case
    {
        bool hideOpen;
        bool hideShrunk;
        bool shownOpen;
        bool shownShrunk;
    };
    const Case cases[] = {{true, true, false, false}, {false, true, true, false}, {true, false, false, true}};
    for (const Case& c : cases) {
        auto panel = MakePanel();
        panel->SetBoolProperty(CShrinkWidgetTool::kHideLabelWhenOpenKey, c.hideOpen, CPropertyManager::kSilent);
        panel->SetBoolProperty(CShrinkWidgetTool::kHideLabelWhenShrunkKey, c.hideShrunk, CPropertyManager::kSilent);
        auto* content = new QLabel(QStringLiteral("content"));
        panel->AttachContent(content, nullptr);
        EXPECT_EQ(!panel->GetCaption()->isHidden(), c.shownShrunk);
        EXPECT_TRUE(content->isHidden()) << "a new panel is shrunk";
        panel->ShowTool(CShrinkWidgetTool::kOpen);
        EXPECT_EQ(!panel->GetCaption()->isHidden(), c.shownOpen);
        EXPECT_FALSE(content->isHidden());
    }
}

TEST(ShrinkWidgetTool, ShrinkStayOpenStillAnnouncesBothNotifications)
{
    auto panel = MakePanel();
    CListener splitterSide;
    CListener graphSide;
    splitterSide.CIRegisterNotify(panel.get(), CSplitter::PARTITION_REQUEST);
    graphSide.CIRegisterNotify(panel.get(), CShrinkWidgetTool::SHOW_REQUEST);
    panel->AttachContent(new QLabel(QStringLiteral("content")), nullptr);
    panel->ShowTool(CShrinkWidgetTool::kOpen);
    panel->SetBoolProperty(CShrinkWidgetTool::kShrinkStayOpenKey, true, CPropertyManager::kSilent);
    splitterSide.heard_.clear();
    graphSide.heard_.clear();

    panel->ShowTool(CShrinkWidgetTool::kShrink);
    EXPECT_FALSE(panel->IsShrunk());
    ASSERT_EQ(splitterSide.heard_.size(), 1);
    EXPECT_EQ(splitterSide.heard_[0].code, CSplitter::kSetHidden);
    EXPECT_EQ(splitterSide.heard_[0].status, false);
    ASSERT_EQ(graphSide.heard_.size(), 1);
    EXPECT_EQ(graphSide.heard_[0].code, -1);
    EXPECT_EQ(graphSide.heard_[0].status, false);
    EXPECT_EQ(graphSide.heard_[0].state, false);

    // The user's button still shrinks it.
    panel->GetHideShowButton()->click();
    EXPECT_TRUE(panel->IsShrunk());
    EXPECT_EQ(graphSide.heard_.last().state, true);

    // Without SendNotifications nothing is announced.
    panel->SetBoolProperty(CShrinkWidgetTool::kSendNotificationsKey, false, CPropertyManager::kSilent);
    panel->ShowTool(CShrinkWidgetTool::kOpen);
    EXPECT_EQ(graphSide.heard_.size(), 2);
}

TEST(ShrinkWidgetTool, TheLockStopsTheProgramButNotTheUser)
{
    auto panel = MakePanel();
    CListener graphSide;
    graphSide.CIRegisterNotify(panel.get(), CShrinkWidgetTool::SHOW_REQUEST);
    panel->AttachContent(new QLabel(QStringLiteral("content")), nullptr);
    panel->GetHeaderLockPin()->click();
    EXPECT_TRUE(panel->GetBoolProperty(CShrinkWidgetTool::kLockPinOnKey));
    EXPECT_TRUE(panel->GetHeaderLockPin()->isChecked());
    EXPECT_TRUE(panel->GetSideLockPin()->isChecked());

    panel->ShowTool(CShrinkWidgetTool::kOpen);
    CDataTransfer open;
    open.SetArg(QStringLiteral("IsHidden"), CShrinkWidgetTool::kOpen);
    EXPECT_TRUE(panel->ProcessMessage(nullptr, CShrinkWidgetTool::SHOW_REQUEST, -1, &open));
    EXPECT_TRUE(panel->IsShrunk());
    EXPECT_TRUE(graphSide.heard_.isEmpty()) << "a refused request announces nothing";
    EXPECT_EQ(panel->LockedMessage(CShrinkWidgetTool::kOpen), "Files is locked.  Program is trying to show it.");
    EXPECT_EQ(panel->LockedMessage(CShrinkWidgetTool::kShrink), "Files is locked.  Program is trying to hide it.");

    panel->GetHideShowButton()->click();
    EXPECT_FALSE(panel->IsShrunk());
    EXPECT_EQ(graphSide.heard_.size(), 1);
}

TEST(ShrinkWidgetTool, ThePinMovesToTheColumnOnlyOnAStateChange)
{
    auto panel = MakePanel();
    panel->AttachContent(new QLabel(QStringLiteral("content")), nullptr);
    // Shrunk with LockVertical: the pin sits in the column.
    EXPECT_TRUE(panel->GetHeaderLockPin()->isHidden());
    EXPECT_FALSE(panel->GetSideLockPin()->isHidden());
    panel->ShowTool(CShrinkWidgetTool::kOpen);
    EXPECT_FALSE(panel->GetHeaderLockPin()->isHidden());
    EXPECT_TRUE(panel->GetSideLockPin()->isHidden());

    panel->SetBoolProperty(CShrinkWidgetTool::kLockVerticalKey, false, CPropertyManager::kNotifyAlways);
    panel->ShowTool(CShrinkWidgetTool::kShrink);
    EXPECT_FALSE(panel->GetHeaderLockPin()->isHidden()) << "no LockVertical: the pin stays in the header";
    panel->SetBoolProperty(CShrinkWidgetTool::kLockVerticalKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(panel->GetHeaderLockPin()->isHidden()) << "the change alone moves nothing";
    panel->ShowTool(CShrinkWidgetTool::kShrink);
    EXPECT_TRUE(panel->GetHeaderLockPin()->isHidden());

    panel->SetBoolProperty(CShrinkWidgetTool::kLockPinVisibleKey, false, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(panel->GetHeaderLockPin()->isHidden());
    EXPECT_TRUE(panel->GetSideLockPin()->isHidden());
    panel->ShowTool(CShrinkWidgetTool::kOpen);
    EXPECT_TRUE(panel->GetHeaderLockPin()->isHidden());
    EXPECT_TRUE(panel->GetSideLockPin()->isHidden());
}

TEST(ShrinkWidgetTool, MessagesOpenShrinkToggleAndRenameUnlessIgnored)
{
    auto panel = MakePanel();
    COwnerObject former(QStringLiteral("Frame"));
    COwnerObject graph(QStringLiteral("Graph"));
    former.SetOwner(&graph);
    panel->AttachContent(new QLabel(QStringLiteral("content")), &graph);

    struct Step
    {
        const char* name;
        std::optional<int> isHidden;
        qint32 parameter;
        bool shrunkAfter;
    };
    const Step steps[] = {
        {"open", CShrinkWidgetTool::kOpen, -1, false},
        {"shrink", CShrinkWidgetTool::kShrink, -1, true},
        {"toggle opens", std::nullopt, CShrinkWidgetTool::kToggle, false},
        {"toggle shrinks", 5, CShrinkWidgetTool::kToggle, true},
        {"neither", std::nullopt, 3, true},
    };
    for (const Step& step : steps) {
        CDataTransfer packet;
        if (step.isHidden)
            packet.SetArg(QStringLiteral("IsHidden"), *step.isHidden);
        // The content's object sends it up: the panel is its owner now.
        EXPECT_TRUE(graph.GetOwner()->ProcessMessage(&graph, CShrinkWidgetTool::SHOW_REQUEST, step.parameter, &packet))
            << step.name;
        EXPECT_EQ(panel->IsShrunk(), step.shrunkAfter) << step.name;
    }
    CDataTransfer label;
    label.SetArg(QStringLiteral("Label"), QStringLiteral("Renamed"));
    panel->ProcessMessage(&graph, CShrinkWidgetTool::LABEL_REQUEST, -1, &label);
    EXPECT_EQ(panel->GetCaption()->text(), "Renamed");
    EXPECT_EQ(panel->GetHideShowButton()->toolTip(), "Hide/Show Renamed");
    EXPECT_TRUE(former.climbed.isEmpty());

    // Notifications do the same.
    panel->OnNotify(&graph, CShrinkWidgetTool::SHOW_REQUEST, CShrinkWidgetTool::kToggle, nullptr);
    EXPECT_FALSE(panel->IsShrunk());
    panel->OnNotify(&graph, CShrinkWidgetTool::SHOW_REQUEST, CShrinkWidgetTool::kShrink, nullptr);
    EXPECT_TRUE(panel->IsShrunk());

    // IgnoreSends: the panel passes them up the chain unchanged.
    panel->SetBoolProperty(CShrinkWidgetTool::kIgnoreSendsKey, true, CPropertyManager::kSilent);
    CDataTransfer open;
    open.SetArg(QStringLiteral("IsHidden"), CShrinkWidgetTool::kOpen);
    panel->ProcessMessage(&graph, CShrinkWidgetTool::SHOW_REQUEST, -1, &open);
    EXPECT_TRUE(panel->IsShrunk());
    EXPECT_EQ(former.climbed, QList<qint64>{CShrinkWidgetTool::SHOW_REQUEST});
}

TEST(ShrinkWidgetTool, TheOwnerChainIsUndoneWhenTheOwnerGoes)
{
    QWidget formerParent;
    auto* content = new QLabel(QStringLiteral("graph"), &formerParent);
    auto panel = MakePanel();
    COwnerObject frame(QStringLiteral("Frame"));
    auto graph = std::make_unique<COwnerObject>(QStringLiteral("Graph"));
    frame.SetOwner(graph.get());
    panel->AttachContent(content, graph.get());
    EXPECT_EQ(content->parentWidget(), panel.get());
    EXPECT_EQ(graph->GetOwner(), static_cast<CCommonInterface*>(panel.get()));
    EXPECT_EQ(panel->GetOwner(), static_cast<CCommonInterface*>(&frame));

    graph.reset();
    EXPECT_EQ(content->parentWidget(), &formerParent) << "the content goes home";
    EXPECT_EQ(panel->GetContent(), nullptr);
    EXPECT_EQ(panel->GetContentOwner(), nullptr);
    EXPECT_FALSE(frame.GetOwnedObjects().contains(panel.get()));

    // The former parent is gone first: the content is left without a parent.
    auto lonelyParent = std::make_unique<QWidget>();
    auto* orphan = new QLabel(QStringLiteral("orphan"), lonelyParent.get());
    auto owner = std::make_unique<COwnerObject>(QStringLiteral("Owner"));
    auto second = MakePanel();
    second->AttachContent(orphan, owner.get());
    lonelyParent.reset();
    owner.reset();
    EXPECT_EQ(orphan->parentWidget(), nullptr);
    delete orphan;
}

TEST(ShrinkWidgetTool, APressOnTheHeaderReachesTheContentOnce)
{
    auto panel = MakePanel();
    auto* content = new CPressCounter(QStringLiteral("graph"));
    panel->AttachContent(content, nullptr);
    panel->resize(200, 120);
    panel->show();
    QApplication::processEvents();

    // Shrunk: the content is hidden, so a press anywhere is handed on.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), QPointF(104, 104), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &press);
    QApplication::processEvents();
    ASSERT_EQ(content->sources.size(), 1);
    EXPECT_EQ(content->sources[0], Qt::MouseEventSynthesizedByApplication);

    // The copy comes back up (the content ignored it) and is not forwarded again.
    QMouseEvent copy(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), QPointF(104, 104), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier, Qt::MouseEventSynthesizedByApplication);
    QApplication::sendEvent(panel.get(), &copy);
    QApplication::processEvents();
    EXPECT_EQ(content->sources.size(), 1);

    // A middle button is not forwarded.
    QMouseEvent middle(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), QPointF(104, 104), Qt::MiddleButton,
                       Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &middle);
    QApplication::processEvents();
    EXPECT_EQ(content->sources.size(), 1);
}

}  // namespace

namespace {

TEST(ShrinkWidgetTool, TheCaptionFollowsItsStyleKeys)
{
    auto panel = MakePanel();
    panel->AttachContent(new QLabel(QStringLiteral("content")), nullptr);
    QLabel* caption = panel->GetCaption();
    const QColor inherited = caption->palette().color(caption->foregroundRole());

    panel->SetStringProperty(CShrinkWidgetTool::kShrinkToolLabel2Key, QStringLiteral(" (4 files)"),
                             CPropertyManager::kNotifyAlways);
    EXPECT_EQ(caption->text(), "Batch (4 files)");
    EXPECT_EQ(panel->GetHideShowButton()->toolTip(), "Hide/Show Batch (4 files)");

    panel->SetIntProperty(CShrinkWidgetTool::kLabelStateKey, 1, CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(caption->autoFillBackground());
    EXPECT_EQ(caption->palette().color(caption->backgroundRole()), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(caption->palette().color(caption->foregroundRole()), inherited) << "no own colour yet";
    panel->SetUIntProperty(CShrinkWidgetTool::kLabelColorKey, 0xFF2040A0u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(caption->palette().color(QPalette::Inactive, caption->foregroundRole()), QColor(0x20, 0x40, 0xA0));
    panel->SetStringProperty(CShrinkWidgetTool::kLabelToolTipKey, QStringLiteral("The files of the batch"),
                             CPropertyManager::kNotifyAlways);
    EXPECT_EQ(caption->toolTip(), "The files of the batch");
    QFont font(QStringLiteral("Liberation Serif"), 15);
    panel->SetFontProperty(CShrinkWidgetTool::kShrinkLabelFontKey, font, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(caption->font().pointSize(), 15);
    panel->SetIntProperty(CShrinkWidgetTool::kLabelStateKey, 0, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(caption->autoFillBackground());
    panel->SetIntProperty(CShrinkWidgetTool::kLabelStateKey, 7, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(caption->autoFillBackground()) << "other values leave it";
}

}  // namespace

namespace {

// A batch counts its files in the caption at every step: the window is not laid out again for a
// count of as many digits, and the caption is never narrower than its text.
TEST(ShrinkWidgetTool, ACountingCaptionAsksTheWindowForNoLayoutWhileItsWidthClassStays)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* panel = new CShrinkWidgetTool(&window, QStringLiteral("File Batch"), QStringLiteral("File Batch"), true);
    panel->SetBoolProperty(CShrinkWidgetTool::kHideLabelWhenOpenKey, false, CPropertyManager::kSilent);
    panel->AttachContent(new QLabel(QStringLiteral("content")), nullptr);
    panel->ShowTool(CShrinkWidgetTool::kOpen);
    column->addWidget(panel);
    window.resize(300, 200);
    window.show();
    const auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    const auto caption = [&](int current, int count) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Label"), QStringLiteral("File %1 of %2").arg(current).arg(count));
        panel->ProcessMessage(nullptr, CShrinkWidgetTool::LABEL_REQUEST, -1, &packet);
        settle();
    };
    const auto freeWidth = [&] {
        QLabel free(panel->GetCaption()->text());
        free.setFont(panel->GetCaption()->font());
        return free.sizeHint().width();
    };
    caption(1, 12);
    zvtest::CLayoutRequests requests{&window};
    for (int i = 2; i <= 9; ++i) {
        caption(i, 12);
        EXPECT_EQ(panel->GetCaption()->text(), QStringLiteral("File %1 of 12").arg(i));
        EXPECT_GE(panel->GetCaption()->width(), freeWidth()) << i;
    }
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(panel->GetHideShowButton()->toolTip(), "Hide/Show File 9 of 12");

    caption(10, 12);
    EXPECT_GE(requests.count, 1) << "a digit more widens the caption";
    EXPECT_GE(panel->GetCaption()->width(), freeWidth());
    EXPECT_TRUE(panel->GetCaption()->isVisible());
}

}  // namespace
