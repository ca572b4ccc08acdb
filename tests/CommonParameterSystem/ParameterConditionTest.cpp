// Name conditions: which are unusable, how they are named, the check when a condition is read and
// the change message a database entry's condition sends when it goes.

#include "DatabaseFixture.h"

#include "SmartSystem/ApplicationExiting.h"
#include "SmartSystem/CArchive.h"

#include "../SmartSystem/ArchiveTestSupport.h"

#include <QtCore/QLoggingCategory>

namespace {

using dbtest::DatabaseTest;

// Collects the debugger output while it lives.
class CDebugOutputCapture
{
public:
    CDebugOutputCapture()
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("zorvane.debugoutput.debug=true"));
        m_previous = qInstallMessageHandler(&Handler);
    }
    ~CDebugOutputCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList Lines() { return s_lines; }

private:
    static void Handler(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && QByteArray(context.category) == "zorvane.debugoutput")
            s_lines.append(message);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

CParameterCondition* MakeCondition(const QString& shortName, const QString& longName)
{
    auto* condition = new CParameterCondition(QStringLiteral("Condition 1"), QString());
    condition->SetStringProperty(CParameterCondition::kShortNameConditionKey, shortName, CPropertyManager::kSilent);
    condition->SetStringProperty(CParameterCondition::kLongNameConditionKey, longName, CPropertyManager::kSilent);
    return condition;
}

TEST(ParameterCondition, BadConditions)
{
    const struct
    {
        const char* shortName;
        const char* longName;
        bool bad;
    } cases[] = {
        {"FSC-A", "Child 1", true},    {"FSC-A", "child", false},       {"Child", "", true},
        {"Nd142Di", "142Nd", true},    {"Nd142Di", "142Nd_CD19", false}, {"Nd142Di", "", false},
        {"Nd142Di_142Nd", "", true},   {" Nd142Di ", "142Nd ", true},    {"BCKG190Di", "190BCKG", false},
        {"FSC-A", "FSC-A", false},     {"FSC-A", "", false},             {"Time", "", false},
        {"BCKG190Di", "", false},      {"BCKG190Di_190BCKG", "", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CParameterCondition> condition(
            MakeCondition(QString::fromLatin1(c.shortName), QString::fromLatin1(c.longName)));
        EXPECT_EQ(condition->IsBadCondition(), c.bad) << '"' << c.shortName << "\" / \"" << c.longName << '"';
    }
}

TEST(ParameterCondition, ListNamesItsNewConditionsAndShowsThreeColumns)
{
    CAllParameterConditions list(QStringLiteral("All Parameter Conditions"), QString());
    std::unique_ptr<CDumbObject> first(list.CreateChild());
    EXPECT_EQ(first->GetName(), QStringLiteral("Condition 1"));
    EXPECT_EQ(first->GetParent(), nullptr);
    list.AddChild(first.release());
    std::unique_ptr<CDumbObject> second(list.CreateChild());
    EXPECT_EQ(second->GetName(), QStringLiteral("Condition 2"));
    EXPECT_EQ(list.GetShownProperties().size(), 3);
    EXPECT_EQ(list.GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_TRUE(list.GetBoolProperty(CSmartObject::kCreateChildEnabledKey));
    EXPECT_EQ(list.GetStringProperty(CSmartObject::kChildBaseNameKey), QStringLiteral("Condition"));
}

TEST_F(DatabaseTest, BadConditionReadFromAFileIsTracedMarkedAndLeftOutOfTheLookup)
{
    // The conditions of a model's measurement: the bad one stays, marked.
    auto* measurement = treetest::NewNode(QStringLiteral("Measurement"));
    model->AddChild(measurement);
    auto* list = new CAllParameterConditions(QStringLiteral("All Parameter Conditions"), QString());
    measurement->AddChild(list);
    list->AddChild(MakeCondition(QStringLiteral("Nd142Di"), QStringLiteral("142Nd")));
    auto* good = MakeCondition(QStringLiteral("Nd142Di"), QStringLiteral("CD19"));
    good->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("Condition 2"), CPropertyManager::kRename);
    list->AddChild(good);
    const QByteArray bytes = archivetest::SaveBytes(list);
    auto* readList = new CAllParameterConditions(QStringLiteral("All Parameter Conditions"), QString());
    auto* other = treetest::NewNode(QStringLiteral("Other"));
    model->AddChild(other);
    other->AddChild(readList);
    {
        CDebugOutputCapture capture;
        ASSERT_EQ(archivetest::LoadBytes(readList, bytes), 0);
        EXPECT_EQ(CDebugOutputCapture::Lines(),
                  QStringList{QStringLiteral("\nBad Condition Detected: Short: Nd142Di Long: 142Nd")});
    }
    ASSERT_EQ(readList->GetChildCount(), 2);
    EXPECT_TRUE(readList->GetCondition(0)->IsObsolete());
    EXPECT_FALSE(readList->GetCondition(1)->IsObsolete());

    // In a database entry: deleted after the database is read, and never in the lookup.
    CCommonParameter* entry = AddEntry(local, QStringLiteral("CD19"), QStringLiteral("Nd142Di"), QStringLiteral("CD19"));
    entry->AddCondition(QStringLiteral("Nd142Di"), QStringLiteral("142Nd"));
    ASSERT_NE(local->FindParameter(QStringLiteral("Nd142Di_142Nd")), nullptr);
    const QByteArray database = archivetest::SaveBytes(local);
    auto* copy = MakeDatabase(QStringLiteral("Copy"), CAllCommonParameters::kLocal);
    other->AddChild(copy);
    ASSERT_EQ(archivetest::LoadBytes(copy, database), 0);
    CCommonParameter* read = copy->FindParameterObject(QStringLiteral("CD19"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetConditions()->GetChildCount(), 1);
    EXPECT_EQ(copy->FindParameter(QStringLiteral("Nd142Di_142Nd")), nullptr);
    EXPECT_EQ(copy->FindParameter(QStringLiteral("Nd142Di_CD19")), read);
}

TEST_F(DatabaseTest, RemovedConditionUpdatesTheLookupUnlessTheApplicationCloses)
{
    CCommonParameter* entry = AddEntry(local, QStringLiteral("M"), QStringLiteral("FL1-A"), QString());
    entry->AddCondition(QStringLiteral("FL1-H"), QString());
    entry->AddCondition(QStringLiteral("FL1-W"), QString());
    EXPECT_TRUE(entry->GetConditions()->GetCondition(0)->IsInDatabase());

    // Deleting a condition directly: its removal tells the database.
    entry->GetConditions()->DeleteChild(entry->FindCondition(QStringLiteral("FL1-H"), QString()), false, false);
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL1-H")), nullptr);

    zv::SetApplicationExiting(true);
    entry->GetConditions()->DeleteChild(entry->FindCondition(QStringLiteral("FL1-W"), QString()), false, false);
    zv::SetApplicationExiting(false);
    // No message while closing: the lookup was not rebuilt.
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL1-W")), entry);

    // A model measurement's conditions are not in a database.
    auto* measurement = treetest::NewNode(QStringLiteral("Measurement"));
    model->AddChild(measurement);
    auto* list = new CAllParameterConditions(QStringLiteral("All Parameter Conditions"), QString());
    measurement->AddChild(list);
    list->AddChild(MakeCondition(QStringLiteral("FL1-A"), QString()));
    EXPECT_FALSE(list->GetCondition(0)->IsInDatabase());
}

}  // namespace
