// The error table: its entries found by code, the title and text of ShowError in each display
// mode, and the last code it records.
#include "ErrorHandling/CAllErrors.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "Utilities/CClock.h"
#include "WidgetComponents/CScriptedPromptService.h"
#include "WidgetComponents/CTimedMessage.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <memory>
#include <vector>

namespace {

using treetest::CTestRoot;

// A table placed in a tree, so that it makes its entries as it does in the application.
class ErrorTableTest : public ::testing::Test
{
protected:
    ErrorTableTest()
    {
        table = new CAllErrors(QStringLiteral("AllFCSErrors"), QStringLiteral("Errors of the file manager"));
        root.AddChild(table);
    }
    ~ErrorTableTest() override
    {
        qDeleteAll(prompts->Windows());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CManualClockGuard clock;
    CScriptedPromptGuard prompts;
    CTestRoot root;
    CAllErrors* table = nullptr;
};

TEST_F(ErrorTableTest, HoldsTheEntriesInTheirOrderAndEachCodeOnce)
{
    const std::vector<qint32> order = {0,  1,  3,  4,  5,  30, 6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                       16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 38, 45, 46};
    ASSERT_EQ(table->GetChildCount(), qint32(order.size()));
    for (qint32 i = 0; i < table->GetChildCount(); ++i) {
        const auto* entry = dynamic_cast<const CError*>(table->GetChildAt(i));
        ASSERT_NE(entry, nullptr) << "child " << i;
        EXPECT_EQ(entry->GetErrorCode(), order[size_t(i)]) << "child " << i;
        EXPECT_EQ(table->FindError(order[size_t(i)]), entry);
    }
    // Making the entries again, as a table read back from a file would, adds none twice.
    table->CreateChildren();
    EXPECT_EQ(table->GetChildCount(), qint32(order.size()));
    EXPECT_EQ(table->FindError(2), nullptr);
    EXPECT_EQ(table->FindError(31), nullptr);
}

TEST_F(ErrorTableTest, EntriesCarryNameMessageAndCorrectiveAction)
{
    struct Row
    {
        CError::ERROR_CODE code;
        const char* name;
        const char* message;
        const char* action;
    };
    const Row rows[] = {
        {CError::NoError, "NoError", "No error", ""},
        {CError::FileNotFCS, "FileNotFCS", "File is not a FCS file.", "The file that is being opened is not a legal FCS file."},
        {CError::RequiredKeywordsMissing, "RequiredKeywordsMissing", "One or more important system keywords are missing.",
         "The keywords that would cause this error are $Mode, $PnR, or $PnB.  Contact manufacturer of software that "
         "generated the file."},
        {CError::KeywordReadError, "KeywordReadError", "An error was encountered when trying to read keywords.",
         "The  file's configuration could be corrupted."},
        {CError::PnBUnimplementedValue, "PnBUnimplementedValue", "$PnB is not 8, 16, 24, or 32.",
         "This version of file manager only supports 8, 16, 24, or 32 parameter sizes. Please contact technical "
         "support and report this error."},
        {CError::IllegalDataSegmentOffsets, "IllegalDataSegmentOffsets", "Data segment offsets are invalid.  ",
         "One or both of the offsets to the data segment are invalid.  "},
        {CError::MemoryAllocationError, "MemoryAllocationError", "Memory could not be allocated.",
         "Your system is running low on memory."},
        {CError::DatasetWriteCRCError, "DatasetWriteCRCError", "An error occurred when writing the file.",
         "The content of the file appears to be corrupted."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CError* entry = table->FindError(row.code);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetName(), QString::fromLatin1(row.name));
        EXPECT_EQ(entry->GetStringProperty(CDumbObject::kUserNameKey), QString::fromLatin1(row.name));
        EXPECT_EQ(entry->GetStringProperty(CDumbObject::kDescriptionKey), QString::fromLatin1(row.message));
        EXPECT_EQ(entry->GetCorrectiveAction(), QString::fromLatin1(row.action));
    }
}

TEST_F(ErrorTableTest, EveryCodeTheFileReadersThrowHasAnEntry)
{
    for (const CError::ERROR_CODE code :
         {CError::FileDoesntExist, CError::CannotBeCreated, CError::CannotBeOpened, CError::CannotBeWritten,
          CError::FileNotFCS, CError::IllegalConfiguration, CError::RequiredKeywordsMissing, CError::KeywordReadError,
          CError::KeywordWriteError, CError::DataReadError, CError::DataWriteError, CError::IllegalModeValue,
          CError::UnknownByteOrder, CError::MODEKeywordMissing, CError::PARKeywordMissing,
          CError::IllegalNumberOfParameters, CError::ResolutionKeywordMissing, CError::IllegalValueOfKeyword,
          CError::PnEKeywordMissing, CError::IllegalLogDecades, CError::PnBKeywordMissing,
          CError::PnBUnimplementedValue, CError::DATATYPEKeywordMissing, CError::DATATYPEUnimplementedValue,
          CError::IllegalDataSegmentOffsets, CError::IllegalNextdataValue, CError::MemoryAllocationError,
          CError::DatasetWriteCRCError, CError::TemplateNotWellFormed, CError::TemplateNestedTooDeeply}) {
        const CError* entry = table->FindError(code);
        ASSERT_NE(entry, nullptr) << "code " << code;
        EXPECT_FALSE(entry->GetStringProperty(CDumbObject::kDescriptionKey).isEmpty()) << "code " << code;
        EXPECT_FALSE(entry->GetCorrectiveAction().isEmpty()) << "code " << code;
    }
}

TEST_F(ErrorTableTest, ShowErrorTitlesAndTextsInEachMode)
{
    enum Shown { Nothing, Box, Timed };
    struct Case
    {
        const char* label;
        qint32 type;
        const char* origin;  // null: the default origin
        qint32 code;
        QString context;
        QString details;
        Shown shown;
        QString title;
        QString text;
    };
    const std::vector<Case> cases = {
        {"box with a file", 1, "File Manager", 4, QStringLiteral("C:/data/a.fcs"), QString(), Box,
         QStringLiteral("File Manager Error For C:/data/a.fcs"),
         QStringLiteral("File cannot be opened.\nMake sure you have sufficient access rights.")},
        {"details on their own line", 1, "File Manager", 9, QStringLiteral("b.fcs"), QStringLiteral("TEXT at 58"), Box,
         QStringLiteral("File Manager Error For b.fcs"),
         QStringLiteral("An error was encountered when trying to read keywords.\nTEXT at 58\nThe  file's configuration "
                        "could be corrupted.")},
        {"default origin, no context", 1, nullptr, 6, QString(), QString(), Box, QStringLiteral("Application Error"),
         QStringLiteral("File is not a FCS file.\nThe file that is being opened is not a legal FCS file.")},
        {"unknown code", 1, "File Manager", 77, QString(), QString(), Box, QStringLiteral("Unknown Error:  "),
         QStringLiteral("Unknown error:  77.")},
        {"unknown code with a file, details not shown", 1, "File Manager", 77, QStringLiteral("c.fcs"),
         QStringLiteral("ignored"), Box, QStringLiteral("Unknown Error:   For c.fcs"),
         QStringLiteral("Unknown error:  77.")},
        {"self-closing message", 2, "File Manager", 4, QStringLiteral("a.fcs"), QStringLiteral("more"), Timed,
         QString(), QStringLiteral("File cannot be opened.<br>more<br>Make sure you have sufficient access rights.")},
        {"any other type is a self-closing message", 7, "File Manager", 77, QString(), QString(), Timed, QString(),
         QStringLiteral("Unknown error:  77.")},
        {"nothing at all", 0, "File Manager", 4, QStringLiteral("a.fcs"), QString(), Nothing, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        prompts->ClearPrompts();
        qDeleteAll(prompts->Windows());
        table->SetIntProperty(CAllErrors::kErrorMessageTypeKey, c.type, CPropertyManager::kSilent);
        if (c.origin)
            table->SetStringProperty(CAllErrors::kErrorOriginKey, QString::fromLatin1(c.origin), CPropertyManager::kSilent);
        else
            table->RemoveProperty(CAllErrors::kErrorOriginKey);
        table->SetIntProperty(CAllErrors::kLastErrorKey, 3, CPropertyManager::kSilent);

        table->ShowError(c.code, c.context, c.details);

        const QList<CScriptedPromptService::Prompt> asked = prompts->Prompts();
        switch (c.shown) {
        case Nothing:
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_EQ(table->GetLastError(), 3) << "a table that shows nothing records nothing";
            break;
        case Box:
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].kind, CScriptedPromptService::Kind::Message);
            EXPECT_EQ(asked[0].icon, CPromptService::Icon::Warning);
            EXPECT_EQ(asked[0].buttons, CPromptService::Buttons(CPromptService::Ok));
            EXPECT_EQ(asked[0].title, c.title);
            EXPECT_EQ(asked[0].text, c.text);
            EXPECT_EQ(table->GetLastError(), c.code);
            break;
        case Timed: {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].kind, CScriptedPromptService::Kind::Window);
            const QList<QWidget*> windows = prompts->Windows();
            ASSERT_EQ(windows.size(), 1);
            auto* message = qobject_cast<CTimedMessage*>(windows[0]);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->Text(), c.text);
            EXPECT_EQ(message->SecondsLeft(), CAllErrors::kTimedMessageSeconds);
            EXPECT_EQ(table->GetLastError(), c.code);
            break;
        }
        }
    }
}

TEST_F(ErrorTableTest, LastErrorIsAnnouncedToPartners)
{
    // A partner linked for property changes hears of the recorded code.
    struct Listener : CDumbObject
    {
        QList<qint32> heard;
        bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
        {
            if (id == PROPERTY_CHANGED && packet)
                if (const QVariant* key = packet->GetArg(QStringLiteral("PropID")); key && key->toInt() == CAllErrors::kLastErrorKey)
                    heard.append(packet->GetArg(QStringLiteral("PropValue"))->toInt());
            return CDumbObject::OnNotify(sender, id, code, packet);
        }
    } listener;
    listener.CIRegisterNotify(table, CPropertyManager::PROPERTY_CHANGED, CPropertyManager::PROPERTY_CHANGED,
                              CCommonInterface::kDefaultPriority);
    table->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 1, CPropertyManager::kSilent);
    table->ShowError(12, QStringLiteral("d.fcs"));
    EXPECT_EQ(listener.heard, QList<qint32>{12});
}

TEST(ErrorTableObjects, PropertyListShowsOnlyTheLastCodeReadOnlyAndEntriesInFourColumns)
{
    CAllErrors table;
    EXPECT_EQ(table.GetName(), QStringLiteral("AllErrors"));
    EXPECT_EQ(table.GetChildCount(), 0) << "entries are made when the table joins a tree";
    const QList<CEditPropertyItem*>& items = table.GetPropertyItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->propertyId, CAllErrors::kLastErrorKey);
    EXPECT_EQ(items[0]->lockState, CEditPropertyItem::Locked);
    QList<qint32> columns;
    for (const CShowPropertyItem* shown : table.GetShownProperties())
        columns << shown->propertyId;
    EXPECT_EQ(columns, (QList<qint32>{CDumbObject::kNameKey, CError::kErrorCodeKey, CDumbObject::kDescriptionKey,
                                      CError::kCorrectiveActionKey}));
    EXPECT_EQ(table.GetIntProperty(CAllErrors::kErrorMessageTypeKey), CAllErrors::kShowMessageBox);
}

}  // namespace
