#pragma once
// A batch in an object tree as the application builds it, without the application: a root with
// the real command processor and information, the batch-system document with its column template,
// file list and level tabs, the run state and the tool bar linked as the application links them,
// and a file reader standing for the FCS file manager.
//
// The reader reads a file when it exists on disk and its text does not start with "BAD": it fills
// the information units "FileName" (File Attribs) and "$TOT" (FCS Keywords, the number after
// "TOT=" in the file's text) and names the file in the column template.  Files are written into
// a temporary folder by the test.  Level scripts call "BatchRecord(text)", which notes the text
// and the current file, and "BatchFail(text)", which fails with the text.

#include "ActionSystem/CCommandProcessor.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/AllGroupLevelFunctions.h"
#include "batchsystem/BatchToolBar.h"
#include "batchsystem/FileSelectedInformation.h"
#include "batchsystem/GroupLevelFunction.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "batchsystem/SelectedInformation.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include "support/QStringPrinter.h"

namespace batchtest {

inline constexpr qint64 kStatusBarRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 0;
inline constexpr qint64 kAllInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

// The root answers the information request as the application does and counts the saves the
// run state asks for after a processed file.
class CBatchTestRoot : public CBrilliantObject
{
public:
    CBatchTestRoot() : CBrilliantObject(QStringLiteral("AppRoot"), QStringLiteral("Application root")) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == kAllInformationRequest && packet && information) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        if (id == kStatusBarRequest && packet && statusBar) {
            packet->SetArg(CDataTransfer::ReturnName(), qulonglong(reinterpret_cast<quintptr>(statusBar)));
            return true;
        }
        return CBrilliantObject::ProcessRequest(sender, id, packet);
    }
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == CAllFileSelectedInformation::BATCH_ITEM_PROCESSED) {
            processed.append(parameter);
            return true;
        }
        if (id == BUSY_STATE) {
            // As the application counts its busy spells.
            busy += parameter != 0 ? 1 : -1;
            return true;
        }
        return CBrilliantObject::ProcessMessage(sender, id, parameter, packet);
    }
    CAllInformation* information = nullptr;
    qint32 busy = 0;  // the busy spells begun and not ended
    QWidget* statusBar = nullptr;  // a QStatusBar a test owns, answered when set
    QList<qint32> processed;
};

// The FCS file manager as the batch sees it: answers READ_BATCH_FILE.
class CBatchFileReader : public CSmartObject
{
public:
    CBatchFileReader() : CSmartObject(QStringLiteral("Reader"), QString()) {}
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CAllFileSelectedInformation::READ_BATCH_FILE)
            return CSmartObject::OnNotify(sender, id, code, packet);
        const QVariant* name = packet->GetArg(QStringLiteral("CompleteFileName"));
        QString path = name ? name->toString() : QString();
        const QVariant* mode = packet->GetArg(QStringLiteral("ReadMode"));
        reads.append({path, mode ? mode->toInt() : -1});
        if (onRead)
            onRead();
        QFile file(path);
        QByteArray text;
        if (file.open(QIODevice::ReadOnly))
            text = file.readAll();
        bool ok = file.isOpen() && !text.startsWith("BAD");
        const QVariant* autoConvert = packet->GetArg(QStringLiteral("AutoConvert"));
        if (!ok && convert && autoConvert && autoConvert->toBool()) {
            // The conversion the file manager offers: the new file is read in its place.
            const QString converted = convert(path);
            if (!converted.isEmpty()) {
                path = converted;
                packet->SetArg(QStringLiteral("CompleteFileName"), path);
                packet->SetArg(QStringLiteral("AutoConvertSuccess"), true);
                QFile result(path);
                ok = result.open(QIODevice::ReadOnly);
                text = result.readAll();
            }
        }
        packet->SetArg(QStringLiteral("Success"), ok);
        if (ok && information && columns) {
            information->AddInformation(QStringLiteral("FileName"), QFileInfo(path).fileName(),
                                        QStringLiteral("File Attribs"), QString());
            const QRegularExpressionMatch total = QRegularExpression(QStringLiteral("TOT=(\\d+)")).match(QString::fromLatin1(text));
            information->AddInformation(QStringLiteral("$TOT"), total.hasMatch() ? total.captured(1) : QString(),
                                        QStringLiteral("FCS Keywords"), QString());
            columns->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, path,
                                       CPropertyManager::kSilent);
        }
        return true;
    }
    CAllInformation* information = nullptr;
    CAllDescriptiveInformation* columns = nullptr;
    QList<QPair<QString, int>> reads;
    std::function<void()> onRead;  // called at every read, when set
    // When set, a file that fails to read with "AutoConvert" is converted into the file it names
    // (empty: no conversion).
    std::function<QString(const QString&)> convert;
};

// "BatchRecord(text)" notes the text; "BatchFail(text)" fails with it.
class CBatchRecorder : public CSmartObject
{
    ZV_CLASS(CBatchRecorder)

public:
    CBatchRecorder()
    {
        AddActionName(QStringLiteral("BatchRecord"), QString::fromLatin1(s_className));
        AddActionName(QStringLiteral("BatchFail"), QString::fromLatin1(s_className));
        AddActionName(QStringLiteral("BatchHook"), QString::fromLatin1(s_className));
    }
    void DoHook(CDataTransfer* /*packet*/)
    {
        if (hook)
            hook();
    }
    void DoRecord(CDataTransfer* packet)
    {
        const QVariant* text = packet->GetArg(CDataTransfer::ArgName(1));
        records.append(text ? text->toString() : QString());
    }
    void DoFail(CDataTransfer* packet)
    {
        const QVariant* text = packet->GetArg(CDataTransfer::ArgName(1));
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = text ? text->toString() : QString();
    }
    inline static QStringList records;
    inline static std::function<void()> hook;
};

class BatchFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        CDumbObject::ResetWellKnownObjects();
        CBatchRecorder::records.clear();
        CBatchRecorder::hook = nullptr;
        root = std::make_unique<CBatchTestRoot>();
        root->CreateChildren();
        root->StartProcessing();
        processor = dynamic_cast<CCommandProcessor*>(root->GetChild(QStringLiteral("CommandProcessor")));
        ASSERT_NE(processor, nullptr);
        root->information = new CAllInformation(QStringLiteral("All Information"), QString());
        ASSERT_NE(root->AddChild(root->information), nullptr);
        ASSERT_NE(root->AddChild(new CBatchRecorder), nullptr);
        document = new CZV_BatchSystem(QStringLiteral("Batch System"), QString());
        ASSERT_NE(root->AddChild(document), nullptr);
        document->SetRememberActive(false);
        columns = new CAllDescriptiveInformation(QStringLiteral("Batch File Columns"), root->information,
                                                 QStringLiteral("Batch File Columns"));
        ASSERT_NE(document->AddChild(columns), nullptr);
        columns->SetRememberActive(false);
        list = new CAllFileSelectedInformation(QStringLiteral("Batch Files"), columns, QStringLiteral("Batch Files"));
        ASSERT_NE(document->AddChild(list), nullptr);
        list->SetBoolProperty(CSmartObject::kSerializeChildrenKey, true, CPropertyManager::kSilent);
        list->SetBoolProperty(CAllFileSelectedInformation::kOutlineModeKey, true, CPropertyManager::kSilent);
        list->SetRememberActive(false);
        levels = new CAllGroupLevelFunctions(nullptr, QStringLiteral("Zorvane Functions"), QString());
        ASSERT_NE(document->AddChild(levels), nullptr);
        reader = new CBatchFileReader;
        ASSERT_NE(root->AddChild(reader), nullptr);
        reader->information = root->information;
        reader->columns = columns;
        reader->CIRegisterNotify(list, CAllFileSelectedInformation::READ_BATCH_FILE);
        totalColumn = AddColumn(QStringLiteral("$TOT"), QStringLiteral("FCS Keywords"));
        resultColumn = AddColumn(QStringLiteral("Result"), QStringLiteral("General Analysis"));
    }
    void TearDown() override
    {
        root.reset();
        CDumbObject::ResetWellKnownObjects();
        ResetUserAbort();
    }

    // A column of the template for an information unit of the section.
    CDescriptiveInformation* AddColumn(const QString& unitName, const QString& section)
    {
        CInformationUnit* unit = root->information->AddInformation(unitName, QString(), section, QString());
        return columns->GetOrCreateInformation(unit, section);
    }
    // A file in the temporary folder with the text; its absolute path.
    QString WriteFile(const QString& name, const QByteArray& text = "TOT=100")
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Adds an item for a file as the list checks one, at the level.
    CFileSelectedInformation* AddItem(const QString& path, qint32 level = 0)
    {
        QString name = path;
        if (!list->CheckFile(name, true, false, level, false))
            return nullptr;
        return list->GetItem(list->GetChildCount() - 1);
    }
    // A level with a custom script.
    CGroupLevelFunction* AddLevel(const QString& script)
    {
        levels->EnsureLevels(levels->GetLevelCount());
        CGroupLevelFunction* level = levels->GetLevel(levels->GetLevelCount() - 1);
        level->SetBoolProperty(CGroupLevelFunction::kCustomActionKey, true, CPropertyManager::kSilent);
        level->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey, script, CPropertyManager::kSilent);
        return level;
    }
    // The run state and the tool bar, linked as the application links them.
    void BuildRunState()
    {
        runState = new CGroupSelectedFiles(nullptr, QStringLiteral("Batch Files"), list, levels);
        ASSERT_NE(root->AddChild(runState), nullptr);
        toolBar = new CBatchToolBar(0);
        ASSERT_NE(root->AddChild(toolBar), nullptr);
        const qint64 pressed = CBatchToolBar::BATCH_BUTTON_PRESSED;
        const qint64 changed = CBatchToolBar::BATCH_STATE_CHANGED;
        runState->CIRegisterNotify(toolBar, pressed);
        toolBar->CIRegisterNotify(runState, changed);
        runState->CIRegisterNotify(list, REFRESH);
    }
    QString Status(qint32 index) const
    {
        const CFileSelectedInformation* item = list->GetItem(index);
        return item ? QStringLiteral("%1 %2").arg(item->GetFileStatus()).arg(
                          item->GetStringProperty(CFileSelectedInformation::kFileStatusMessageKey))
                    : QStringLiteral("<none>");
    }
    QString Cell(qint32 index, const CDumbObject* column) const
    {
        const CFileSelectedInformation* item = list->GetItem(index);
        const CSelectedInformation* row = item ? item->GetSelectedInformation() : nullptr;
        const CDumbObject* entry = row ? row->FindEntry(column->GetName()) : nullptr;
        return entry ? entry->GetVariantProperty(CDumbObject::kValueKey).toString() : QStringLiteral("<none>");
    }

    QTemporaryDir folder;
    CManualClockGuard clock;
    CScriptedPromptGuard prompts;
    std::unique_ptr<CBatchTestRoot> root;
    CCommandProcessor* processor = nullptr;
    CZV_BatchSystem* document = nullptr;
    CAllDescriptiveInformation* columns = nullptr;
    CAllFileSelectedInformation* list = nullptr;
    CAllGroupLevelFunctions* levels = nullptr;
    CBatchFileReader* reader = nullptr;
    CDescriptiveInformation* totalColumn = nullptr;
    CDescriptiveInformation* resultColumn = nullptr;
    CGroupSelectedFiles* runState = nullptr;  // children of the root
    CBatchToolBar* toolBar = nullptr;
};

}  // namespace batchtest

