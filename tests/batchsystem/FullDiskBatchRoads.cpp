// The batch's save roads for the full-disk table: the batch file the user saves and the
// automatic save after a step, both on a batch of a dozen items, and a method's acquisition
// template written from its source.

#include "batchsystem/AcquisitionTemplate.h"
#include "batchsystem/BatchFixture.h"

#include "support/CTestLogSink.h"
#include "support/FullDiskSaveRoad.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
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

// The acquisition template of a method, written from a source template of eighty channels (kept
// elsewhere); the refusal's text is what the method's box shows.
class CAcquisitionTemplateRoad final : public CSaveRoad
{
public:
    CAcquisitionTemplateRoad()
    {
        QByteArray text = "<?xml version=\"1.0\"?>\n<ExperimentTemplate>\n";
        for (int i = 0; i < 80; ++i) {
            const QByteArray n = QByteArray::number(89 + i);
            text += "  <MassChannels>\n    <Label>CD" + n + "</Label>\n    <Mass>" + n
                    + "</Mass>\n    <Element>Y</Element>\n    <ReadOnly>false</ReadOnly>\n  </MassChannels>\n";
        }
        text += "  <Params><TemplateName>Source</TemplateName></Params>\n"
                "  <CustomField><CustomFieldValue></CustomFieldValue></CustomField>\n</ExperimentTemplate>\n";
        QFile source(m_source.filePath(QStringLiteral("Source.tem")));
        if (source.open(QIODevice::WriteOnly))
            source.write(text);
    }
    QString FileName() const override { return QStringLiteral("Method A.tem"); }
    bool Save(const QString& target) override
    {
        m_refusal = {};
        const QFileInfo file(target);
        return WriteAcquisitionTemplate(QStringLiteral("Method A, change %1").arg(m_changes), {QStringLiteral("Y89Di")},
                                        {QStringLiteral("CD89")}, QStringLiteral("Source.tem"),
                                        m_source.path() + QLatin1Char('/'), file.fileName(),
                                        file.absolutePath() + QLatin1Char('/'), &m_refusal);
    }
    void Change() override { ++m_changes; }
    Shown LastShown() override
    {
        Shown shown;
        if (m_refusal.code != CErrorCodes::NoError)
            shown.boxes << m_refusal.writeFailure;
        return shown;
    }

private:
    QTemporaryDir m_source;
    TemplateScan m_refusal;
    int m_changes = 0;
};

}  // namespace

std::unique_ptr<CSaveRoad> MakeAcquisitionTemplateRoad() { return std::make_unique<CAcquisitionTemplateRoad>(); }
std::unique_ptr<CSaveRoad> MakeBatchFileRoad() { return std::make_unique<CBatchFileRoad>(); }
std::unique_ptr<CSaveRoad> MakeBatchBackgroundRoad() { return std::make_unique<CBatchBackgroundRoad>(); }

}  // namespace fulldisk
