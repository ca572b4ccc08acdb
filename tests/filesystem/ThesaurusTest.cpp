// The keyword thesaurus: keyword look-up through synonyms, synonyms of an item, items added in
// the children editor (the user's answers scripted), deleting items, and the settings file.

#include "SmartSystem/CAppInfo.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CThesaurus.h"
#include "filesystem/CThesaurusItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"
#include "support/StandInEditors.h"
#include "WidgetComponents/CNewItemDialog.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using treetest::CTestRoot;
using Answer = CScriptedPromptService::Answer;

const QString kNewEntryTitle = QStringLiteral("Create New Entry");

// Receives the refresh notifications of the object it listens to.
class CRefreshListener : public CCommonInterface
{
public:
    explicit CRefreshListener(CCommonInterface* source) { CIRegisterNotify(source, 99); }
    bool OnNotify(CCommonInterface*, qint64 id, qint32 code, CDataTransfer*) override
    {
        if (id == 99 && code == -1)
            ++refreshes;
        return true;
    }
    int refreshes = 0;
};

// A tree root whose application information puts the settings folder in a temporary folder, with
// the file manager's thesaurus below it.
class ThesaurusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        settingsFolder = temp.path() + QStringLiteral("/settings/");
        info.SetArg(CAppInfo::kAppSettingsPath, settingsFolder);
        info.SetArg(CAppInfo::kAppSharedSettingsPath, temp.path() + QStringLiteral("/shared/"));
        root = MakeRoot();
        thesaurus = AddThesaurus(*root);
    }

    std::unique_ptr<CTestRoot> MakeRoot()
    {
        auto made = std::make_unique<CTestRoot>();
        made->answers.insert(treetest::kApplicationRequestBase + 7, qulonglong(reinterpret_cast<quintptr>(&info)));
        return made;
    }

    static CThesaurus* AddThesaurus(CTestRoot& parent)
    {
        auto* made = new CThesaurus(QStringLiteral("Thesaurus"), QStringLiteral("Defines keyword synonyms."));
        parent.AddChild(made);
        return made;
    }

    // An item added as scripts and copies add one: no editor, no questions.
    CThesaurusItem* AddItem(const QString& name, const QStringList& synonyms)
    {
        auto* item = new CThesaurusItem(name, QStringLiteral("A collection of synonyms"));
        EXPECT_EQ(thesaurus->AddChild(item), item);
        for (const QString& synonym : synonyms)
            EXPECT_TRUE(item->AddSynonym(synonym));
        return item;
    }

    CThesaurusItem* Item(const QString& name) const
    {
        return dynamic_cast<CThesaurusItem*>(thesaurus->GetChild(name));
    }

    QStringList ItemNames() const
    {
        QStringList names;
        for (const CDumbObject* child : thesaurus->GetChildren())
            names.append(child->GetName());
        return names;
    }

    QTemporaryDir temp;
    QString settingsFolder;
    CAppInfo info;
    std::unique_ptr<CTestRoot> root;
    CThesaurus* thesaurus = nullptr;
};

TEST_F(ThesaurusTest, KeywordIsFoundUnderItsNameElseUnderTheFirstSynonymPresent)
{
    AddItem(QStringLiteral("Sample"), {QStringLiteral("$SMNO"), QStringLiteral("SAMPLE ID")});
    AddItem(QStringLiteral("Empty"), {});
    AddItem(QStringLiteral("CD4/CD8"), {QStringLiteral("RATIO")});
    // A synonym entered in the item's own table keeps the text as typed.
    auto* typed = new CDumbObject(QStringLiteral("New synonym"), QStringLiteral("Synonym"));
    typed->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("tube name"), CPropertyManager::kSilent);
    AddItem(QStringLiteral("Tube"), {})->AddChild(typed);

    struct Case
    {
        const char* what;
        QList<QPair<QString, QString>> keywords;
        QString request;
        QString found;  // the keyword's value; empty: none
    };
    const Case cases[] = {
        {"the name itself wins over its synonyms",
         {{"$SMNO", "smno"}, {"SAMPLE", "sample"}}, "Sample", "sample"},
        {"first synonym", {{"$FIL", "f"}, {"$SMNO", "smno"}}, "Sample", "smno"},
        {"later synonym", {{"SAMPLE ID", "id"}}, "Sample", "id"},
        {"synonyms are tried in the order added, not the list's",
         {{"SAMPLE ID", "id"}, {"$SMNO", "smno"}}, "Sample", "smno"},
        {"no synonym present", {{"$FIL", "f"}}, "Sample", ""},
        {"the item's name is compared exactly", {{"$SMNO", "smno"}}, "sample", ""},
        {"the plain look-up ignores case", {{"SAMPLE", "sample"}}, "sample", "sample"},
        {"no item of the name", {{"$SMNO", "smno"}}, "Specimen", ""},
        {"an item without synonyms", {{"$SMNO", "smno"}}, "Empty", ""},
        {"a slash in the item's name", {{"RATIO", "2.1"}}, "CD4/CD8", "2.1"},
        {"a synonym typed in lower case", {{"TUBE NAME", "t7"}}, "Tube", "t7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFCSKeywords keywords;
        for (const auto& [name, value] : c.keywords)
            keywords.SetKeyword(name, value, true, true);
        CKeyword* found = thesaurus->FindKeywordBySynonym(c.request, &keywords);
        if (c.found.isEmpty()) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetValue(), c.found);
        }
    }
    EXPECT_EQ(thesaurus->FindKeywordBySynonym(QStringLiteral("Sample"), nullptr), nullptr);
}

TEST_F(ThesaurusTest, SynonymsAreUpperCaseAndADuplicateIsRefusedWithAMessage)
{
    CScriptedPromptGuard prompts;
    CThesaurusItem* item = AddItem(QStringLiteral("Sample"), {QStringLiteral("$smno"), QStringLiteral("Sample Id")});
    ASSERT_TRUE(prompts->Prompts().isEmpty());

    EXPECT_FALSE(item->AddSynonym(QStringLiteral("$Smno")));
    EXPECT_FALSE(item->AddSynonym(QString()));
    EXPECT_EQ(item->GetSynonyms(), QStringList({QStringLiteral("$SMNO"), QStringLiteral("SAMPLE ID")}));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].text, QStringLiteral("$Smno is already a synonym for Sample."));

    for (const CDumbObject* synonym : item->GetChildren()) {
        EXPECT_EQ(synonym->GetClassName(), QStringLiteral("CDumbObject"));
        EXPECT_TRUE(synonym->GetName().startsWith(QStringLiteral("New synonym")));
        EXPECT_EQ(synonym->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("Synonym"));
    }
}

TEST_F(ThesaurusTest, TheThesaurusIsSetUpForItsEditorAndNamesNewItemsInTurn)
{
    EXPECT_EQ(thesaurus->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_TRUE(thesaurus->GetBoolProperty(CSmartObject::kCreateChildEnabledKey));
    ASSERT_EQ(thesaurus->GetShownProperties().size(), 2);
    EXPECT_NE(thesaurus->FindShownProperty(CDumbObject::kNameKey), nullptr);
    EXPECT_NE(thesaurus->FindShownProperty(CDumbObject::kDescriptionKey), nullptr);
    EXPECT_EQ(thesaurus->GetSettingsFilePath(), settingsFolder + QStringLiteral("Thesaurus_CThesaurus"));
    EXPECT_EQ(thesaurus->GetClassIcon().size(), QSize(32, 32));
    EXPECT_EQ(CThesaurusItem().GetClassIcon().size(), QSize(16, 16));

    // Added without an editor, as a script would: the proposed names stay and nothing is asked.
    CScriptedPromptGuard prompts;
    for (int n = 1; n <= 2; ++n) {
        CDumbObject* child = thesaurus->CreateChild();
        EXPECT_EQ(child->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("A collection of synonyms"));
        EXPECT_EQ(thesaurus->AddChild(child), child);
    }
    EXPECT_EQ(ItemNames(), QStringList({QStringLiteral("Entry 1"), QStringLiteral("Entry 2")}));
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST_F(ThesaurusTest, EditingWithoutAChildrenEditorFailsCleanly)
{
    const auto previous = CObjectEditorFactory::SetChildrenEditorCreator(nullptr);
    CRefreshListener listener(thesaurus);
    CScriptedPromptGuard prompts;
    EXPECT_EQ(thesaurus->Edit(true, nullptr), 0);
    EXPECT_EQ(listener.refreshes, 0);
    // No editor was left behind as open: an item added now asks nothing.
    EXPECT_NE(CEditSmart::AddNewChild(thesaurus), nullptr);
    EXPECT_EQ(ItemNames(), QStringList({QStringLiteral("Entry 1")}));
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    CObjectEditorFactory::SetChildrenEditorCreator(previous);
}

// Items added in the children editor, the user's entries in the new-item dialog scripted.
TEST_F(ThesaurusTest, ItemAddedInTheEditorTakesTheNameAndSynonymsTheUserEnters)
{
    struct Case
    {
        const char* what;
        std::optional<QString> name;  // typed into the name field; nullopt cancels the dialog
        QStringList fields;           // typed into the synonym fields, in order
        QStringList names;            // the items afterwards
        QString item;                 // the new item, when it stays
        QStringList synonyms;
        QStringList messages;  // texts of the information boxes shown
    };
    const QString taken = QStringLiteral("Sample is already a thesaurus entry.  \nEdit that item to create new synonyms.  ");
    const Case cases[] = {
        {"name and synonyms, typed in lower case", "Specimen", {"$smno", "sample id"},
         {"Sample", "Other", "Specimen"}, "Specimen", {"$SMNO", "SAMPLE ID"}, {}},
        {"the proposed name kept", "Entry 3", {"tube"}, {"Sample", "Other", "Entry 3"}, "Entry 3", {"TUBE"}, {}},
        {"no synonyms", "Bare", {}, {"Sample", "Other", "Bare"}, "Bare", {}, {}},
        {"a slash in the name", "CD4/CD8", {"ratio"}, {"Sample", "Other", "CD4\\CD8"}, "CD4/CD8", {"RATIO"}, {}},
        {"all five fields", "Five", {"a", "b", "c", "d", "e"}, {"Sample", "Other", "Five"}, "Five",
         {"A", "B", "C", "D", "E"}, {}},
        {"an empty field between filled ones", "Gap", {"a", "", "c"}, {"Sample", "Other", "Gap"}, "Gap", {"A", "C"}, {}},
        {"the same synonym in two fields", "Twice", {"$smno", "$SMNO"},
         {"Sample", "Other", "Twice"}, "Twice", {"$SMNO"}, {"$SMNO is already a synonym for Twice."}},
        {"an emptied name keeps the proposed one", "", {"x"}, {"Sample", "Other", "Entry 3"}, "Entry 3", {"X"}, {}},
        {"cancelled", std::nullopt, {"a"}, {"Sample", "Other"}, "", {}, {}},
        {"the name of an existing item", "Sample", {"new"}, {"Sample", "Other"}, "", {}, {taken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        thesaurus->RemoveChildren(false);
        AddItem(QStringLiteral("Sample"), {QStringLiteral("$SMNO")});
        AddItem(QStringLiteral("Other"), {});

        CStandInEditorsGuard editors;
        CRefreshListener listener(thesaurus);
        CTestLogSink log;
        CScriptedPromptGuard prompts;
        CDumbObject* kept = nullptr;
        quint32 buttons = 0;
        QWidget* editor = nullptr;
        QWidget* dialogParent = nullptr;
        QString proposed;
        prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
            editor = dialog;
            buttons = dynamic_cast<CEditSmart*>(dialog)->GetButtonStates();
            kept = CEditSmart::AddNewChild(thesaurus);
            return int(QDialog::Accepted);
        }));
        prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
                            auto* entry = qobject_cast<CNewItemDialog*>(dialog);
                            if (!entry)
                                return int(QDialog::Rejected);
                            dialogParent = dialog->parentWidget();
                            proposed = entry->GetNameField()->text();
                            if (c.name)
                                entry->GetNameField()->setText(*c.name);
                            for (int i = 0; i < c.fields.size(); ++i)
                                entry->GetSynonymField(i + 1)->setText(c.fields[i]);
                            return int(c.name ? QDialog::Accepted : QDialog::Rejected);
                        }).ForTitle(kNewEntryTitle));
        // The user reads each message and presses OK.
        for (qsizetype i = 0; i < c.messages.size(); ++i)
            prompts->Expect(Answer::Button(CPromptService::Ok));

        EXPECT_EQ(thesaurus->Edit(true, nullptr), 1);
        EXPECT_EQ(buttons, 0x420u);
        EXPECT_EQ(listener.refreshes, 1);
        EXPECT_EQ(prompts->PendingAnswers(), 0);
        EXPECT_EQ(prompts->UnansweredReport(), QString());
        // One dialog over the editor, its name field holding the proposed name.
        EXPECT_EQ(dialogParent, editor);
        EXPECT_EQ(proposed, QStringLiteral("Entry 3"));

        QStringList names;
        for (const CDumbObject* child : thesaurus->GetChildren())
            names.append(child->GetName());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(Item(QStringLiteral("Sample"))->GetSynonyms(), QStringList({QStringLiteral("$SMNO")}));
        if (c.item.isEmpty()) {
            EXPECT_EQ(kept, nullptr);
        } else {
            CThesaurusItem* item = Item(c.item);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(kept, item);
            EXPECT_EQ(item->GetStringProperty(CDumbObject::kUserNameKey), c.item);
            EXPECT_EQ(item->GetSynonyms(), c.synonyms);
            EXPECT_TRUE(log.Texts().contains(QStringLiteral("New item added: ") + c.item)) << log.Texts().join(QLatin1Char('\n')).toStdString();
        }
        QStringList messages;
        for (const CScriptedPromptService::Prompt& prompt : prompts->Prompts())
            if (prompt.kind == CScriptedPromptService::Kind::Message)
                messages.append(prompt.text);
        EXPECT_EQ(messages, c.messages);
    }

    // Once the editor has closed, items added again keep their names without questions.
    CScriptedPromptGuard prompts;
    EXPECT_NE(CEditSmart::AddNewChild(thesaurus), nullptr);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST(NewItemDialog, NameAndFiveSynonymsBesideOkAndCancelAboveASunkenPrompt)
{
    CNewItemDialog dialog(nullptr);
    dialog.SetProposedName(QStringLiteral("Entry 1"));
    dialog.BuildLayout();
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Item name: ", "1. Synonym: ", "2. Synonym: ", "3. Synonym: ", "4. Synonym: ",
                                   "5. Synonym: ",
                                   "Enter the name for this new thesaurus item,\nand fill in up to 5 synonyms."}));
    EXPECT_EQ(dialog.GetNameField()->text(), QStringLiteral("Entry 1"));
    for (int field = 1; field <= CThesaurus::kNewItemSynonyms; ++field) {
        ASSERT_NE(dialog.GetSynonymField(field), nullptr) << field;
        EXPECT_TRUE(dialog.GetSynonymField(field)->text().isEmpty()) << field;
    }
    EXPECT_EQ(dialog.GetSynonymField(0), nullptr);
    EXPECT_EQ(dialog.GetSynonymField(6), nullptr);
    const auto* prompt = dialog.findChild<QLabel*>(QStringLiteral("NewItemPrompt"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(prompt->frameShape(), QFrame::Panel);

    // OK accepts and Cancel rejects; the entry holds the filled fields only.
    QStringList buttons;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_EQ(buttons, (QStringList{"OK", "Cancel"}));
    dialog.GetSynonymField(2)->setText(QStringLiteral("b"));
    dialog.findChildren<QPushButton*>().at(0)->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.Entry().name, QStringLiteral("Entry 1"));
    EXPECT_EQ(dialog.Entry().synonyms, QStringList{QStringLiteral("b")});
    dialog.findChildren<QPushButton*>().at(1)->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}

TEST_F(ThesaurusTest, EditingAnItemRefreshesItsPartnersOnlyWhenAccepted)
{
    CThesaurusItem* item = AddItem(QStringLiteral("Sample"), {QStringLiteral("$SMNO")});
    for (const int result : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        SCOPED_TRACE(result);
        CStandInEditorsGuard editors;
        CRefreshListener listener(item);
        CScriptedPromptGuard prompts;
        quint32 buttons = 0;
        prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
            buttons = dynamic_cast<CEditSmart*>(dialog)->GetButtonStates();
            return result;
        }));
        EXPECT_EQ(item->Edit(true, nullptr), result);
        EXPECT_EQ(buttons, 0x420u);
        EXPECT_EQ(listener.refreshes, result);
    }
}

TEST_F(ThesaurusTest, ItemsAreDeletedByTheUserButTheThesaurusIsNot)
{
    AddItem(QStringLiteral("Sample"), {QStringLiteral("$SMNO")});
    AddItem(QStringLiteral("Other"), {QStringLiteral("$FIL")});
    CFCSKeywords keywords;
    keywords.SetKeyword(QStringLiteral("$SMNO"), QStringLiteral("s1"), true, true);
    ASSERT_NE(thesaurus->FindKeywordBySynonym(QStringLiteral("Sample"), &keywords), nullptr);

    CScriptedPromptGuard prompts;
    EXPECT_TRUE(thesaurus->DeleteChildByName(QStringLiteral("Sample"), true, true));
    EXPECT_EQ(ItemNames(), QStringList({QStringLiteral("Other")}));
    EXPECT_EQ(thesaurus->FindKeywordBySynonym(QStringLiteral("Sample"), &keywords), nullptr);

    prompts->Expect(Answer::Button(CPromptService::Ok).ForTitle(QStringLiteral("Cannot delete this object.")));
    EXPECT_FALSE(root->DeleteChild(thesaurus, true, true));
    EXPECT_EQ(prompts->PendingAnswers(), 0);
    EXPECT_EQ(root->GetChild(QStringLiteral("Thesaurus")), thesaurus);
}

TEST_F(ThesaurusTest, ItemsAndSynonymsSurviveTheSettingsFile)
{
    AddItem(QStringLiteral("Sample"), {QStringLiteral("$SMNO"), QStringLiteral("SAMPLE ID")});
    AddItem(QStringLiteral("CD4/CD8"), {QStringLiteral("RATIO")});
    AddItem(QStringLiteral("Empty"), {});
    ASSERT_TRUE(thesaurus->SaveSettings(QString()));
    ASSERT_TRUE(QFile::exists(settingsFolder + QStringLiteral("Thesaurus_CThesaurus.xml")));

    // A new thesaurus, as after a restart, read while its editor is open: the items read are
    // not asked about.
    std::unique_ptr<CTestRoot> restarted = MakeRoot();
    CThesaurus* reloaded = AddThesaurus(*restarted);
    CStandInEditorsGuard editors;
    CScriptedPromptGuard prompts;
    bool loaded = false;
    prompts->Expect(Answer::Dialog([&](QDialog*) {
        loaded = reloaded->LoadSettings(QString());
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(reloaded->Edit(true, nullptr), 1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(prompts->Prompts().size(), 1) << prompts->UnansweredReport().toStdString();

    ASSERT_EQ(reloaded->GetChildCount(), 3);
    const QList<QPair<QString, QStringList>> expected = {
        {QStringLiteral("Sample"), {QStringLiteral("$SMNO"), QStringLiteral("SAMPLE ID")}},
        {QStringLiteral("CD4/CD8"), {QStringLiteral("RATIO")}},
        {QStringLiteral("Empty"), {}},
    };
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        auto* item = dynamic_cast<CThesaurusItem*>(reloaded->GetChildAt(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(reloaded->GetChild(expected[i].first), item);
        EXPECT_EQ(item->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("A collection of synonyms"));
        EXPECT_EQ(item->GetSynonyms(), expected[i].second);
    }
    EXPECT_EQ(reloaded->GetIntProperty(CDumbObject::kUserDeletableKey), 0);

    CFCSKeywords keywords;
    keywords.SetKeyword(QStringLiteral("SAMPLE ID"), QStringLiteral("id7"), true, true);
    keywords.SetKeyword(QStringLiteral("RATIO"), QStringLiteral("2.1"), true, true);
    CKeyword* found = reloaded->FindKeywordBySynonym(QStringLiteral("Sample"), &keywords);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetValue(), QStringLiteral("id7"));
    found = reloaded->FindKeywordBySynonym(QStringLiteral("CD4/CD8"), &keywords);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetValue(), QStringLiteral("2.1"));

    // An item deleted and saved again stays deleted after the next reading.
    ASSERT_TRUE(reloaded->DeleteChildByName(QStringLiteral("Sample"), false, false));
    ASSERT_TRUE(reloaded->SaveSettings(QString()));
    ASSERT_TRUE(thesaurus->LoadSettings(QString()));
    EXPECT_EQ(ItemNames(), QStringList({QStringLiteral("CD4\\CD8"), QStringLiteral("Empty")}));
}

}  // namespace
