// The object-tree script commands: finding, deleting, folder and editor-button settings.
#include "SmartObjectTestSupport.h"

#include "SmartSystem/CDataTransfer.h"

#include <gtest/gtest.h>

namespace {

CDataTransfer Packet(const QVariantList& args)
{
    CDataTransfer packet;
    for (int i = 0; i < args.size(); ++i)
        packet.SetArg(CDataTransfer::ArgName(i + 1), args[i]);
    return packet;
}

// A command handler as a plain function.  The tables hold these rather than pointers to member
// functions: GCC 12's vptr check of a call through a pointer to member function reads the object
// only on the branch for virtual functions, so for a non-virtual handler called on a fixture
// member it checks an uninitialised stack slot and the sanitizer build crashes.  With the member
// function as a template argument the call is an ordinary one.
using Handler = void (*)(CSmartObject* object, CDataTransfer* packet);
template <void (CSmartObject::*Method)(CDataTransfer*)>
void Call(CSmartObject* object, CDataTransfer* packet)
{
    (object->*Method)(packet);
}

QVariant Result(CDataTransfer& packet)
{
    const QVariant* value = packet.GetArg(CDataTransfer::ReturnName());
    return value ? *value : QVariant();
}

class SmartObjectCommands : public ::testing::Test
{
protected:
    SmartObjectCommands()
    {
        a = new CSmartObject(QStringLiteral("A"), QString());
        root.AddChild(a);
        b = new CSmartObject(QStringLiteral("B"), QString());
        a->AddChild(b);
    }
    treetest::CTestRoot root;
    CSmartObject* a = nullptr;
    CSmartObject* b = nullptr;
};

TEST_F(SmartObjectCommands, FindingCommands)
{
    struct Case
    {
        const char* what;
        Handler handler;
        QVariantList args;
        CDumbObject* expected;
        QString message;
    };
    const QList<Case> cases = {
        {"GetChild direct", &Call<&CSmartObject::DoGetChild>, {QStringLiteral("A")}, a, QString()},
        {"GetChild no grandchild", &Call<&CSmartObject::DoGetChild>, {QStringLiteral("B")}, nullptr, "No child found."},
        {"GetChild no name", &Call<&CSmartObject::DoGetChild>, {}, nullptr, "No name given in argument."},
        {"FindChild grandchild", &Call<&CSmartObject::DoFindChild>, {QStringLiteral("B")}, b, QString()},
        {"FindChild empty", &Call<&CSmartObject::DoFindChild>, {QString()}, nullptr, "No child found."},
        {"FindChild no name", &Call<&CSmartObject::DoFindChild>, {}, nullptr, "No name given in argument."},
        {"by class", &Call<&CSmartObject::DoFindChildUsingClassName>, {QStringLiteral("CSmartObject")}, a, QString()},
        {"by unknown class", &Call<&CSmartObject::DoFindChildUsingClassName>, {QStringLiteral("CNoSuch")}, nullptr,
         "No child found."},
        {"by class missing", &Call<&CSmartObject::DoFindChildUsingClassName>, {}, nullptr,
         "No class name given in argument."},
        {"path", &Call<&CSmartObject::DoFindObjectUsingPath>, {QStringLiteral("A/B")}, b, QString()},
        {"path missing", &Call<&CSmartObject::DoFindObjectUsingPath>, {}, nullptr, "No path given in argument."},
        {"path unknown", &Call<&CSmartObject::DoFindObjectUsingPath>, {QStringLiteral("A/X")}, nullptr, "No child found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDataTransfer packet = Packet(c.args);
        c.handler(&root, &packet);
        EXPECT_EQ(packet.m_errorMessage, c.message);
        EXPECT_EQ(packet.m_errorCode, c.message.isEmpty() ? CDataTransfer::kSuccess : CDataTransfer::kCriticalError);
        if (c.expected || !c.args.isEmpty()) {
            EXPECT_EQ(Result(packet).toULongLong(), ObjectAddress(c.expected));
        }
    }
}

TEST_F(SmartObjectCommands, DeleteChildTakesANameOrALiveAddress)
{
    CDataTransfer find = Packet({QStringLiteral("A")});
    root.DoGetChild(&find);
    const QVariant address = Result(find);

    struct Case
    {
        const char* what;
        QVariantList args;
        bool result;
        QString message;
    };
    const QList<Case> cases = {
        {"no such name", {QStringLiteral("Z"), false, false}, false, QString()},
        {"boolean", {true}, false, "DeleteChild first argument must be a string or a valid address."},
        {"nothing", {}, false, "DeleteChild requires at least one parameter."},
        {"address of a grandchild", {QVariant(ObjectAddress(b)), false, false}, false, QString()},
        {"forged address", {QVariant(qulonglong(0x10)), false, false}, false, QString()},
        {"address", {address, false, false}, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDataTransfer packet = Packet(c.args);
        root.DoDeleteChild(&packet);
        EXPECT_EQ(Result(packet).toBool(), c.result);
        EXPECT_EQ(packet.m_errorMessage, c.message);
    }
    EXPECT_EQ(root.GetChild(QStringLiteral("A")), nullptr);
}

TEST_F(SmartObjectCommands, SetEditButtonsStoresTheMaskOnlyWhenEveryNameIsKnown)
{
    struct Case
    {
        QVariantList args;
        qint32 expected;
        QString messageStart;
    };
    const QList<Case> cases = {
        {{QStringLiteral("Edit"), QStringLiteral("Help")}, 130, QString()},
        {{QStringLiteral("Help"), QStringLiteral("edit")}, 130, "edit: No such button.  Check spelling"},
        {{}, 0, QString()},
        {{QStringLiteral("Delete_Some"), QStringLiteral("Add")}, 4097, QString()},
    };
    for (const Case& c : cases) {
        CDataTransfer packet = Packet(c.args);
        a->DoSetEditButtons(&packet);
        EXPECT_EQ(a->GetIntProperty(CSmartObject::kEditButtonStatesKey), c.expected);
        if (c.messageStart.isEmpty())
            EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
        else
            EXPECT_TRUE(packet.m_errorMessage.startsWith(c.messageStart)) << packet.m_errorMessage.toStdString();
    }
}

TEST_F(SmartObjectCommands, FolderSettings)
{
    struct Case
    {
        const char* what;
        Handler handler;
        qint32 key;
        QVariantList args;
        QString stored;
        QString message;
    };
    const QString pick = QStringLiteral("SetPickFolder");
    const QList<Case> cases = {
        {"pick by address", &Call<&CSmartObject::DoSetPickFolder>, CSmartObject::kPickFolderKey,
         {QVariant(ObjectAddress(b))}, b->GetObjectPath(), QString()},
        {"pick text", &Call<&CSmartObject::DoSetPickFolder>, CSmartObject::kPickFolderKey, {QStringLiteral("x/y")}, "x/y",
         QString()},
        {"pick address 0", &Call<&CSmartObject::DoSetPickFolder>, CSmartObject::kPickFolderKey, {QVariant(qulonglong(0))},
         QString(), QString()},
        {"pick boolean", &Call<&CSmartObject::DoSetPickFolder>, CSmartObject::kPickFolderKey, {true}, "keep",
         "SetPickFolder requires either a string for the path or the address of the object."},
        {"tree missing", &Call<&CSmartObject::DoSetTreeFolder>, CSmartObject::kTreeFolderKey, {}, "keep",
         "SetTreeFolder requires an argument."},
        {"tree forged address", &Call<&CSmartObject::DoSetTreeFolder>, CSmartObject::kTreeFolderKey,
         {QVariant(qulonglong(0x20))}, "keep", "SetTreeFolder was given an address that is no object."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->SetStringProperty(c.key, QStringLiteral("keep"), CPropertyManager::kSilent);
        CDataTransfer packet = Packet(c.args);
        c.handler(a, &packet);
        EXPECT_EQ(a->GetStringProperty(c.key), c.stored);
        EXPECT_EQ(packet.m_errorMessage, c.message);
    }
    EXPECT_EQ(b->GetObjectPath(), QStringLiteral("/A/B/"));

    CDataTransfer path = Packet({QStringLiteral("c:/temp")});
    a->DoSetFilePath(&path);
    EXPECT_EQ(a->GetStringProperty(CSmartObject::kFilePathKey), QStringLiteral("c:/temp/"));
    EXPECT_EQ(Result(path).toInt(), 1);
}

}  // namespace
