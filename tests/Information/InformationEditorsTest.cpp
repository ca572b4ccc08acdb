// The editors of the colour palette, information sections, units and descriptive fields: which
// buttons and title each children editor shows, and that units offer no Reset.

#include "Transforms/CColorPalette.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CDescriptiveInformation.h"
#include "Information/CInfoSection.h"
#include "PropertySystem/CEditPropertiesDialog.h"
#include "Utilities/CScriptedPromptService.h"

#include "InformationTestSupport.h"
#include "support/StandInEditors.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

#include <memory>

namespace {

using namespace infotest;

using zvtest::ScriptedPrompts;

struct EditorSeen
{
    quint32 buttons = 0;
    QString title;
    int ran = 0;
};

// Opens the object's children editor (a stand-in, answered at once) and tells what it was given.
EditorSeen OpenChildrenEditor(CSmartObject* object)
{
    EditorSeen seen;
    CStandInEditorsGuard editors;
    ScriptedPrompts prompts;
    prompts.service->Expect(CScriptedPromptService::Answer::Dialog([&seen](QDialog* dialog) {
        ++seen.ran;
        if (const auto* editor = dynamic_cast<const CEditSmart*>(dialog)) {
            seen.buttons = editor->GetButtonStates();
            seen.title = editor->GetTitle();
        }
        return int(QDialog::Rejected);
    }));
    object->Edit(true, nullptr);
    return seen;
}

// The captions of the push buttons the properties dialog of the object shows.
QStringList PropertiesDialogButtons(CDumbObject* object)
{
    QStringList captions;
    ScriptedPrompts prompts;
    prompts.service->Expect(CScriptedPromptService::Answer::Dialog([&captions](QDialog* dialog) {
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisibleTo(dialog))
                captions.append(button->text().remove(QLatin1Char('&')));
        return int(QDialog::Rejected);
    }));
    object->EditProperties(true, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return captions;
}

TEST(InformationEditors, ThePalettesEditorOffersItsSixButtons)
{
    treetest::CTestRoot root;
    auto* palette = new CColorPalette(QStringLiteral("Color Palette"), QStringLiteral("Color palette"));
    root.AddChild(palette);
    const EditorSeen seen = OpenChildrenEditor(palette);
    EXPECT_EQ(seen.ran, 1);
    // Up/Down, Open/Save, Help and Cancel beside OK.
    EXPECT_EQ(seen.buttons, 408u);
}

TEST(InformationEditors, ASectionsEditorShowsOnlyHelpUnderItsTitle)
{
    CInfoFixture fixture;
    CInfoSection* section = fixture.info->FindOrCreateSection(QStringLiteral("File Attribs"));
    ASSERT_NE(section, nullptr);
    section->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("File Attribs"), CPropertyManager::kSilent);
    const EditorSeen seen = OpenChildrenEditor(section);
    EXPECT_EQ(seen.buttons, 128u);
    EXPECT_EQ(seen.title, QStringLiteral("File Attribs Information"));
}

TEST(InformationEditors, TheFieldsEditorShowsItsTenButtonsUnderEditFields)
{
    CInfoFixture fixture;
    auto* fields = new CAllDescriptiveInformation(QStringLiteral("All Descriptive Information"), fixture.info,
                                                  QStringLiteral("Controls what information is displayed."));
    fixture.root.AddChild(fields);
    const EditorSeen seen = OpenChildrenEditor(fields);
    // Insert, Add, Delete, Delete All, Up/Down, Open/Save, Help and Cancel.
    EXPECT_EQ(seen.buttons, 3545u);
    EXPECT_EQ(seen.title, QStringLiteral("Edit Fields"));
}

TEST(InformationEditors, UnitsAndFieldsOfferNoReset)
{
    CInfoFixture fixture;
    CInformationUnit* unit =
        fixture.info->AddInformation(QStringLiteral("FileName"), QStringLiteral("a.fcs"), QStringLiteral("File Attribs"),
                                     QString());
    ASSERT_NE(unit, nullptr);
    const QStringList unitButtons = PropertiesDialogButtons(unit);
    EXPECT_TRUE(unitButtons.contains(QStringLiteral("OK"))) << unitButtons.join(u',').toStdString();
    EXPECT_FALSE(unitButtons.contains(QStringLiteral("Reset"))) << unitButtons.join(u',').toStdString();

    auto* fields = new CAllDescriptiveInformation(QStringLiteral("Fields"), fixture.info, QString());
    fixture.root.AddChild(fields);
    auto* field = dynamic_cast<CDescriptiveInformation*>(fields->GetChildAt(0));
    ASSERT_NE(field, nullptr);
    const QStringList fieldButtons = PropertiesDialogButtons(field);
    EXPECT_TRUE(fieldButtons.contains(QStringLiteral("OK")));
    EXPECT_FALSE(fieldButtons.contains(QStringLiteral("Reset")));

    // Any other object keeps it.
    auto* other = new CSmartObject(QStringLiteral("Other"), QString());
    fixture.root.AddChild(other);
    EXPECT_TRUE(PropertiesDialogButtons(other).contains(QStringLiteral("Reset")));
}

}  // namespace
