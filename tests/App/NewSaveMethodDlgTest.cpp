// The dialog for the name and folder of a new method or of a method saved under another name:
// the list of methods to base a new one on, the proposed name, the folder chooser and the checks
// of OK.  Each run is answered through the scripted prompt service with the dialog in hand.

#include "App/NewSaveMethodDlg.h"

#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <functional>
#include <vector>

namespace {

using Answer = CScriptedPromptService::Answer;
using Kind = CScriptedPromptService::Kind;

struct Method
{
    const char* name;
    bool readOnly;
};

QStringList ListEntries(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

class NewSaveMethodDlgTest : public testing::Test
{
protected:
    NewSaveMethodDlgTest() : clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30))) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        library = m_root.path() + QStringLiteral("/Project Library/");
        ASSERT_TRUE(QDir().mkpath(library));
        manager.SetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey, library, CPropertyManager::kSilent);
    }

    void AddMethods(const std::vector<Method>& methods)
    {
        for (const Method& method : methods) {
            const QString folder = library + QString::fromUtf8(method.name) + QStringLiteral(".zvm");
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(manager.WriteMethodVersion(folder, 1, method.readOnly));
        }
    }

    // Runs the dialog; the handler sees it built and gives the result of the run.
    int Run(CNewSaveMethodDlg& dialog, std::function<int(CNewSaveMethodDlg&)> handler)
    {
        prompts->Expect(Answer::Dialog([handler](QDialog* shown) {
            auto* methodDialog = qobject_cast<CNewSaveMethodDlg*>(shown);
            EXPECT_NE(methodDialog, nullptr);
            return methodDialog ? handler(*methodDialog) : int(QDialog::Rejected);
        }));
        return dialog.exec();
    }

    QList<CScriptedPromptService::Prompt> Messages() const
    {
        QList<CScriptedPromptService::Prompt> found;
        for (const auto& prompt : const_cast<CScriptedPromptGuard&>(prompts).Service().Prompts()) {
            if (prompt.kind == Kind::Message)
                found << prompt;
        }
        return found;
    }

    QTemporaryDir m_root;
    QString library;
    CManualClockGuard clock;
    CScriptedPromptGuard prompts;
    CTestLogSink log;
    CZV_MethodManager manager{QStringLiteral("Project Manager"), QString()};
};

// --- The list of methods of a new method ----------------------------------------------------------

struct ListCase
{
    const char* name;
    std::vector<Method> methods;
    const char* current;
    QStringList entries;
    const char* selected;
    const char* proposedName;
};

const ListCase kListCases[] = {
    {"EmptyLibrary", {}, "", {"None"}, "None", "Given"},
    {"ReadOnlyCurrentAlone", {{"Base", true}}, "Base", {"None", "*Base"}, "*Base", "Base 15-Dec-2026"},
    // The current method is named with its mark as the list shows it.
    {"ReadOnlyCurrentMarked", {{"A", false}, {"B", true}, {"C", true}}, "*C", {"None", "*B", "*C", "A"}, "*C",
     "C 15-Dec-2026"},
    {"WritableCurrentProposesFirstReadOnly",
     {{"A", false}, {"B", true}, {"C", true}, {"D", false}},
     "A",
     {"None", "*B", "*C", "A", "D"},
     "*B",
     "B 15-Dec-2026"},
    {"OnlyWritableMethods", {{"A", false}, {"D", false}}, "D", {"None", "A", "D"}, "None", "Given"},
};

class NewSaveMethodDlgList : public NewSaveMethodDlgTest, public testing::WithParamInterface<ListCase>
{
};

TEST_P(NewSaveMethodDlgList, ReadOnlyMethodsComeFirstAndOneIsProposed)
{
    AddMethods(GetParam().methods);
    manager.SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QString::fromUtf8(GetParam().current),
                              CPropertyManager::kSilent);
    CNewSaveMethodDlg dialog(nullptr, &manager, CNewSaveMethodDlg::kNewMethod);
    dialog.methodName = QStringLiteral("Given");
    dialog.location = library;
    Run(dialog, [&](CNewSaveMethodDlg& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("New Project"));
        EXPECT_FALSE(shown.GetBasedOnList()->isHidden());
        EXPECT_EQ(ListEntries(shown.GetBasedOnList()), GetParam().entries);
        EXPECT_EQ(shown.GetBasedOnList()->currentText(), QString::fromUtf8(GetParam().selected));
        EXPECT_EQ(shown.GetNameField()->text(), QString::fromUtf8(GetParam().proposedName));
        EXPECT_EQ(shown.GetLocationField()->text(), library);
        return int(QDialog::Rejected);
    });
    const QString selected = QString::fromUtf8(GetParam().selected);
    EXPECT_EQ(log.Texts().contains(QStringLiteral("On Select Based On Project: ") + selected.mid(1)),
              selected != QStringLiteral("None"));
}

INSTANTIATE_TEST_SUITE_P(NewSaveMethodDlg, NewSaveMethodDlgList, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST_F(NewSaveMethodDlgTest, ChoosingAMethodProposesItsDatedNameAndNoneKeepsTheName)
{
    AddMethods({{"Lymphocytes", false}, {"Monocytes", false}});
    // Month names are English whatever the user's locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CNewSaveMethodDlg dialog(nullptr, &manager, CNewSaveMethodDlg::kNewMethod);
    Run(dialog, [](CNewSaveMethodDlg& shown) {
        QComboBox* list = shown.GetBasedOnList();
        list->setCurrentIndex(1);
        emit list->textActivated(list->currentText());
        EXPECT_EQ(shown.GetNameField()->text(), QStringLiteral("Lymphocytes 15-Dec-2026"));
        list->setCurrentIndex(0);
        emit list->textActivated(list->currentText());
        EXPECT_EQ(shown.GetNameField()->text(), QStringLiteral("Lymphocytes 15-Dec-2026"));
        shown.OnSelectBasedOnMethod(QString());
        EXPECT_EQ(shown.GetNameField()->text(), QStringLiteral("Lymphocytes 15-Dec-2026"));
        return int(QDialog::Rejected);
    });
    QLocale::setDefault(saved);
}

// --- OK ---------------------------------------------------------------------------------------------

TEST_F(NewSaveMethodDlgTest, OKReturnsTheEntriesWithoutOneMarkAndTheFolderWithOneSlash)
{
    AddMethods({{"Base", true}});
    CNewSaveMethodDlg dialog(nullptr, &manager, CNewSaveMethodDlg::kNewMethod);
    const int result = Run(dialog, [&](CNewSaveMethodDlg& shown) {
        EXPECT_EQ(shown.GetBasedOnList()->currentText(), QStringLiteral("*Base"));
        shown.GetNameField()->setText(QStringLiteral("**Starred"));
        shown.GetLocationField()->setText(m_root.path() + QStringLiteral("/Elsewhere"));
        shown.GetOkButton()->click();
        return int(QDialog::Rejected);  // not used: OK closed the dialog
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.methodName, QStringLiteral("*Starred"));
    EXPECT_EQ(dialog.basedOnMethod, QStringLiteral("Base"));
    EXPECT_EQ(dialog.location, m_root.path() + QStringLiteral("/Elsewhere/"));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("New/Save Project Dlg On OK: *Starred")));
}

TEST_F(NewSaveMethodDlgTest, NoneIsTheBasedOnResultOfANewMethodBasedOnNothing)
{
    CNewSaveMethodDlg dialog(nullptr, &manager, CNewSaveMethodDlg::kNewMethod);
    dialog.location = library;
    const int result = Run(dialog, [](CNewSaveMethodDlg& shown) {
        shown.GetNameField()->setText(QStringLiteral("Fresh"));
        shown.OnOK();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.methodName, QStringLiteral("Fresh"));
    EXPECT_EQ(dialog.basedOnMethod, QStringLiteral("None"));
    EXPECT_EQ(dialog.location, library);
}

TEST_F(NewSaveMethodDlgTest, SaveAsHasNoBasedOnRowAndGivesNoBasedOnMethod)
{
    AddMethods({{"Base", true}});
    CNewSaveMethodDlg dialog(nullptr, &manager, CNewSaveMethodDlg::kSaveMethodAs);
    dialog.methodName = QStringLiteral("Current");
    dialog.location = library;
    const int result = Run(dialog, [](CNewSaveMethodDlg& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Save Project As"));
        EXPECT_TRUE(shown.GetBasedOnList()->isHidden());
        EXPECT_TRUE(shown.GetBasedOnLabel()->isHidden());
        EXPECT_EQ(shown.GetNameField()->text(), QStringLiteral("Current"));
        shown.GetNameField()->setText(QStringLiteral("Current copy"));
        shown.OnOK();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.methodName, QStringLiteral("Current copy"));
    EXPECT_EQ(dialog.basedOnMethod, QString());
}

struct RefusalCase
{
    const char* name;
    const char* typedName;
    bool existsAsFolder;
    bool existsAsFile;
    const char* text;
};

const RefusalCase kRefusals[] = {
    {"EmptyName", "", false, false, "Sorry, the project name cannot be empty.\nPlease enter a project name."},
    {"OnlyAMark", "*", false, false, "Sorry, the project name cannot be empty.\nPlease enter a project name."},
    {"ExistingFolder", "Tube", true, false,
     "Sorry, this project already exists.\nPlease choose a different name or location."},
    {"ExistingFile", "Tube", false, true,
     "Sorry, this project already exists.\nPlease choose a different name or location."},
};

class NewSaveMethodDlgRefusal : public NewSaveMethodDlgTest, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(NewSaveMethodDlgRefusal, IsExplainedAndTheDialogStaysOpen)
{
    const QString target = library + QStringLiteral("Tube.zvm");
    if (GetParam().existsAsFolder) {
        ASSERT_TRUE(QDir().mkpath(target));
    }
    if (GetParam().existsAsFile) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const int mode : {CNewSaveMethodDlg::kNewMethod, CNewSaveMethodDlg::kSaveMethodAs}) {
        SCOPED_TRACE(mode);
        prompts->ClearPrompts();
        CNewSaveMethodDlg dialog(nullptr, &manager, mode);
        dialog.methodName = QStringLiteral("Caller's");
        dialog.location = library;
        const int result = Run(dialog, [this](CNewSaveMethodDlg& shown) {
            int finished = 0;
            const QObject listening;  // ends the connection with this handler
            QObject::connect(&shown, &QDialog::finished, &listening, [&finished] { ++finished; });
            shown.GetNameField()->setText(QString::fromUtf8(GetParam().typedName));
            shown.OnOK();
            EXPECT_EQ(finished, 0);
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(dialog.methodName, QStringLiteral("Caller's"));
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.at(0).title, QStringLiteral("Correction"));
        EXPECT_EQ(messages.at(0).text, QString::fromUtf8(GetParam().text));
        EXPECT_EQ(messages.at(0).icon, CPromptService::Icon::Information);
        EXPECT_EQ(messages.at(0).buttons, CPromptService::Buttons(CPromptService::Ok));
        EXPECT_EQ(messages.at(0).parent, &dialog);
    }
}

INSTANTIATE_TEST_SUITE_P(NewSaveMethodDlg, NewSaveMethodDlgRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// --- Browse and Cancel ------------------------------------------------------------------------------

TEST_F(NewSaveMethodDlgTest, CancelKeepsTheCallersNameWhileABrowsedFolderStays)
{
    const QString chosen = m_root.path() + QStringLiteral("/Chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    CNewSaveMethodDlg dialog(nullptr, &manager, CNewSaveMethodDlg::kSaveMethodAs);
    dialog.methodName = QStringLiteral("Current");
    dialog.location = library;
    prompts->Expect(Answer::Dialog([&](QDialog* shown) {
        auto& methodDialog = *qobject_cast<CNewSaveMethodDlg*>(shown);
        methodDialog.GetBrowseButton()->click();
        EXPECT_EQ(methodDialog.GetLocationField()->text(), QDir::toNativeSeparators(chosen));
        methodDialog.GetNameField()->setText(QStringLiteral("Typed"));
        methodDialog.GetCancelButton()->click();
        return int(QDialog::Accepted);  // not used: Cancel closed the dialog
    }));
    prompts->Expect(Answer::Files({chosen}));
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_EQ(dialog.methodName, QStringLiteral("Current"));
    EXPECT_EQ(dialog.basedOnMethod, QString());
    EXPECT_EQ(dialog.location, QDir::toNativeSeparators(chosen));

    const auto& asked = prompts->Prompts();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(1).kind, Kind::Files);
    EXPECT_EQ(asked.at(1).fileMode, CPromptService::FileMode::Folder);
    EXPECT_EQ(asked.at(1).title, QStringLiteral("Select Project Location"));
    EXPECT_EQ(asked.at(1).folder, library);
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("New/Save Project Dlg On Browse: ") + chosen));
}

TEST_F(NewSaveMethodDlgTest, ABrowseCancelledChangesNothing)
{
    CNewSaveMethodDlg dialog(nullptr, &manager, CNewSaveMethodDlg::kNewMethod);
    dialog.location = library;
    Run(dialog, [&](CNewSaveMethodDlg& shown) {
        shown.OnBrowse();  // the folder chooser is not answered: cancelled
        EXPECT_EQ(shown.GetLocationField()->text(), library);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(dialog.location, library);
    EXPECT_TRUE(log.Texts().contains(QStringLiteral("New/Save Project Dlg On Browse: ")));
}

TEST_F(NewSaveMethodDlgTest, ASecondRunBuildsFreshContents)
{
    AddMethods({{"Base", true}});
    CNewSaveMethodDlg dialog(nullptr, &manager, CNewSaveMethodDlg::kNewMethod);
    double firstSize = 0;
    Run(dialog, [&](CNewSaveMethodDlg& shown) {
        firstSize = shown.font().pointSizeF();
        return int(QDialog::Rejected);
    });
    AddMethods({{"Other", false}});
    Run(dialog, [&](CNewSaveMethodDlg& shown) {
        EXPECT_EQ(ListEntries(shown.GetBasedOnList()), QStringList({"None", "*Base", "Other"}));
        EXPECT_EQ(shown.findChildren<QComboBox*>().size(), 1);
        EXPECT_DOUBLE_EQ(shown.font().pointSizeF(), firstSize);
        return int(QDialog::Rejected);
    });
}

}  // namespace
