// The tree properties editor as the script command opens it: the first selection, the title,
// deleting with and without permission, Cancel bringing deleted objects back, the report of all
// information, and many openings without widgets or links left behind.
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/EditorDialogTestSupport.h"
#include "PropertySystem/CSmartListView.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CTreeEditPropertiesDialog.h"
#include "PropertySystem/PropertySheetFixture.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>

namespace {

using editortest::Flush;
using editortest::LiveLinks;
using editortest::Messages;
using sheettest::kText;
using Scripted = CScriptedPromptService;

CDumbObject* AddLeaf(CSmartObject* parent, const char* name, qint32 deletable)
{
    auto* leaf = new CDumbObject(QString::fromLatin1(name), QString());
    leaf->ClearProperties();
    leaf->AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    leaf->SetStringProperty(kText, QStringLiteral("opened"), CPropertyManager::kSilent);
    leaf->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(name), CPropertyManager::kSilent);
    leaf->SetIntProperty(CDumbObject::kUserDeletableKey, deletable, CPropertyManager::kSilent);
    parent->AddChild(leaf);
    return leaf;
}

// Root and Group list no properties; the leaves do.
struct Tree
{
    Tree()
    {
        sheettest::RegisterKeys();
        root.ClearProperties();
        root.SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Root"), CPropertyManager::kSilent);
        group = new CSmartObject(QStringLiteral("Group"), QString());
        group->ClearProperties();
        root.AddChild(group);
        AddLeaf(group, "Leaf", 1);
        AddLeaf(&root, "Kept", 0);
        AddLeaf(&root, "Spare", 1);
    }
    CDumbObject* Find(const char* name) const
    {
        if (CDumbObject* child = root.GetChild(QString::fromLatin1(name)))
            return child;
        auto* g = dynamic_cast<CSmartObject*>(root.GetChild(QStringLiteral("Group")));
        return g ? g->GetChild(QString::fromLatin1(name)) : nullptr;
    }
    CSmartObject root{QStringLiteral("Root"), QString()};
    CSmartObject* group = nullptr;
};

CTreeEditPropertiesDialog* OpenTree(CSmartObject& root, const QString& title = QString())
{
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("Modeless"));
    packet.SetArg(CDataTransfer::ArgName(5), QStringLiteral("Delete"));
    if (!title.isEmpty())
        packet.SetArg(CDataTransfer::ArgName(6), title);
    root.DoEditTreeProperties(&packet);
    const QVariant* answer = packet.GetArg(CDataTransfer::ReturnName());
    EXPECT_TRUE(answer && answer->toInt() == -1) << "modeless answers -1 at once";
    return dynamic_cast<CTreeEditPropertiesDialog*>(root.FindOpenEditor(CSmartObject::TREE_EDITOR, 0));
}

class TreeEditPropertiesDialogTest : public ::testing::Test
{
protected:
    void TearDown() override { Flush(); }
    CTestLogSink log;
    CScriptedPromptGuard prompts;
};

TEST_F(TreeEditPropertiesDialogTest, TheFirstSelectionWalksFirstChildrenToAnObjectWithItems)
{
    Tree tree;
    CTreeEditPropertiesDialog* dialog = OpenTree(tree.root);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetSelectedObject(), tree.Find("Leaf"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Properties for Leaf")) << "the default title follows";
    EXPECT_EQ(tree.root.FindOpenEditor(CSmartObject::TREE_EDITOR, 0), static_cast<CCommonInterface*>(dialog));
    dialog->OnOK();
    EXPECT_EQ(tree.root.FindOpenEditor(CSmartObject::TREE_EDITOR, 0), nullptr);
}

TEST_F(TreeEditPropertiesDialogTest, ShowAllSelectsNothingAndAnOpenersTitleStays)
{
    Tree tree;
    auto* dialog = dynamic_cast<CTreeEditPropertiesDialog*>(
        CObjectEditorFactory::CreateTreeEditor(&tree.root, false, nullptr));
    ASSERT_NE(dialog, nullptr);
    tree.root.RegisterOpenEditor(dialog, CSmartObject::TREE_EDITOR);
    dialog->SetShowAllMode(true);
    dialog->SetTitle(QStringLiteral("Information"));
    EXPECT_EQ(dialog->Run(false), -1);
    EXPECT_EQ(dialog->GetSelectedObject(), nullptr);
    QTreeWidgetItem* first = dialog->GetTree()->topLevelItem(0);
    ASSERT_NE(first, nullptr);
    dialog->GetTree()->setCurrentItem(first);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Information"));
    dialog->OnOK();
}

TEST_F(TreeEditPropertiesDialogTest, DeletingAsksAndRespectsPermission)
{
    struct Case
    {
        const char* name;
        CPromptService::Button answer;
        bool gone;
        const char* title;
    };
    const Case cases[] = {
        {"Spare", CPromptService::Yes, true, "Delete Item"},
        {"Spare", CPromptService::No, false, "Delete Item"},
        {"Kept", CPromptService::Ok, false, "Warning"},
    };
    for (const Case& c : cases) {
        Tree tree;
        CTreeEditPropertiesDialog* dialog = OpenTree(tree.root);
        CDumbObject* target = tree.Find(c.name);
        dialog->GetSheet()->SetObject(target);
        prompts->ClearPrompts();
        prompts->Expect(Scripted::Answer::Button(c.answer));
        dialog->OnDeleteItem();
        ASSERT_EQ(Messages(prompts.Service()).size(), 1) << c.name;
        EXPECT_EQ(Messages(prompts.Service())[0].title, QString::fromLatin1(c.title));
        if (QByteArray(c.title) == "Warning")
            EXPECT_EQ(Messages(prompts.Service())[0].text, QStringLiteral("You do not have permission to delete this object."));
        else
            EXPECT_EQ(Messages(prompts.Service())[0].text,
                      QStringLiteral("Are you sure you want to delete the selected object, %1?").arg(c.name));
        EXPECT_EQ(tree.Find(c.name) == nullptr, c.gone) << c.name;
        dialog->OnOK();
        Flush();
    }
}

TEST_F(TreeEditPropertiesDialogTest, TheRootCannotBeDeleted)
{
    Tree tree;
    CTreeEditPropertiesDialog* dialog = OpenTree(tree.root);
    dialog->GetSheet()->SetObject(&tree.root);
    prompts->Expect(Scripted::Answer::Button(CPromptService::Ok));
    dialog->OnDeleteItem();
    ASSERT_EQ(Messages(prompts.Service()).size(), 1);
    EXPECT_EQ(Messages(prompts.Service())[0].title, QStringLiteral("Warning"));
    EXPECT_FALSE(dialog->IsDone());
    dialog->OnOK();
}

TEST_F(TreeEditPropertiesDialogTest, CancelAfterDeletingBringsTheObjectBack)
{
    Tree tree;
    CTreeEditPropertiesDialog* dialog = OpenTree(tree.root);
    ASSERT_TRUE(dialog->HasClone());
    tree.Find("Leaf")->SetStringProperty(kText, QStringLiteral("edited"), CPropertyManager::kSilent);
    dialog->GetSheet()->SetObject(tree.Find("Spare"));
    prompts->Expect(Scripted::Answer::Button(CPromptService::Yes));
    dialog->OnDeleteItem();
    ASSERT_EQ(tree.Find("Spare"), nullptr);
    dialog->reject();
    ASSERT_NE(tree.Find("Spare"), nullptr);
    EXPECT_EQ(tree.Find("Leaf")->GetStringProperty(kText), QStringLiteral("opened"));
    EXPECT_EQ(tree.root.FindOpenEditor(CSmartObject::TREE_EDITOR, 0), nullptr);
}

TEST_F(TreeEditPropertiesDialogTest, DeleteAllKeepsTheProtectedChildren)
{
    Tree tree;
    auto* dialog = dynamic_cast<CTreeEditPropertiesDialog*>(
        CObjectEditorFactory::CreateTreeEditor(&tree.root, false, nullptr));
    tree.root.RegisterOpenEditor(dialog, CSmartObject::TREE_EDITOR);
    dialog->SetShowDeleteAll(true);
    dialog->Run(false);
    tree.Find("Kept")->SetIntProperty(CDumbObject::kUserDeletableKey, 0, CPropertyManager::kSilent);
    tree.group->SetIntProperty(CDumbObject::kUserDeletableKey, 1, CPropertyManager::kSilent);
    prompts->Expect(Scripted::Answer::Button(CPromptService::Yes));
    dialog->OnDeleteAll();
    EXPECT_EQ(Messages(prompts.Service()).last().title, QStringLiteral("Delete All Items"));
    ASSERT_EQ(tree.root.GetChildCount(), 1);
    EXPECT_EQ(tree.root.GetChildren()[0]->GetName(), QStringLiteral("Kept"));
    dialog->OnOK();
}

TEST_F(TreeEditPropertiesDialogTest, TheReportListsTheObjectAndItsLinks)
{
    Tree tree;
    CDumbObject* leaf = tree.Find("Leaf");
    CCommonInterface partner;
    partner.CIRegisterNotify(leaf, OBJECT_DESTROYED, CCommonInterface::kAliasSameAsId, 7);
    const QStringList lines = CTreeEditPropertiesDialog::AllInformationText(leaf).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Selected Object: Leaf UserName: Leaf Address: ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Num Children: 0")));
    EXPECT_EQ(lines[2], QStringLiteral("All Registered Notifications"));
    const int links = leaf->GetNotifyItems().size();
    EXPECT_EQ(lines[3], QStringLiteral("%1 Notifications for Leaf").arg(links));
    const QString last = lines[3 + links];
    EXPECT_TRUE(last.startsWith(QString::number(links - 1) + QStringLiteral(" Receiver: ")));
    EXPECT_TRUE(last.contains(QStringLiteral("Priority: 7 Deletion Flag: 0"))) << last.toStdString();
    EXPECT_TRUE(CTreeEditPropertiesDialog::AllInformationText(nullptr).isEmpty());
}

TEST_F(TreeEditPropertiesDialogTest, OpeningAndClosingManyTimesLeavesNothingBehind)
{
    Tree tree;
    const int widgets = QApplication::allWidgets().size();
    const int links = LiveLinks(tree.root);
    const int leafLinks = LiveLinks(*tree.Find("Leaf"));
    for (int i = 0; i < 200; ++i) {
        CTreeEditPropertiesDialog* dialog = OpenTree(tree.root);
        ASSERT_NE(dialog, nullptr);
        i % 2 ? dialog->OnOK() : dialog->reject();
        Flush();
    }
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    EXPECT_EQ(LiveLinks(tree.root), links);
    EXPECT_EQ(LiveLinks(*tree.Find("Leaf")), leafLinks);
}

}  // namespace
