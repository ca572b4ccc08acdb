// The embedded object editor: its settings keys, the browse and pick layouts, navigation by double
// click, by the navigation bar and up, the sheet and the child list keeping each other current,
// and returning to the remembered place when its settings are loaded.
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartListView.h"
#include "PropertySystem/CSmartPickListTable.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/ChildListFixture.h"
#include "PropertySystem/EditorDialogTestSupport.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "WidgetComponents/CActionListWidget.h"
#include "WidgetComponents/CNavigationPathObject.h"
#include "WidgetComponents/CNavigationWidget.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>
#include <QtWidgets/QLabel>

namespace {

using childtest::kLabel;
using editortest::Messages;

class EditSmartWidgetTest : public childtest::ChildListFixture
{
protected:
    void SetUp() override
    {
        ChildListFixture::SetUp();
        ShowColumns();
        plain = AddChild(QStringLiteral("Plain"), QStringLiteral("p"), 1);
        plain->AddProperty(kLabel, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        folder = new childtest::CTestCollection(QStringLiteral("Folder"));
        collection->AddChild(folder);
        AddChild(QStringLiteral("Inner"), QStringLiteral("i"), 2, folder);
    }
    void TearDown() override
    {
        widget.reset();
        ChildListFixture::TearDown();
    }
    CEditSmartWidget* Make(bool childList = true)
    {
        widget = std::make_unique<CEditSmartWidget>(nullptr, QStringLiteral("Browser"), Qt::WindowFlags());
        widget->SetBoolProperty(CEditSmartWidget::kChildListEnableKey, childList, CPropertyManager::kSilent);
        return widget.get();
    }
    // What the navigation bar sends when the user picks a place.
    bool Navigate(const QString& path, const QString& rowName)
    {
        CDataTransfer packet;
        packet.SetArg(CNavigationPathObject::NavPathKey(), path);
        packet.SetArg(CNavigationPathObject::NavRowNameKey(), rowName);
        return widget->OnNotify(widget->GetNavigationBar(), CNavigationWidget::NAVIGATE_TO, -1, &packet);
    }
    QString SelectPath() const { return widget->GetStringProperty(CEditSmartWidget::kSelectPathKey); }
    QString SelectRowName() const { return widget->GetStringProperty(CEditSmartWidget::kSelectRowNameKey); }

    CDumbObject* plain = nullptr;
    childtest::CTestCollection* folder = nullptr;
    std::unique_ptr<CEditSmartWidget> widget;
};

TEST_F(EditSmartWidgetTest, TheSettingsKeysHaveTheirDefaults)
{
    const struct
    {
        qint32 key;
        const char* name;
        QVariant value;
    } cases[] = {
        {CEditSmartWidget::kActionListEnableKey, "ActionListEnable", true},
        {CEditSmartWidget::kChildListEnableKey, "ChildListEnable", true},
        {CEditSmartWidget::kLayoutTypeKey, "LayoutType", 0},
        {CEditSmartWidget::kNavigationEnableKey, "NavigationEnable", true},
        {CEditSmartWidget::kPropertyListEnableKey, "PropertyListEnable", true},
        {CEditSmartWidget::kSelectPathKey, "SelectPath", QStringLiteral("/")},
        {CEditSmartWidget::kSelectRowNameKey, "SelectRowName", QString()},
    };
    CEditSmartWidget fresh;
    for (const auto& c : cases) {
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(c.key);
        ASSERT_NE(descriptor, nullptr) << c.name;
        EXPECT_EQ(descriptor->keyName, QString::fromLatin1(c.name));
        EXPECT_EQ(fresh.GetVariantProperty(c.key), c.value) << c.name;
    }
    EXPECT_EQ(fresh.GetClassName(), QStringLiteral("CEditSmartWidget"));
    EXPECT_FALSE(fresh.IsLayoutBuilt());
}

TEST_F(EditSmartWidgetTest, TheBrowseLayoutShowsTheFirstRowInTheSheet)
{
    Make();
    widget->SetObject(collection);
    ASSERT_TRUE(widget->IsLayoutBuilt());
    ASSERT_NE(widget->GetNavigationBar(), nullptr);
    ASSERT_NE(widget->GetChildList(), nullptr);
    ASSERT_NE(widget->GetPropertySheet(), nullptr);
    EXPECT_NE(widget->GetActionList(), nullptr);
    EXPECT_EQ(widget->GetTitleLabel()->text(), QStringLiteral("Collection"));
    EXPECT_EQ(widget->GetChildList()->rowCount(), 2);
    EXPECT_EQ(widget->GetPropertySheet()->GetObject(), plain);
    EXPECT_EQ(SelectPath(), collection->GetObjectPath());
    EXPECT_EQ(SelectRowName(), QStringLiteral("Plain"));

    // A second object is navigated to in the layout already built.
    CSmartChildListTable* list = widget->GetChildList();
    widget->SetObject(folder);
    EXPECT_EQ(widget->GetChildList(), list);
    EXPECT_EQ(widget->GetCurrentObject(), folder);
    EXPECT_EQ(widget->GetRootObject(), folder);
    EXPECT_EQ(widget->GetTitleLabel()->text(), QStringLiteral("Folder"));
    EXPECT_EQ(widget->GetPropertySheet()->GetObject()->GetName(), QStringLiteral("Inner"));
}

// A translation that turns every text of the browser's context into another word.
class CEveryWordTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (QByteArray(context) == "CEditSmartWidget")
            return QStringLiteral("Übersetzt ") + QString::fromLatin1(sourceText);
        return QString();
    }
    bool isEmpty() const override { return false; }
};

TEST_F(EditSmartWidgetTest, TheBarsKeepTheirNamesInATranslatedProgram)
{
    // The names are the settings' section of the favourites and what scripts find the bars by.
    CEveryWordTranslator translator;
    QCoreApplication::installTranslator(&translator);
    ASSERT_EQ(CEditSmartWidget::tr("Action List"), QStringLiteral("Übersetzt Action List"));
    Make();
    widget->SetObject(collection);
    QCoreApplication::removeTranslator(&translator);
    ASSERT_NE(widget->GetNavigationBar(), nullptr);
    ASSERT_NE(widget->GetActionList(), nullptr);
    EXPECT_EQ(widget->GetNavigationBar()->GetName(), QStringLiteral("Navigation Controls"));
    EXPECT_EQ(widget->GetActionList()->objectName(), QStringLiteral("Action List"));
}

TEST_F(EditSmartWidgetTest, DoubleClickNavigatesOnlyIntoContainersWithListedChildren)
{
    Make();
    widget->SetObject(collection);
    CSmartChildListTable* list = widget->GetChildList();
    const int plainRow = list->FindRowByName(QStringLiteral("Plain"));
    const int folderRow = list->FindRowByName(QStringLiteral("Folder"));
    widget->ContainerDoubleClick(list->item(plainRow, 0));
    EXPECT_EQ(widget->GetCurrentObject(), collection) << "a plain object is no place to go";

    widget->ContainerDoubleClick(list->item(folderRow, 0));
    EXPECT_EQ(widget->GetCurrentObject(), folder);
    EXPECT_EQ(SelectPath(), folder->GetObjectPath());
    EXPECT_EQ(SelectRowName(), QStringLiteral("Inner"));

    // Up goes back, and stops at the root object.
    EXPECT_TRUE(widget->OnNotify(widget->GetNavigationBar(), CNavigationWidget::NAVIGATE_UP, -1, nullptr));
    EXPECT_EQ(widget->GetCurrentObject(), collection);
    widget->OnNotify(widget->GetNavigationBar(), CNavigationWidget::NAVIGATE_UP, -1, nullptr);
    EXPECT_EQ(widget->GetCurrentObject(), collection) << "up at the root does nothing";
}

TEST_F(EditSmartWidgetTest, ANavigationRequestForAPathThatIsGoneIsRefused)
{
    Make();
    widget->SetObject(collection);
    EXPECT_TRUE(Navigate(folder->GetObjectPath(), QStringLiteral("Inner")));
    EXPECT_EQ(widget->GetCurrentObject(), folder);
    EXPECT_TRUE(Messages(prompts.Service()).isEmpty());

    EXPECT_FALSE(Navigate(collection->GetObjectPath() + QStringLiteral("/Nowhere"), QString()));
    EXPECT_EQ(widget->GetCurrentObject(), folder) << "the widget stays where it was";
    const QList<CScriptedPromptService::Prompt> boxes = Messages(prompts.Service());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Illegal Path Received"));
    EXPECT_EQ(boxes.first().text, QStringLiteral("The path sent by the navigation system does not exist.  Please "
                                                 "delete favorite, if appropriate."));
}

TEST_F(EditSmartWidgetTest, TheSheetAndTheChildListKeepEachOtherCurrent)
{
    Make();
    widget->SetObject(collection);
    CSmartChildListTable* list = widget->GetChildList();
    const int row = list->FindRowByName(QStringLiteral("Plain"));

    plain->SetStringProperty(kLabel, QStringLiteral("from the sheet"), CPropertyManager::kSilent);
    CDataTransfer fromSheet;
    fromSheet.SetArg(QStringLiteral("PropID"), kLabel);
    fromSheet.SetArg(QStringLiteral("PropSource"), QStringLiteral("SmartPropertyListTable"));
    widget->ProcessMessage(widget->GetPropertySheet(), CSmartTableItem::VALUE_EDITED, -1, &fromSheet);
    EXPECT_EQ(list->item(row, 0)->text(), QStringLiteral("from the sheet"));

    plain->SetStringProperty(kLabel, QStringLiteral("from the list"), CPropertyManager::kSilent);
    CDataTransfer fromList;
    fromList.SetArg(QStringLiteral("PropID"), kLabel);
    fromList.SetArg(QStringLiteral("PropSource"), QStringLiteral("SmartChildListTable"));
    widget->ProcessMessage(list, CSmartTableItem::VALUE_EDITED, -1, &fromList);
    bool found = false;
    CSmartPropertyListTable* sheet = widget->GetPropertySheet();
    for (int r = 0; r < sheet->rowCount(); ++r)
        found = found || (sheet->item(r, 1) && sheet->item(r, 1)->text() == QStringLiteral("from the list"));
    EXPECT_TRUE(found) << "the sheet shows the value edited in the list";
}

TEST_F(EditSmartWidgetTest, WithoutChildListTheSheetShowsTheCurrentObject)
{
    Make(false);
    widget->SetObject(collection);
    EXPECT_EQ(widget->GetChildList(), nullptr);
    ASSERT_NE(widget->GetPropertySheet(), nullptr);
    EXPECT_EQ(widget->GetPropertySheet()->GetObject(), collection);
    EXPECT_TRUE(SelectRowName().isEmpty());
}

TEST_F(EditSmartWidgetTest, ThePickLayoutShowsTheFoldersBesideTheChildList)
{
    auto* source = new childtest::CTestCollection(QStringLiteral("Source"));
    root->AddChild(source);
    AddChild(QStringLiteral("Offered"), QStringLiteral("o"), 1, source);
    collection->SetStringProperty(CSmartObject::kPickFolderKey, source->GetObjectPath(), CPropertyManager::kSilent);
    collection->SetStringProperty(CSmartObject::kTreeFolderKey, QStringLiteral("/NoSuchFolder"),
                                  CPropertyManager::kSilent);
    Make();
    widget->SetIntProperty(CEditSmartWidget::kLayoutTypeKey, 1, CPropertyManager::kSilent);
    widget->SetObject(collection);
    EXPECT_EQ(widget->GetPickFolder(), source);
    EXPECT_EQ(widget->GetTreeFolder(), nullptr) << "a path that does not resolve leaves the tree out";
    ASSERT_NE(widget->GetPickList(), nullptr);
    EXPECT_EQ(widget->GetTree(), nullptr);
    EXPECT_EQ(widget->GetPickList()->rowCount(), 1);
    ASSERT_NE(widget->GetChildList(), nullptr);
    EXPECT_EQ(widget->GetChildList()->rowCount(), 2);
    EXPECT_EQ(widget->GetNavigationBar(), nullptr);
    EXPECT_EQ(widget->GetPropertySheet(), nullptr);
}

TEST_F(EditSmartWidgetTest, LoadingTheSettingsReturnsToTheRememberedPlace)
{
    Make();
    widget->SetObject(collection);
    const QString settings = root->folder.path();
    CDataTransfer load;
    load.SetArg(QStringLiteral("OtherSettingsPath"), settings);

    widget->SetSelectPath(folder->GetObjectPath(), CPropertyManager::kSilent);
    widget->SetSelectRowName(QStringLiteral("Inner"), CPropertyManager::kSilent);
    ASSERT_TRUE(widget->SaveSettings(settings));
    widget->SetSelectPath(collection->GetObjectPath(), CPropertyManager::kSilent);
    widget->SetSelectRowName(QStringLiteral("Plain"), CPropertyManager::kSilent);
    ASSERT_EQ(widget->GetCurrentObject(), collection);
    EXPECT_TRUE(widget->OnNotify(nullptr, CRemember::LOAD_SETTINGS, -1, &load));
    EXPECT_EQ(widget->GetCurrentObject(), folder) << "back at the stored path";
    EXPECT_EQ(SelectRowName(), QStringLiteral("Inner"));
    EXPECT_EQ(widget->GetPropertySheet()->GetObject()->GetName(), QStringLiteral("Inner"));

    // A remembered path that is gone empties both and leaves the widget where it is.
    const QString gone = folder->GetObjectPath();
    widget->SetObject(collection);
    collection->DeleteChild(folder, false, false);
    folder = nullptr;
    widget->SetSelectPath(gone, CPropertyManager::kSilent);
    ASSERT_TRUE(widget->SaveSettings(settings));
    EXPECT_TRUE(widget->OnNotify(nullptr, CRemember::LOAD_SETTINGS, -1, &load));
    EXPECT_EQ(widget->GetCurrentObject(), collection);
    EXPECT_TRUE(SelectPath().isEmpty());
    EXPECT_TRUE(SelectRowName().isEmpty());
}

}  // namespace
