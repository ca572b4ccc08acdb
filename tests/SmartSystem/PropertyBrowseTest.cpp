// The browse action of dialog-edited properties, answered through the scripted prompt service.
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyManager.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFontDialog>

namespace {

using Answer = CScriptedPromptService::Answer;
using PromptKind = CScriptedPromptService::Kind;

constexpr qint32 kBrowseColourKey = zv::KeyIdOf("PropBrowseTestColour");
constexpr qint32 kBrowseFontKey = zv::KeyIdOf("PropBrowseTestFont");
constexpr qint32 kBrowseFileKey = zv::KeyIdOf("PropBrowseTestFile");
constexpr qint32 kBrowseFolderKey = zv::KeyIdOf("PropBrowseTestFolder");
constexpr qint32 kBrowseLinkKey = zv::KeyIdOf("PropBrowseTestLink");
constexpr qint32 kBrowseTextKey = zv::KeyIdOf("PropBrowseTestText");
ZV_REGISTER_PROPERTY_KEY(kBrowseColourKey, "PropBrowseTestColour", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(kBrowseFontKey, "PropBrowseTestFont", PropertyType::Font, QFont());
ZV_REGISTER_PROPERTY_KEY(kBrowseFileKey, "PropBrowseTestFile", PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(kBrowseFolderKey, "PropBrowseTestFolder", PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(kBrowseLinkKey, "PropBrowseTestLink", PropertyType::WebAddress, QString());
ZV_REGISTER_PROPERTY_KEY(kBrowseTextKey, "PropBrowseTestText", PropertyType::Text, QString());

TEST(PropertyBrowse, ColourDialogOpensOpaqueAndAnswersOpaque)
{
    CScriptedPromptGuard prompts;
    CPropertyManager object;
    QColor opened;
    prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        opened = colours->currentColor();
        colours->setCurrentColor(QColor(255, 0, 0));
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(object.BrowseForPath(kBrowseColourKey, 0x80FF0000u, nullptr), QVariant(0xFFFF0000u));
    EXPECT_EQ(opened, QColor(255, 0, 0));
    EXPECT_EQ(opened.alpha(), 255);

    prompts->Expect(Answer::Cancel());
    EXPECT_FALSE(object.BrowseForPath(kBrowseColourKey, 0xFF00FF00u, nullptr).isValid());
}

TEST(PropertyBrowse, FontDialog)
{
    CScriptedPromptGuard prompts;
    CPropertyManager object;
    const QFont start(QStringLiteral("Tahoma"), 13);
    QFont opened;
    prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
        opened = qobject_cast<QFontDialog*>(dialog)->currentFont();
        return int(QDialog::Accepted);
    }));
    const QVariant chosen = object.BrowseForPath(kBrowseFontKey, start, nullptr);
    EXPECT_EQ(opened.pointSize(), 13);
    EXPECT_EQ(chosen.typeId(), QMetaType::QFont);
    prompts->Expect(Answer::Cancel());
    EXPECT_FALSE(object.BrowseForPath(kBrowseFontKey, start, nullptr).isValid());
}

TEST(PropertyBrowse, FilePathModes)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = QDir(temp.path()).absolutePath();
    CScriptedPromptGuard prompts;
    CPropertyManager object;

    // Without any path-type option the open-file dialog opens.
    CPropertyRegisterItem* file = CPropertyManager::FindPropertyDescriptor(kBrowseFileKey);
    file->options.RemoveArg(CPropertyManager::FilePathTypeOptionName());
    file->options.SetArg(CPropertyManager::FileFiltersOptionName(), QStringLiteral("FCS (*.fcs);;All (*)"));
    prompts->Expect(Answer::Files({folder + QStringLiteral("/b.fcs")}));
    EXPECT_EQ(object.BrowseForPath(kBrowseFileKey, folder + QStringLiteral("/missing/a.fcs"), nullptr),
              QVariant(folder + QStringLiteral("/b.fcs")));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    const auto& open = prompts->Prompts()[0];
    EXPECT_EQ(open.kind, PromptKind::Files);
    EXPECT_EQ(open.fileMode, CPromptService::FileMode::Open);
    EXPECT_EQ(open.title, QStringLiteral("Choose a directory and file to open"));
    EXPECT_EQ(open.filter, QStringLiteral("FCS (*.fcs);;All (*)"));
    EXPECT_EQ(QDir::cleanPath(open.folder), QDir::cleanPath(folder + QStringLiteral("/a.fcs")))
        << "the file name in the nearest existing folder";
    EXPECT_NE(file->GetOption(CPropertyManager::FileSelectedFilterOptionName()), nullptr);

    // An item's option takes precedence and receives the selected filter.
    CEditPropertyItem* item = object.AddProperty(kBrowseFileKey, 1, 0);
    item->options.SetArg(CPropertyManager::FilePathTypeOptionName(), 2);
    prompts->ClearPrompts();
    prompts->Expect(Answer::Cancel());
    EXPECT_FALSE(object.BrowseForPath(kBrowseFileKey, QString(), nullptr).isValid()) << "cancel leaves the path alone";
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].fileMode, CPromptService::FileMode::Save);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Choose a directory and file to save"));
    EXPECT_NE(item->options.GetArg(CPropertyManager::FileSelectedFilterOptionName()), nullptr);

    // The registered option 0 chooses a folder.
    prompts->ClearPrompts();
    prompts->Expect(Answer::Files({folder}));
    EXPECT_EQ(object.BrowseForPath(kBrowseFolderKey, folder + QStringLiteral("/gone/deeper"), nullptr), QVariant(folder));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].fileMode, CPromptService::FileMode::Folder);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Choose a directory"));

    // Any other mode opens nothing.
    item->options.SetArg(CPropertyManager::FilePathTypeOptionName(), 7);
    prompts->ClearPrompts();
    EXPECT_FALSE(object.BrowseForPath(kBrowseFileKey, QString(), nullptr).isValid());
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    file->options.SetArg(CPropertyManager::FilePathTypeOptionName(), 0);
}

TEST(PropertyBrowse, WebAddressOpensTheLinkAndOtherTypesNothing)
{
    CScriptedPromptGuard prompts;
    CPropertyManager object;
    EXPECT_FALSE(object.BrowseForPath(kBrowseLinkKey, QStringLiteral("https://example.org/help"), nullptr).isValid());
    EXPECT_FALSE(object.BrowseForPath(kBrowseLinkKey, QString(), nullptr).isValid());
    ASSERT_EQ(prompts->Prompts().size(), 1) << "an empty address opens nothing";
    EXPECT_EQ(prompts->Prompts()[0].kind, PromptKind::Url);
    EXPECT_EQ(prompts->Prompts()[0].url, QUrl(QStringLiteral("https://example.org/help")));

    EXPECT_FALSE(object.BrowseForPath(kBrowseTextKey, QStringLiteral("x"), nullptr).isValid());
    EXPECT_EQ(prompts->Prompts().size(), 1);
}

}  // namespace
