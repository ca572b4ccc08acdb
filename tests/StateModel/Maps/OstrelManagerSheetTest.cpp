// The map library manager's property sheet as a user works it: the buttons of its rows add the
// current file with a self-closing "File Added." and open the library editor, and accepting the
// sheet after a change reminds the user to save the template model.

#include "PropertySystem/CEditPropertiesDialog.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Maps/CAllSmartOstrelFiles.h"
#include "StateModel/Maps/CSmartOstrelFile.h"
#include "StateModel/Maps/CSmartOstrelManager.h"
#include "StateModel/ModelTestTree.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CTimedMessage.h"
#include "support/StandInEditors.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using M = CSmartOstrelManager;
using Answer = CScriptedPromptService::Answer;
constexpr qint64 kMainWindowRequest = modeltest::kApplicationBase + 6;

CArray2D<float> Filled(int rows, int cols)
{
    CArray2D<float> a;
    a.SetData(rows, cols);
    a.Zero();
    return a;
}

struct SheetFixture
{
    modeltest::ModelTestTree tree;
    QWidget window;
    M* manager = new M(QStringLiteral("Ostrel' Manager"), QString());

    SheetFixture()
    {
        tree.root->answers.insert(kMainWindowRequest, modeltest::AddressOf(&window));
        tree.root->AddChild(manager);
    }
    int StoredFiles() const { return manager->GetAllFiles()->GetChildCount(); }
};

// Opens the sheet, lets the handler work in it (pressing buttons by key), then accepts it.
void WorkTheSheet(M* manager, CScriptedPromptService& prompts,
                  const std::function<void(CEditPropertiesDialog*, const std::function<void(qint32)>&)>& work)
{
    prompts.Expect(Answer::Dialog([&](QDialog* d) {
        auto* dialog = dynamic_cast<CEditPropertiesDialog*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return 0;
        const auto press = [dialog](qint32 key) {
            CSmartTableItem* cell = dialog->GetSheet()->FindValueCell(key);
            ASSERT_NE(cell, nullptr) << key;
            cell->OnActionButtonClicked();
        };
        work(dialog, press);
        dialog->OnOK();
        return 1;
    }));
    EXPECT_EQ(manager->EditProperties(true, nullptr), 1);
}

// The self-closing messages shown, as "title|text|seconds", and their parent.
QStringList TimedMessages(CScriptedPromptService& prompts, QWidget* parent)
{
    QStringList shown;
    for (QWidget* window : prompts.Windows()) {
        if (auto* message = dynamic_cast<CTimedMessage*>(window)) {
            shown << QStringLiteral("%1|%2|%3").arg(message->windowTitle(), message->Text()).arg(message->SecondsLeft());
            EXPECT_EQ(message->parentWidget(), parent);
        }
    }
    return shown;
}

TEST(OstrelManagerSheet, TheButtonsShowTheirTexts)
{
    SheetFixture f;
    for (const auto& [key, text] : {std::pair{M::kAddFileKey, "Add/Replace..."}, std::pair{M::kEditFilesKey, "Edit Library..."},
                                    std::pair{M::kWhatIsDifferentKey, "File Differences..."}}) {
        auto* editor = dynamic_cast<CPropertyActionEditor*>(CPropertyManager::FindPropertyDescriptor(key)->GetEditor());
        ASSERT_NE(editor, nullptr) << text;
        EXPECT_EQ(editor->buttonText, QString::fromLatin1(text));
        EXPECT_TRUE(editor->m_bCallHandlers) << "the press reaches the manager";
    }
}

TEST(OstrelManagerSheet, AddingShowsFileAddedAndAcceptingRemindsToSave)
{
    struct Case
    {
        const char* what;
        bool built;  // a map was built: the manager has a current file
        int stored;
        QStringList messages;
    };
    const Case cases[] = {
        {"before any build", false, 0, {}},
        {"after a build", true, 1,
         {QStringLiteral("Status|File Added.|3"), QStringLiteral("Hint|Don't forget to save the template model.|3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedPromptGuard prompts;
        SheetFixture f;
        if (c.built) {
            ASSERT_TRUE(f.manager->SetCurrentData(Filled(7, 3), Filled(7, 2), {"CD3", "CD4", "CD8"}));
        }
        f.manager->SetStringProperty(M::kGroupNameKey, QString(), CPropertyManager::kSilent);
        WorkTheSheet(f.manager, prompts.Service(), [&](CEditPropertiesDialog*, const std::function<void(qint32)>& press) {
            EXPECT_EQ(f.manager->GetStringProperty(M::kGroupNameKey), QStringLiteral("Control"));
            press(M::kAddFileKey);
        });
        EXPECT_EQ(f.StoredFiles(), c.stored);
        EXPECT_EQ(TimedMessages(prompts.Service(), &f.window), c.messages);
        if (c.stored) {
            const CSmartOstrelFile* file = f.manager->GetAllFiles()->GetFiles().first();
            EXPECT_EQ(file->GetNumEvents(), 7);
            EXPECT_EQ(file->GetStringProperty(CSmartOstrelFile::kMeasurementNamesKey),
                      QStringLiteral("CD3\tCD4\tCD8"));
        }
    }
}

TEST(OstrelManagerSheet, EditLibraryOpensTheLibraryEditorModal)
{
    CScriptedPromptGuard prompts;
    CStandInEditorsGuard editors;
    SheetFixture f;
    WorkTheSheet(f.manager, prompts.Service(),
                 [&](CEditPropertiesDialog*, const std::function<void(qint32)>& press) { press(M::kEditFilesKey); });
    EXPECT_EQ(g_editorLog.made, 1);
    EXPECT_EQ(g_editorLog.object, f.manager->GetAllFiles());
    EXPECT_TRUE(g_editorLog.modal);
    EXPECT_EQ(g_editorLog.parent, &f.window);
    // Nothing changed the library: accepting the sheet shows no hint.
    EXPECT_TRUE(TimedMessages(prompts.Service(), &f.window).isEmpty());
}

}  // namespace
