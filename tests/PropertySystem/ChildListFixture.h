#pragma once
// What the tests of the child list, the pick list and the object list view share: a test tree
// whose root answers the application's requests (settings in a temporary folder, a status bar),
// a collection object with shown child properties and named children, and an owner that
// records the tables' messages.

#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QStatusBar>

#include <memory>
#include <vector>

namespace childtest {

inline constexpr qint32 kLabel = zv::KeyIdOf("ChildTestLabel");
inline constexpr qint32 kCount = zv::KeyIdOf("ChildTestCount");
inline constexpr qint32 kLevel = zv::KeyIdOf("ChildTestLevel");
inline constexpr qint32 kShown = zv::KeyIdOf("ChildTestShown");

void RegisterKeys();

// A collection whose new children are plain objects named "Made N".
class CTestCollection : public CSmartObject
{
public:
    CTestCollection() : CSmartObject(QStringLiteral("Collection"), QString())
    {
        SetIntProperty(kSmartSystemTypeKey, 1, kSilent);
    }
    explicit CTestCollection(const QString& name) : CSmartObject(name, QString())
    {
        SetIntProperty(kSmartSystemTypeKey, 1, kSilent);
    }
    CDumbObject* CreateChild() override
    {
        ++made;
        auto* child = new CSmartObject(QStringLiteral("Made %1").arg(made), QString());
        child->SetStringProperty(kDescriptionKey, QStringLiteral("made by the collection"), kSilent);
        return child;
    }
    bool CanAddChild(CDumbObject* candidate) override
    {
        return !candidate || candidate->GetStringProperty(kNameKey) != refusedName;
    }
    int made = 0;
    QString refusedName;
};

// The root of the test tree: answers the application information and the status bar, records
// the messages of the tables it owns.
class CTestTreeRoot : public CSmartObject
{
public:
    CTestTreeRoot();
    ~CTestTreeRoot() override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;

    struct Message
    {
        qint64 id;
        int selectedRow;
        int rowCol;
    };
    std::vector<Message> messages;
    bool answerContextMenu = false;
    QTemporaryDir folder;
    std::unique_ptr<CAppInfo> info = std::make_unique<CAppInfo>();
    QStatusBar statusBar;
    CActionManager processor;
};

class ChildListFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A child of the collection with a label, a count and a level.
    CDumbObject* AddChild(const QString& name, const QString& label, int count, CSmartObject* parent = nullptr);
    // Shows label (editable), count and level as the collection's columns.
    void ShowColumns();
    QStringList ChildNames(const CSmartObject* parent = nullptr) const;
    QStringList LogTexts() const { return log.Texts(); }

    CTestLogSink log;
    CScriptedPromptGuard prompts;
    std::unique_ptr<CTestTreeRoot> root;
    CTestCollection* collection = nullptr;
};

}  // namespace childtest
