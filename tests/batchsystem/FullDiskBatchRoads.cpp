// The batch's save roads for the full-disk table: the batch file the user saves and the
// automatic save after a step, both on a batch of a dozen items.

#include "batchsystem/BatchFixture.h"

#include "support/CTestLogSink.h"
#include "support/FullDiskSaveRoad.h"

#include <QtWidgets/QStatusBar>

namespace fulldisk {

namespace {

// A batch of a few items in the tree the application builds: the gtest fixture, made by hand.
class CBatchWorld final : public batchtest::BatchFixture
{
public:
    CBatchWorld()
    {
        SetUp();
        for (int i = 0; i < 6; ++i)
            AddItem(WriteFile(QStringLiteral("tube%1.fcs").arg(i), "TOT=" + QByteArray::number(1000 + i)));
        root->statusBar = &statusBar;
    }
    ~CBatchWorld() override
    {
        root->statusBar = nullptr;
        TearDown();
    }
    void TestBody() override {}

    void Change()
    {
        ++changes;
        for (qint32 i = 0; i < list->GetChildCount(); ++i)
            list->GetItem(i)->SetStatus(CFileSelectedInformation::kFailed,
                                        QStringLiteral("Run %1 stopped at file %2").arg(changes).arg(i));
    }

    using BatchFixture::document;
    using BatchFixture::prompts;
    QStatusBar statusBar;
    CTestLogSink log;
    int changes = 0;
};

// The save the user asks for: "Save Batch".
class CBatchFileRoad final : public CSaveRoad
{
public:
    QString FileName() const override { return QStringLiteral("BatchSystem.zbv"); }
    bool Save(const QString& target) override
    {
        m_world.prompts->ClearPrompts();
        return m_world.document->Save(target, false, true, true);
    }
    void Change() override { m_world.Change(); }
    Shown LastShown() override { return {Boxes(m_world.prompts.Service()), m_world.statusBar.currentMessage(), {}}; }

private:
    CBatchWorld m_world;
};

// The save after a batch step, in the background; the first save names the batch's file.
class CBatchBackgroundRoad final : public CSaveRoad
{
public:
    QString FileName() const override { return QStringLiteral("BatchSystem.zbv"); }
    bool Save(const QString& target) override
    {
        m_world.prompts->ClearPrompts();
        m_world.log.Clear();
        m_world.statusBar.clearMessage();
        if (m_world.document->GetStringProperty(CSmartObject::kFileNameKey) != target)
            return m_world.document->Save(target, false, true, true);
        if (!m_world.document->SaveInBackground())
            return false;
        m_world.document->WaitForBackgroundSave();
        // A failed background write shows itself in the status bar (and the log) only.
        return m_world.statusBar.currentMessage().isEmpty();
    }
    void Change() override { m_world.Change(); }
    Shown LastShown() override
    {
        QStringList lines;
        for (const QString& line : m_world.log.Texts()) {
            if (line.contains(FileName()))
                lines << line;
        }
        return {Boxes(m_world.prompts.Service()), m_world.statusBar.currentMessage(), lines};
    }

private:
    CBatchWorld m_world;
};

}  // namespace

std::unique_ptr<CSaveRoad> MakeBatchFileRoad() { return std::make_unique<CBatchFileRoad>(); }
std::unique_ptr<CSaveRoad> MakeBatchBackgroundRoad() { return std::make_unique<CBatchBackgroundRoad>(); }

}  // namespace fulldisk
