#pragma once
// What the tests of the property sheet, its cells and its editors share: keys of the type codes
// the tests need, an object that records the changes it hears of (and may clamp one key), and a
// sheet fixture with the scripted prompt service, the test log and a status bar the application
// would give.

#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"
#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyleOptionViewItem>

#include <memory>
#include <vector>

namespace sheettest {

inline constexpr qint32 kText = zv::KeyIdOf("SheetTestText");
inline constexpr qint32 kCount = zv::KeyIdOf("SheetTestCount");
inline constexpr qint32 kSwitch = zv::KeyIdOf("SheetTestSwitch");
inline constexpr qint32 kReal = zv::KeyIdOf("SheetTestReal");
inline constexpr qint32 kColour = zv::KeyIdOf("SheetTestColour");
inline constexpr qint32 kPath = zv::KeyIdOf("SheetTestPath");
inline constexpr qint32 kFont = zv::KeyIdOf("SheetTestFont");
inline constexpr qint32 kLine = zv::KeyIdOf("SheetTestLine");
inline constexpr qint32 kFill = zv::KeyIdOf("SheetTestFill");
inline constexpr qint32 kPassword = zv::KeyIdOf("SheetTestPassword");
inline constexpr qint32 kAddress = zv::KeyIdOf("SheetTestAddress");
inline constexpr qint32 kBytes = zv::KeyIdOf("SheetTestBytes");
inline constexpr qint32 kNoValue = zv::KeyIdOf("SheetTestNoValue");

// Registers the keys once; kCount clamps and announces its changes.
void RegisterKeys();

// Every change an object heard, in the order heard, across objects.
struct HeardChange
{
    QString object;
    qint32 key;
    qint32 control;
};
inline std::vector<HeardChange> g_heard;

// An object that records the changes of its values and keeps kCount at most clampAt.
class RecordingObject : public CDumbObject
{
public:
    explicit RecordingObject(const QString& name) : CDumbObject(name, QString())
    {
        ClearProperties();  // the rows a test lists are its own
    }
    void OnPropertyChanged(CDataTransfer* packet) override
    {
        const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
        const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
        const qint32 key = id ? id->toInt() : 0;
        g_heard.push_back({GetStringProperty(kNameKey), key, control ? control->toInt() : -1});
        if (key == kCount && GetIntProperty(kCount) > clampAt)
            SetIntProperty(kCount, clampAt, kSilent);
        CDumbObject::OnPropertyChanged(packet);
    }
    // Answers the application's status bar request, as the application does.
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        const auto entry = [packet](const char* name) {
            const QVariant* value = packet ? packet->GetArg(QString::fromLatin1(name)) : nullptr;
            return value ? *value : QVariant();
        };
        messages.push_back({id, entry("RowCol"), entry("PropID"), entry("PropSource")});
        return true;
    }

    struct Message
    {
        qint64 id;
        QVariant rowCol;
        QVariant propId;
        QVariant propSource;
    };
    std::vector<Message> messages;
    qint32 clampAt = 1000;
    QStatusBar* statusBar = nullptr;
};

// The sheet with its key and context-menu handling reachable from a test.
class TestSheet : public CSmartPropertyListTable
{
public:
    using CSmartPropertyListTable::CSmartPropertyListTable;
    // Answers whether the sheet took the key.
    bool Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        keyPressEvent(&event);
        return event.isAccepted();
    }
    // The option the view makes for a cell as it stands now.
    QStyleOptionViewItem FreshViewItemOption() const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        return option;
    }
    void ContextMenuAt(const QPoint& pos)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, mapToGlobal(pos));
        contextMenuEvent(&event);
    }
};

// A view option for painting one cell of a table as the view would: the cell's rectangle, and
// State_Enabled when the item is enabled.
QStyleOptionViewItem OptionFor(QTableWidget& table, QTableWidgetItem* item);
// What painting one cell draws, with that option; the cell must paint itself.
CPaintRecord PaintCell(QTableWidget& table, CSmartTableItem* cell);

class SheetFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A sheet of the object, shown, owned by the owner object (which answers the status bar).
    std::unique_ptr<TestSheet> MakeSheet(bool showDescription = false);
    // Opens the inline editor of a cell as the view does, and answers it.
    QWidget* OpenEditor(CSmartPropertyListTable& sheet, CSmartTableItem* cell);
    QStringList LogTexts() const { return log.Texts(); }

    CTestLogSink log;
    CScriptedPromptGuard prompts;
    RecordingObject object{QStringLiteral("Panel")};
    RecordingObject owner{QStringLiteral("Owner")};
    QStatusBar statusBar;
};

}  // namespace sheettest
