// The canvas outside its drawing: the context menu, the descriptors of its keys, its property
// sheet's rows, its preferences and the two editors it opens.

#include "CanvasTestTree.h"

#include "Graphics/CanvasOutputFixture.h"

#include "Configuration/CConfiguration.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CActionManager.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/PreferencesFixture.h"
#include "support/StandInEditors.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QImageWriter>
#include <QtWidgets/QMenu>

using zvtest::CCanvasTree;
using K = CCanvasWidget;
using Answer = CScriptedPromptService::Answer;

namespace {

// A scripted service that also keeps the check states of the menus it is shown.
class CMenuRecordingPrompts : public CScriptedPromptService
{
public:
    QAction* ChooseFromMenu(QMenu* menu, const QPoint& globalPos) override
    {
        shown.clear();
        for (const QAction* action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator())
                shown << action->text() + (action->isChecked() ? QStringLiteral(" [x]") : QString());
        }
        return CScriptedPromptService::ChooseFromMenu(menu, globalPos);
    }
    QStringList shown;
};

struct CInstalledPrompts
{
    CInstalledPrompts()
    {
        auto owned = std::make_unique<CMenuRecordingPrompts>();
        service = owned.get();
        previous = CPromptService::Install(std::move(owned));
    }
    ~CInstalledPrompts() { CPromptService::Install(std::move(previous)); }
    CMenuRecordingPrompts* operator->() { return service; }
    CMenuRecordingPrompts* service = nullptr;
    std::unique_ptr<CPromptService> previous;
};

void OpenContextMenu(CCanvasWidget* canvas)
{
    QWidget* viewport = canvas->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), viewport->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(viewport, &event);
}

// A canvas of another class, as the plots canvas of a graph is.
class CDerivedCanvas : public CCanvasWidget
{
    ZV_CLASS(CDerivedCanvas)
};
ZV_REGISTER_CLASS(CDerivedCanvas, CCanvasWidget);

const CPropertyStringComboBoxEditor* ChoiceEditor(qint32 key)
{
    return dynamic_cast<const CPropertyStringComboBoxEditor*>(CPropertyManager::FindPropertyDescriptor(key)->GetEditor());
}

}  // namespace

TEST(CanvasMenu, EntriesInOrderWithTheirStatusTips)
{
    CCanvasTree tree;
    QStringList entries;
    QStringList tips;
    for (const QAction* action : tree.canvas->GetContextMenuActions()) {
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (!action->isSeparator())
            tips << action->statusTip();
    }
    EXPECT_EQ(entries, (QStringList{"Copy", "Paste", "-", "Export page...", "Import page...", "-", "Edit...", "-",
                                    "Print...", "Save PDF...", "Save Image...", "-", "Flag to Save",
                                    "Flag to Print"}));
    EXPECT_EQ(tips, (QStringList{"Copy the page to the clipboard.", "Paste the contents of the clipboard.",
                                 "Export the current page.", "Import a saved page.",
                                 "Edit the properties (grids, etc).", "Print to the current printer.  ",
                                 "Create a PDF.", "Save an image of the page to disk.", "Enable to save an image.",
                                 "Enable to print."}));
    // Building it again replaces the entries rather than adding to them.
    tree.canvas->CreateContextMenu();
    EXPECT_EQ(tree.canvas->GetContextMenuActions().size(), 14);
    tree.canvas->ClearContextMenuItems();
    EXPECT_TRUE(tree.canvas->GetContextMenuActions().isEmpty());
    tree.canvas->UpdateActionStates();  // nothing left to update
}

TEST(CanvasMenu, PageEntriesOnlyOnAMultiPageCanvasAndFlagsReadEachTime)
{
    CCanvasTree tree;
    CInstalledPrompts prompts;
    OpenContextMenu(tree.canvas);
    EXPECT_EQ(prompts->shown, (QStringList{"Copy", "Paste", "Edit...", "Print...", "Save PDF...", "Save Image...",
                                           "Flag to Save", "Flag to Print [x]"}));

    tree.canvas->SetMultiPage(true);
    prompts->Expect(Answer::Choice(QStringLiteral("Flag to Print")));
    OpenContextMenu(tree.canvas);
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Export page...")));
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Import page...")));
    EXPECT_FALSE(tree.canvas->GetBoolProperty(K::kFlagForPrintingCanvasKey));

    prompts->Expect(Answer::Choice(QStringLiteral("Flag to Save")));
    OpenContextMenu(tree.canvas);
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Flag to Print")));
    EXPECT_TRUE(tree.canvas->GetBoolProperty(K::kFlagForSavingImageKey));

    // A value set elsewhere shows the next time.
    tree.canvas->SetBoolProperty(K::kFlagForSavingImageKey, false, CPropertyManager::kSilent);
    tree.canvas->SetBoolProperty(K::kFlagForPrintingCanvasKey, true, CPropertyManager::kSilent);
    OpenContextMenu(tree.canvas);
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Flag to Save")));
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("Flag to Print [x]")));
}

TEST(CanvasMenu, EditOpensTheTabbedEditorAndTheBackgroundItsOwn)
{
    CCanvasTree tree;
    CStandInEditorsGuard editors;
    CScriptedPromptGuard prompts;
    prompts->Expect(Answer::DialogResult(QDialog::Accepted));
    QAction* edit = tree.canvas->GetContextMenuActions().at(6);
    ASSERT_EQ(edit->text(), QStringLiteral("Edit..."));
    edit->trigger();
    EXPECT_EQ(g_editorLog.made, 1);
    EXPECT_EQ(g_editorLog.object, tree.canvas);

    // Without a background nothing opens; with one its own dialog opens over the canvas.
    const auto previous = CObjectEditorFactory::SetPropertiesDialogCreator(&MakeStandInPropertiesDialog);
    g_editorLog.Reset();
    tree.canvas->EditBackgroundPageProperties();
    EXPECT_EQ(g_editorLog.made, 0);
    CDrawPageBackground* background = tree.AddBackground();
    prompts->Expect(Answer::DialogResult(QDialog::Rejected));
    tree.canvas->EditBackgroundPageProperties();
    EXPECT_EQ(g_editorLog.made, 1);
    EXPECT_EQ(g_editorLog.edited, background);
    EXPECT_EQ(g_editorLog.parent, tree.canvas);
    CObjectEditorFactory::SetPropertiesDialogCreator(previous);
}

TEST(CanvasMenu, EditWithoutATabbedEditorSaysSo)
{
    CCanvasTree tree;
    CScriptedPromptGuard prompts;
    const auto previous = CObjectEditorFactory::SetTabEditorCreator(nullptr);
    tree.canvas->EditCanvasProperties();
    CObjectEditorFactory::SetTabEditorCreator(previous);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts().at(0).text, QStringLiteral("The tabbed properties editor is not available."));
}

TEST(CanvasDescriptors, ChoicesValidatorsAndTexts)
{
    CCanvasTree tree;
    const CPropertyRegisterItem* grid = CPropertyManager::FindPropertyDescriptor(K::kGridSizeKey);
    EXPECT_EQ(grid->alias, QStringLiteral("Grid Size"));
    EXPECT_EQ(grid->prompt, QStringLiteral("Size of the grid elements."));
    EXPECT_TRUE(grid->notifyChanges);
    const auto* gridRange = dynamic_cast<const QIntValidator*>(const_cast<CPropertyRegisterItem*>(grid)->GetValidator());
    ASSERT_NE(gridRange, nullptr);
    EXPECT_EQ(gridRange->bottom(), 10);
    EXPECT_EQ(gridRange->top(), 100);

    ASSERT_NE(ChoiceEditor(K::kGridSnapOnKey), nullptr);
    EXPECT_EQ(ChoiceEditor(K::kGridSnapOnKey)->GetItems(),
              (QStringList{"Snap Off", "Snap and Grid", "Snap On"}));

    CPropertyRegisterItem* zoom = CPropertyManager::FindPropertyDescriptor(K::kCanvasZoomPercentKey);
    EXPECT_EQ(ChoiceEditor(K::kCanvasZoomPercentKey)->GetItems(),
              (QStringList{"25", "50", "75", "100", "125", "150", "200", "300"}));
    const auto* zoomRange = dynamic_cast<const QDoubleValidator*>(zoom->GetValidator());
    ASSERT_NE(zoomRange, nullptr);
    EXPECT_EQ(zoomRange->bottom(), 25);
    EXPECT_EQ(zoomRange->top(), 300);
    EXPECT_EQ(zoomRange->decimals(), 0);

    // The copy resolution starts with the screen's.
    const int screen = std::max(tree.canvas->logicalDpiX(), tree.canvas->logicalDpiY());
    const CPropertyStringComboBoxEditor* dpi = ChoiceEditor(K::kCanvasCopyDPIKey);
    ASSERT_NE(dpi, nullptr);
    EXPECT_EQ(dpi->GetItems(), (QStringList{QStringLiteral("Screen (%1)").arg(screen), "150", "300", "600", "1200"}));
    EXPECT_EQ(dpi->GetItemValues(), (QList<qint32>{screen, 150, 300, 600, 1200}));
    const auto* dpiRange = dynamic_cast<const QIntValidator*>(
        CPropertyManager::FindPropertyDescriptor(K::kCanvasCopyDPIKey)->GetValidator());
    ASSERT_NE(dpiRange, nullptr);
    EXPECT_EQ(dpiRange->bottom(), screen);
    EXPECT_EQ(dpiRange->top(), 1200);
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(K::kCanvasCopyDPIKey)->defaultValue.toInt(), screen);

    EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(K::kAllowReorderPagesKey)->notStored);
    EXPECT_EQ(CActionManager::GlobalActionClass(QStringLiteral("OpenSavedDragObjects")), QStringLiteral("CCanvasWidget"));

    // A second canvas registers nothing again.
    const CPropertyStringComboBoxEditor* before = ChoiceEditor(K::kGridSnapOnKey);
    CCanvasWidget second(nullptr, QStringLiteral("Second"), QString());
    EXPECT_EQ(ChoiceEditor(K::kGridSnapOnKey), before);
}

TEST(CanvasDescriptors, SaveFormatsAreThoseThatCanBeWrittenAndSvg)
{
    CCanvasTree tree;
    const QStringList formats = CCanvasWidget::SaveImageFormats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats.last(), QStringLiteral("svg"));
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    for (const QString& format : formats.mid(0, formats.size() - 1))
        EXPECT_TRUE(writable.contains(format.toLatin1())) << format.toStdString();
    for (const char* format : {"png", "jpg", "bmp"})
        EXPECT_TRUE(formats.contains(QString::fromLatin1(format))) << format;
    EXPECT_FALSE(formats.contains(QStringLiteral("xmb")));
    EXPECT_EQ(formats.indexOf(QStringLiteral("bmp")), 0);
    EXPECT_LT(formats.indexOf(QStringLiteral("jpg")), formats.indexOf(QStringLiteral("png")));
    EXPECT_EQ(ChoiceEditor(K::kCanvasSaveFormatKey)->GetItems(), formats);
}

TEST(CanvasPropertyList, RowsInOrderWithTheirSection)
{
    CCanvasWidget canvas(nullptr, QStringLiteral("Canvas"), QString());
    const QList<CEditPropertyItem*>& items = canvas.GetPropertyItems();
    const QList<qint32> keys{K::kShowPageNumberKey, K::kGridSnapOnKey, K::kGridSizeKey, K::kAngleSnapOnKey,
                             K::kAngleSnapSizeKey, K::kCanvasZoomPercentKey, 0, K::kCanvasSaveImagePathKey,
                             K::kCanvasSaveImageSubFolderKey, K::kFlagForSavingImageKey,
                             K::kFlagForPrintingCanvasKey};
    ASSERT_EQ(items.size(), keys.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (keys.at(i) == 0) {
            EXPECT_EQ(items.at(i)->kind, CEditPropertyItem::HeadingRow);
            EXPECT_EQ(items.at(i)->headerText.trimmed(), QStringLiteral("Graphics and Output"));
            EXPECT_FALSE(items.at(i)->lineColor.isValid());
            EXPECT_EQ(items.at(i)->fillColor, QColor(160, 160, 164));
            continue;
        }
        EXPECT_EQ(items.at(i)->propertyId, keys.at(i)) << i;
        EXPECT_EQ(items.at(i)->lockState, CEditPropertyItem::Unlocked) << i;
    }
    EXPECT_TRUE(canvas.FindPropertyItem(K::kCanvasSaveImagePathKey)->remembered);
    EXPECT_EQ(canvas.FindPropertyItem(K::kFlagForSavingImageKey)->name, QStringLiteral("Flag to Save"));
    EXPECT_EQ(canvas.FindPropertyItem(K::kFlagForSavingImageKey)->prompt, QStringLiteral("Check to save an image."));

    // The tab editor offers the page-number row only in multi-page use.
    canvas.SetupTabEditor(nullptr);
    EXPECT_FALSE(canvas.FindPropertyItem(K::kShowPageNumberKey)->visible);
}

TEST(CanvasPreferences, OnlyAPlainCanvasJoinsGraphics)
{
    const std::initializer_list<qint32> keys{K::kGridSnapOnKey, K::kGridSizeKey, K::kAngleSnapOnKey,
                                             K::kAngleSnapSizeKey, K::kCanvasCopyDPIKey, K::kCanvasSaveFormatKey};
    // Before the fixtures note the defaults they put back.
    [[maybe_unused]] const outputtest::CFirstCanvasMade first;
    {
        preftest::CPreferencesFixture fixture(keys);
        fixture.root->AddChild(new CDerivedCanvas);
        const CConfigurationSection* graphics = fixture.Section(QStringLiteral("Graphics"));
        for (const qint32 key : keys)
            EXPECT_TRUE(!graphics || !graphics->FindItem(key)) << "a subclass adds none";
    }
    preftest::CPreferencesFixture fixture(keys);
    fixture.root->AddChild(new CCanvasWidget(nullptr, QStringLiteral("Report"), QString()));
    const CConfigurationSection* graphics = fixture.Section(QStringLiteral("Graphics"));
    ASSERT_NE(graphics, nullptr);
    for (const qint32 key : keys) {
        const CConfigurationItem* item = graphics->FindItem(key);
        ASSERT_NE(item, nullptr);
        const bool groupStart = key == K::kGridSnapOnKey || key == K::kCanvasCopyDPIKey;
        EXPECT_EQ(item->GetBoolProperty(CConfigurationItem::kAddSeparatorKey), groupStart);
        // No alias of its own: the key's caption shows.
        EXPECT_EQ(item->GetStringProperty(CConfigurationItem::kPropertyAliasKey),
                  CPropertyManager::FindPropertyDescriptor(key)->alias);
    }
    EXPECT_EQ(graphics->FindItem(K::kGridSnapOnKey)->GetStringProperty(CConfigurationItem::kSeparatorLabelKey),
              QStringLiteral("Snap and Grid"));
    EXPECT_EQ(graphics->FindItem(K::kCanvasCopyDPIKey)->GetStringProperty(CConfigurationItem::kSeparatorLabelKey),
              QStringLiteral("Output"));
}

TEST(CanvasDescriptors, AStoredFormatThatCannotBeWrittenStaysAndTheSaveFails)
{
    CCanvasTree tree;
    QTemporaryDir folder;
    tree.canvas->SetStringProperty(K::kCanvasSaveImagePathKey, folder.path() + QLatin1Char('/'), CPropertyManager::kSilent);
    tree.canvas->SetStringProperty(K::kCanvasSaveFormatKey, QStringLiteral("xmb"), CPropertyManager::kSilent);
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    EXPECT_FALSE(tree.canvas->SaveWidgetImage(QStringLiteral("Picture"), picture, false, true, nullptr));
    EXPECT_EQ(tree.canvas->GetStringProperty(K::kCanvasSaveFormatKey), QStringLiteral("xmb"));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    tree.canvas->SetStringProperty(K::kCanvasSaveFormatKey, QStringLiteral("png"), CPropertyManager::kSilent);
    EXPECT_TRUE(tree.canvas->SaveWidgetImage(QStringLiteral("Picture"), picture, false, true, nullptr));
}
