#include "SmartSystem/ActionManagerTestSupport.h"

#include "SmartSystem/CActionManager.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr qint32 kCommandTextKey = zv::KeyIdOf("ActCmdTestText");
constexpr qint32 kCommandIntKey = zv::KeyIdOf("ActCmdTestInt");
constexpr qint32 kCommandColourKey = zv::KeyIdOf("ActCmdTestColour");
constexpr qint32 kCommandRealKey = zv::KeyIdOf("ActCmdTestReal");
constexpr qint32 kCommandSwitchKey = zv::KeyIdOf("ActCmdTestSwitch");
constexpr qint32 kCommandPasswordKey = zv::KeyIdOf("ActCmdTestPassword");
constexpr qint32 kCommandAnyKey = zv::KeyIdOf("ActCmdTestAny");
constexpr qint32 kCommandRectKey = zv::KeyIdOf("ActCmdTestRect");
ZV_REGISTER_PROPERTY_KEY(kCommandTextKey, "ActCmdTestText", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(kCommandIntKey, "ActCmdTestInt", PropertyType::Integer, 3);
ZV_REGISTER_PROPERTY_KEY(kCommandColourKey, "ActCmdTestColour", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(kCommandRealKey, "ActCmdTestReal", PropertyType::Real, 0.25);
ZV_REGISTER_PROPERTY_KEY(kCommandSwitchKey, "ActCmdTestSwitch", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(kCommandPasswordKey, "ActCmdTestPassword", PropertyType::Password, QStringLiteral("built-in"));
ZV_REGISTER_PROPERTY_KEY(kCommandAnyKey, "ActCmdTestAny", PropertyType::AnyValue, 5);
ZV_REGISTER_PROPERTY_KEY(kCommandRectKey, "ActCmdTestRect", PropertyType::Rectangle, QRect(1, 2, 3, 4));

const QString kManager = QStringLiteral("CActionManager");

CDataTransfer RunCommand(CActionManager* object, const char* command, const QVariantList& args = {})
{
    CDataTransfer packet;
    for (int i = 0; i < args.size(); ++i)
        packet.SetArg(CDataTransfer::ArgName(i + 1), args[i]);
    CActionManager::ExecuteAction(object, kManager, QString::fromLatin1(command), &packet);
    return packet;
}

std::optional<QString> UndoOf(const CDataTransfer& packet)
{
    const QVariant* undo = packet.GetArg(CDataTransfer::UndoName());
    return undo ? std::optional<QString>(undo->toString()) : std::nullopt;
}

QString ReturnText(const CDataTransfer& packet)
{
    const QVariant* value = packet.GetArg(CDataTransfer::ReturnName());
    return value ? value->toString() : QString();
}

class ActionManagerCommandsTest : public ::testing::Test
{
protected:
    CActionTree tree;
    CActionManager& child = *tree.child;
};

TEST_F(ActionManagerCommandsTest, GetRootAnswersTheRootOrNull)
{
    CDataTransfer packet = RunCommand(&child, "GetRoot");
    EXPECT_EQ(packet.m_errorCode, 0);
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->typeId(), QMetaType::ULongLong);
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toULongLong(), ObjectAddress(tree.root.get()));

    CActionManager alone;
    EXPECT_EQ(RunCommand(&alone, "GetRoot").GetArg(CDataTransfer::ReturnName())->toULongLong(), 0u);
}

TEST_F(ActionManagerCommandsTest, GetPropertyByExactName)
{
    CActionManager fresh;
    CDataTransfer name = RunCommand(&fresh, "GetProperty", {QStringLiteral("Name")});
    EXPECT_EQ(name.m_errorCode, 0);
    EXPECT_EQ(name.GetArg(CDataTransfer::ReturnName())->typeId(), QMetaType::QString);
    EXPECT_EQ(ReturnText(name), QString());

    child.SetIntProperty(kCommandIntKey, 8, CPropertyManager::kSilent);
    EXPECT_EQ(RunCommand(&child, "GetProperty", {QStringLiteral("ActCmdTestInt")}).GetArg(CDataTransfer::ReturnName())->toInt(), 8);
    EXPECT_EQ(RunCommand(&fresh, "GetProperty", {QStringLiteral("ActCmdTestInt")}).GetArg(CDataTransfer::ReturnName())->toInt(), 3);

    struct Case
    {
        QVariantList args;
        QString message;
    };
    const Case failures[] = {
        {{}, QStringLiteral("GetProperty must have a string argument for the property name.")},
        {{5}, QStringLiteral("GetProperty takes a string for the property name.")},
        {{QStringLiteral("name")}, QStringLiteral("Property name given does not exist.  Check spelling and case.")},
        {{QStringLiteral("NoSuchKeyAnywhere")}, QStringLiteral("Property name given does not exist.  Check spelling and case.")},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.message.toStdString());
        const CDataTransfer packet = RunCommand(&child, "GetProperty", c.args);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_EQ(packet.m_errorMessage, c.message);
        EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
    }
}

TEST_F(ActionManagerCommandsTest, SetPropertyFailuresChangeNothing)
{
    child.SetIntProperty(kCommandIntKey, 8, CPropertyManager::kSilent);
    struct Case
    {
        QVariantList args;
        QString message;
    };
    const Case failures[] = {
        {{}, QStringLiteral("SetProperty must have a string argument for the property name.")},
        {{1, 2}, QStringLiteral("SetProperty takes a string for the property name.")},
        {{QStringLiteral("ActCmdTestInt")}, QStringLiteral("SetProperty takes a second argument which is the property value.")},
        {{QStringLiteral("actcmdtestint"), 5},
         QStringLiteral("There is no property named: \"actcmdtestint\". Remember property names are case sensitive.")},
        {{QStringLiteral("ActCmdTestInt"), QStringLiteral("five")},
         QStringLiteral("SetProperty cannot convert the value to the type of the property \"ActCmdTestInt\".")},
        {{QStringLiteral("ActCmdTestInt"), QVariant()},
         QStringLiteral("SetProperty cannot convert the value to the type of the property \"ActCmdTestInt\".")},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.message.toStdString());
        const CDataTransfer packet = RunCommand(&child, "SetProperty", c.args);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_EQ(packet.m_errorMessage, c.message);
        EXPECT_EQ(UndoOf(packet), std::nullopt);
        EXPECT_EQ(child.GetIntProperty(kCommandIntKey), 8);
    }
    EXPECT_EQ(RunCommand(&child, "SetProperty", {QStringLiteral("ActCmdTestRect"), QStringLiteral("1,2,3,4")}).m_errorCode,
              CDataTransfer::kCriticalError);
    EXPECT_EQ(child.GetRectProperty(kCommandRectKey), QRect(1, 2, 3, 4));
}

TEST_F(ActionManagerCommandsTest, SetPropertyStoresTheKeysTypeAndAnExactUndoLine)
{
    const QString prefix = QStringLiteral("t1 = FindObjectUsingPath(\"/Child/\");t1.SetProperty(");
    struct Case
    {
        const char* what;
        qint32 key;
        const char* keyName;
        QVariant oldValue;  // stored before; invalid: the registered default applies
        QVariant argument;
        QVariant stored;
        std::optional<QString> undoTail;  // after the prefix
    };
    const Case cases[] = {
        {"text after text", kCommandTextKey, "ActCmdTestText", QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B"),
         QStringLiteral("\"ActCmdTestText\",\"A\",0);")},
        {"integer given as text", kCommandIntKey, "ActCmdTestInt", QVariant(), QStringLiteral("5"), 5,
         QStringLiteral("\"ActCmdTestInt\",\"3\",0);")},
        {"integer given as number", kCommandIntKey, "ActCmdTestInt", -4, 7, 7, QStringLiteral("\"ActCmdTestInt\",-4,0);")},
        {"real given as number", kCommandRealKey, "ActCmdTestReal", QVariant(), 1, 1.0,
         QStringLiteral("\"ActCmdTestReal\",0.25,0);")},
        {"switch given as number", kCommandSwitchKey, "ActCmdTestSwitch", QVariant(), 0, false,
         QStringLiteral("\"ActCmdTestSwitch\",\"true\",0);")},
        // A value holding quotes and brackets stays one argument.
        {"text with quotes and brackets", kCommandTextKey, "ActCmdTestText", QStringLiteral("a\"); Delete(\"]"),
         QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("\"ActCmdTestText\",\"a\"\"); Delete(\"\"]]\",0);")},
        // A bare text would read as a variable name: quoted.
        {"text after a number", kCommandTextKey, "ActCmdTestText", QStringLiteral("Hello"), 5, QStringLiteral("5"),
         QStringLiteral("\"ActCmdTestText\",\"Hello\",0);")},
        // A bare colour beyond the 32-bit range would read back as 0: quoted.
        {"colour after a number", kCommandColourKey, "ActCmdTestColour", QVariant(), 255, 255u,
         QStringLiteral("\"ActCmdTestColour\",\"4278190080\",0);")},
        // The key keeps any type; the number only comes back as a number when written bare.
        {"any value after text", kCommandAnyKey, "ActCmdTestAny", QVariant(), QStringLiteral("x"), QStringLiteral("x"),
         QStringLiteral("\"ActCmdTestAny\",5,0);")},
        {"password", kCommandPasswordKey, "ActCmdTestPassword", QStringLiteral("secret"), QStringLiteral("new"),
         QStringLiteral("new"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.oldValue.isValid())
            child.SetVariantProperty(c.key, c.oldValue, CPropertyManager::kSilent);
        else
            child.RemoveProperty(c.key);
        const CDataTransfer packet = RunCommand(&child, "SetProperty", {QString::fromLatin1(c.keyName), c.argument});
        EXPECT_EQ(packet.m_errorCode, 0) << packet.m_errorMessage.toStdString();
        const QVariant& stored = child.GetPropertyValue(c.key);
        EXPECT_EQ(stored.typeId(), c.stored.typeId());
        EXPECT_EQ(stored, c.stored);
        // The argument is converted in place.
        EXPECT_EQ(*packet.GetArg(CDataTransfer::ArgName(2)), c.stored);
        EXPECT_EQ(UndoOf(packet), c.undoTail ? std::optional<QString>(prefix + *c.undoTail) : std::nullopt);
        EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
    }
}

TEST_F(ActionManagerCommandsTest, SetPropertyUndoSwitchAndUnreachableObjects)
{
    child.SetStringProperty(kCommandTextKey, QStringLiteral("A"), CPropertyManager::kSilent);
    struct Case
    {
        const char* what;
        QVariant undoSwitch;  // invalid: not given
        bool recorded;
    };
    const Case cases[] = {
        {"not given", QVariant(), true},
        {"on", 1, true},
        {"off", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVariantList args{QStringLiteral("ActCmdTestText"), QStringLiteral("B")};
        if (c.undoSwitch.isValid())
            args << c.undoSwitch;
        EXPECT_EQ(UndoOf(RunCommand(&child, "SetProperty", args)).has_value(), c.recorded);
        EXPECT_EQ(child.GetStringProperty(kCommandTextKey), QStringLiteral("B"));
        child.SetStringProperty(kCommandTextKey, QStringLiteral("A"), CPropertyManager::kSilent);
    }

    // The root is found by "/"; an object that is in no tree would not be found by its path, so it
    // gets no undo line that would change some other object.
    const CDataTransfer atRoot = RunCommand(tree.root.get(), "SetProperty", {QStringLiteral("ActCmdTestText"), QStringLiteral("R")});
    EXPECT_EQ(UndoOf(atRoot),
              std::optional<QString>(QStringLiteral("t1 = FindObjectUsingPath(\"/\");t1.SetProperty(\"ActCmdTestText\",\"\",0);")));
    CActionManager alone;
    const CDataTransfer detached = RunCommand(&alone, "SetProperty", {QStringLiteral("ActCmdTestText"), QStringLiteral("B")});
    EXPECT_EQ(detached.m_errorCode, 0);
    EXPECT_EQ(UndoOf(detached), std::nullopt);
    EXPECT_EQ(alone.GetStringProperty(kCommandTextKey), QStringLiteral("B"));
}

TEST_F(ActionManagerCommandsTest, CIRegisterNotifyLinksLiveObjectsOnly)
{
    CActionManager partner;
    const qint64 id = CActionManager::s_commandBase + 50;
    const CDataTransfer first = RunCommand(&child, "CIRegisterNotify", {ObjectAddress(&partner), id});
    EXPECT_EQ(first.m_errorCode, 0);
    EXPECT_EQ(first.GetArg(CDataTransfer::ReturnName())->toBool(), true);
    const CNotifyItem* forward = nullptr;
    for (const CNotifyItem* item : partner.GetNotifyItems())
        if (!item->removed && item->partner == &child)
            forward = item;
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->notifyId, id);
    EXPECT_EQ(forward->alias, id);
    EXPECT_EQ(forward->priority, 10);
    EXPECT_FALSE(RunCommand(&child, "CIRegisterNotify", {ObjectAddress(&partner), id}).GetArg(CDataTransfer::ReturnName())->toBool());

    const CDataTransfer explicitAlias = RunCommand(&child, "CIRegisterNotify", {ObjectAddress(&partner), id + 1, id + 2, 3});
    EXPECT_TRUE(explicitAlias.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_TRUE(partner.HasNotify(&child, id + 1, id + 2));

    const CDataTransfer missing = RunCommand(&child, "CIRegisterNotify", {ObjectAddress(&partner)});
    EXPECT_EQ(missing.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_EQ(missing.m_errorMessage, QStringLiteral("CIRegisterNotify must have at least two arguments."));

    // A stale or forged address is a null reference: nothing is linked, nothing is touched.
    qulonglong stale = 0;
    {
        CActionManager gone;
        stale = ObjectAddress(&gone);
    }
    const int itemsBefore = int(child.GetNotifyItems().size());
    for (const QVariant& address : {QVariant(stale), QVariant(qulonglong(0x10)), QVariant(12345)}) {
        const CDataTransfer packet = RunCommand(&child, "CIRegisterNotify", {address, id + 3});
        EXPECT_EQ(packet.m_errorCode, 0);
        EXPECT_FALSE(packet.GetArg(CDataTransfer::ReturnName())->toBool());
    }
    EXPECT_EQ(int(child.GetNotifyItems().size()), itemsBefore);
}

TEST_F(ActionManagerCommandsTest, CreateAllCommunicationsSetsTheFlag)
{
    child.SetLinksCreated(false);
    const CDataTransfer packet = RunCommand(&child, "CreateAllCommunications");
    EXPECT_EQ(packet.m_errorCode, 0);
    EXPECT_TRUE(child.AreLinksCreated());
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toBool(), true);
}

// What a listing command showed (the cells of its dialog's table, row by row, read while the
// dialog ran) and returned.
struct CListing
{
    qint32 errorCode = -1;
    QString text;
    // Dialogs run through the prompt service, as every modal dialog is.
    int dialogs = 0;
    // The dialog was gone when the command had returned.
    bool deleted = false;
    QStringList headers;
    QList<QStringList> rows;
};

CListing ShowListing(CActionManager* object, const char* command)
{
    CListing listing;
    CScriptedPromptGuard prompts;
    QPointer<QDialog> shown;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        shown = dialog;
        if (const auto* table = dialog->findChild<QTableWidget*>()) {
            for (int c = 0; c < table->columnCount(); ++c)
                listing.headers << table->horizontalHeaderItem(c)->text();
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList row;
                for (int c = 0; c < table->columnCount(); ++c)
                    row << (table->item(r, c) ? table->item(r, c)->text() : QString());
                listing.rows << row;
            }
        }
        return int(QDialog::Accepted);
    }));
    const CDataTransfer packet = RunCommand(object, command);
    listing.errorCode = packet.m_errorCode;
    listing.text = ReturnText(packet);
    for (const CScriptedPromptService::Prompt& prompt : prompts->Prompts())
        listing.dialogs += prompt.kind == CScriptedPromptService::Kind::Dialog ? 1 : 0;
    listing.deleted = listing.dialogs == 1 && !shown;
    EXPECT_TRUE(prompts->Windows().isEmpty());
    return listing;
}

bool SortedBy(const QList<QStringList>& rows, int column)
{
    for (int r = 1; r < rows.size(); ++r)
        if (rows[r][column] < rows[r - 1][column])
            return false;
    return true;
}

TEST_F(ActionManagerCommandsTest, ShowAllActionsListsUserCommands)
{
    const CListing listing = ShowListing(&child, "ShowAllActions");
    EXPECT_EQ(listing.errorCode, 0);
    // A modal dialog that the command waits for and takes down again.
    ASSERT_EQ(listing.dialogs, 1);
    EXPECT_TRUE(listing.deleted);
    EXPECT_EQ(listing.headers, (QStringList{QStringLiteral("ClassName"), QStringLiteral("ActionName"),
                                            QStringLiteral("ActionType"), QStringLiteral("Description")}));

    int userCommands = 0;
    for (const CRegisterAction* record : CActionManager::GetActionRegistry())
        userCommands += record->kind == CRegisterAction::USER ? 1 : 0;
    EXPECT_EQ(listing.rows.size(), userCommands);
    EXPECT_TRUE(SortedBy(listing.rows, 1));
    QStringList commands;
    for (const QStringList& row : listing.rows) {
        EXPECT_FALSE(row[0].isEmpty() || row[1].isEmpty());
        EXPECT_EQ(row[2], QStringLiteral("USER"));
        commands << row[1];
    }
    EXPECT_TRUE(commands.contains(QStringLiteral("GetRoot")));
    EXPECT_FALSE(commands.contains(QStringLiteral("CIRegisterNotify")));
    EXPECT_FALSE(commands.contains(QStringLiteral("CreateAllCommunications")));

    const QStringList lines = listing.text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), userCommands + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("CActionManager\t(Optional)\tGetRoot\tUSER\t"
                                              "Gets the root of all objects (e.g. t1 = GetRoot();)")));
    for (const QString& line : lines.mid(0, userCommands))
        EXPECT_EQ(line.count(QLatin1Char('\t')), 4) << line.toStdString();
}

TEST_F(ActionManagerCommandsTest, ShowAllPropertiesListsEveryKey)
{
    CPropertyRegisterItem* intKey = CPropertyManager::FindPropertyDescriptor(kCommandIntKey);
    intKey->alias = QStringLiteral("Test Count");
    intKey->prompt = QStringLiteral("Enter the count");

    const CListing listing = ShowListing(&child, "ShowAllProperties");
    EXPECT_EQ(listing.errorCode, 0);
    ASSERT_EQ(listing.dialogs, 1);
    EXPECT_TRUE(listing.deleted);
    EXPECT_EQ(listing.headers, (QStringList{QStringLiteral("Name"), QStringLiteral("Alias"), QStringLiteral("DefaultValue"),
                                            QStringLiteral("Type"), QStringLiteral("Prompt")}));
    EXPECT_EQ(listing.rows.size(), CPropertyManager::GetKeyRegistry().size());
    EXPECT_TRUE(SortedBy(listing.rows, 0));

    const auto row = [&](const QString& name) {
        for (const QStringList& r : listing.rows)
            if (r[0] == name)
                return r;
        return QStringList();
    };
    EXPECT_EQ(row(QStringLiteral("ActCmdTestInt")),
              (QStringList{QStringLiteral("ActCmdTestInt"), QStringLiteral("Test Count"), QStringLiteral("3"),
                           QStringLiteral("1"), QStringLiteral("Enter the count (... to ...)")}));
    EXPECT_EQ(row(QStringLiteral("LinkType")).value(1), QStringLiteral("LinkType"));
    EXPECT_FALSE(row(QStringLiteral("ActCmdTestPassword")).value(2).contains(QStringLiteral("built-in")));

    const QString& text = listing.text;
    EXPECT_EQ(text.count(QLatin1Char('\n')), CPropertyManager::GetKeyRegistry().size());
    EXPECT_TRUE(text.contains(QStringLiteral("ActCmdTestInt\tTest Count\t3\t1\tEnter the count (... to ...)\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("built-in")));
    intKey->alias.clear();
    intKey->prompt = QStringLiteral("Enter the appropriate value for this property.");
}

TEST_F(ActionManagerCommandsTest, ShownListingsFitTheirColumnsToTheText)
{
    // A user who looks at a listing sees every column as wide as its widest cell or its header.
    for (const char* command : {"ShowAllProperties", "ShowAllActions"}) {
        CScriptedPromptGuard prompts;
        QList<int> widths;
        QList<int> fitted;
        prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
            dialog->show();
            if (const auto* table = dialog->findChild<QTableWidget*>()) {
                const QHeaderView* header = table->horizontalHeader();
                const QAbstractItemView* view = table;  // the table view's own measure, public here
                for (int c = 0; c < table->columnCount(); ++c) {
                    widths << table->columnWidth(c);
                    fitted << qBound(header->minimumSectionSize(),
                                     qMax(view->sizeHintForColumn(c), header->sectionSizeHint(c)),
                                     header->maximumSectionSize());
                }
            }
            return int(QDialog::Accepted);
        }));
        EXPECT_EQ(RunCommand(&child, command).m_errorCode, 0) << command;
        EXPECT_FALSE(widths.isEmpty()) << command;
        EXPECT_EQ(widths, fitted) << command;
    }
}

TEST_F(ActionManagerCommandsTest, ListingsOverAndOverLeaveNoWindowBehind)
{
    // A script that lists again and again (fuzzing ran one until memory ran out) must not pile up
    // windows, whatever answers the dialogs.
    CScriptedPromptGuard prompts;
    const qsizetype before = QApplication::topLevelWidgets().size();
    for (int round = 0; round < 3; ++round) {
        for (const char* command : {"ShowAllProperties", "ShowAllActions"}) {
            EXPECT_EQ(RunCommand(&child, command).m_errorCode, 0) << command;
            EXPECT_EQ(QApplication::topLevelWidgets().size(), before) << command;
        }
    }
    EXPECT_TRUE(prompts->Windows().isEmpty());
}

}  // namespace
