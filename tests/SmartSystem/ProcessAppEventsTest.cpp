#include "SmartSystem/CArchive.h"
#include "SmartSystem/CBrilliantObject.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <memory>
#include <optional>

namespace {

// A queued call that notes whether the root's background processing ran while it was delivered.
struct QueuedProbe
{
    std::optional<bool> processingSeen;
    void Post(CBrilliantObject* root)
    {
        QMetaObject::invokeMethod(qApp, [this, root] { processingSeen = root->IsProcessing(); }, Qt::QueuedConnection);
    }
};

TEST(ProcessAppEvents, PausesTheRootsBackgroundProcessingWhileEventsRun)
{
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "processing running" : "processing stopped");
        auto root = std::make_unique<CBrilliantObject>(QStringLiteral("AppRoot"), QString());
        root->CreateChildren();
        auto* child = new CSmartObject(QStringLiteral("Worker"), QString());
        ASSERT_NE(root->AddChild(child), nullptr);
        if (running)
            root->StartProcessing();
        QueuedProbe probe;
        probe.Post(root.get());
        child->ProcessAppEvents(QEventLoop::AllEvents, 1);
        ASSERT_TRUE(probe.processingSeen.has_value());
        EXPECT_FALSE(*probe.processingSeen);
        EXPECT_EQ(root->IsProcessing(), running);
        root->StopProcessing();
    }
}

TEST(ProcessAppEvents, DoesNothingOutsideTheApplicationTree)
{
    auto root = std::make_unique<CBrilliantObject>(QStringLiteral("AppRoot"), QString());
    root->CreateChildren();
    root->StartProcessing();
    CSmartObject loose(QStringLiteral("Loose"), QString());
    QueuedProbe probe;
    probe.Post(root.get());
    loose.ProcessAppEvents(QEventLoop::AllEvents, 3);
    EXPECT_FALSE(probe.processingSeen.has_value());
    EXPECT_TRUE(root->IsProcessing());
    // The waiting call belongs to this test; let it run while the probe lives.
    QCoreApplication::processEvents();
    EXPECT_TRUE(probe.processingSeen.has_value());
    root->StopProcessing();
}

TEST(ProcessAppEvents, WhileAnArchiveIsWrittenOnlyPaintingGoesOn)
{
    auto root = std::make_unique<CBrilliantObject>(QStringLiteral("AppRoot"), QString());
    // Writing: the posted work waits for the end of the write (it could delete what is written).
    {
        QByteArray written;
        CArchive::BeginMemoryArchive(CArchive::kStoring, &written);
        ASSERT_TRUE(CArchive::IsArchiveActive());
        QueuedProbe probe;
        probe.Post(root.get());
        root->ProcessAppEvents(QEventLoop::AllEvents, 1);
        EXPECT_FALSE(probe.processingSeen.has_value());
        CArchive::EndArchive();
        QCoreApplication::processEvents();
        EXPECT_TRUE(probe.processingSeen.has_value());
    }
}

}  // namespace

TEST(ProcessAppEvents, ARootWhoseChildrenAreRemovedFirstForgetsItsTimer)
{
    // An application removes its children before the root's own destructor stops processing:
    // the root must not keep the deleted timer.
    auto root = std::make_unique<CBrilliantObject>(QStringLiteral("AppRoot"), QString());
    root->CreateChildren();
    ASSERT_NE(root->GetTimer(), nullptr);
    root->StartProcessing();
    root->RemoveChildren(false);
    EXPECT_EQ(root->GetTimer(), nullptr);
    EXPECT_FALSE(root->IsProcessing());
    root->StopProcessing();
}
