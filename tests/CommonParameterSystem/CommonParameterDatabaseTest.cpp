// The parameter database: joined lookup names, finding and creating entries, merging, the clean-up
// after reading, the copies between the local and the global database and the editor's accept.

#include "DatabaseFixture.h"

#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CArchive.h"

#include "../SmartSystem/ArchiveTestSupport.h"

#include <QtCore/QFile>

namespace {

using dbtest::DatabaseTest;

QStringList ConditionKeys(const CCommonParameter* entry)
{
    QStringList keys;
    const CAllParameterConditions* list = entry->GetConditions();
    for (qint32 i = 0; list && i < list->GetChildCount(); ++i)
        keys.append(MakeShortLongParameterName(list->GetCondition(i)->GetShortName(), list->GetCondition(i)->GetLongName(),
                                               QString()));
    return keys;
}

TEST(ParameterNames, JoinedNamesAreEscapedAndSkipEmptyParts)
{
    const struct
    {
        const char* a;
        const char* b;
        const char* c;
        const char* joined;
    } cases[] = {
        {"FL1-A", "CD4/FITC", "", "FL1-A_CD4|FITC"}, {"", "CD4", "", "CD4"}, {"", "", "", ""},
        {"FSC-A", "", "", "FSC-A"},                 {"a/b", "", "c", "a|b_c"}, {"", "", "x/", "x|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeShortLongParameterName(QString::fromLatin1(c.a), QString::fromLatin1(c.b), QString::fromLatin1(c.c)),
                  QString::fromLatin1(c.joined))
            << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(EscapeParameterName(QStringLiteral("a/b/c")), QStringLiteral("a|b|c"));
}

TEST_F(DatabaseTest, TheRequestEntriesNameTheLocalAndTheGlobalDatabase)
{
    // "Parameter Database" is the object Name of the global database, yet the request entry of
    // that name carries the local one.
    EXPECT_EQ(global->GetName(), QStringLiteral("Parameter Database"));
    EXPECT_EQ(local->RequestLocalDatabase(), local);
    EXPECT_EQ(local->RequestGlobalDatabase(), global);
    EXPECT_EQ(global->RequestLocalDatabase(), local);
}

TEST_F(DatabaseTest, NewEntriesFromFcsNamesAreNamedByThePreference)
{
    const struct
    {
        qint32 preference;
        const char* longName;
        const char* userName;
    } cases[] = {
        {CAllCommonParameters::kLongName, "CD4", "CD4"},
        {CAllCommonParameters::kShortName, "CD4", "FL1-A"},
        {CAllCommonParameters::kShortAndLongName, "CD4", "FL1-A_CD4"},
        {CAllCommonParameters::kLongName, "", "FL1-A"},
    };
    for (const auto& c : cases) {
        local->RemoveChildren(false);
        local->RebuildLookup(false);
        local->SetIntProperty(CAllCommonParameters::kParamNamePreferenceKey, c.preference, CPropertyManager::kSilent);
        const QString longName = QString::fromLatin1(c.longName);
        CCommonParameter* entry = local->FindOrCreateFromFCSNames(QStringLiteral("FL1-A"), longName);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetName(), MakeShortLongParameterName(QStringLiteral("FL1-A"), longName, QString()));
        EXPECT_EQ(entry->GetStringProperty(CDumbObject::kUserNameKey), QString::fromLatin1(c.userName)) << c.preference;
        EXPECT_TRUE(entry->GetBoolProperty(CCommonParameter::kSelectedForEditKey));
        EXPECT_EQ(local->FindOrCreateFromFCSNames(QStringLiteral("FL1-A"), longName), entry);
        EXPECT_EQ(local->GetChildCount(), 1);
    }

    // The long name is taken by another entry: the joined name stays.
    local->RemoveChildren(false);
    local->SetIntProperty(CAllCommonParameters::kParamNamePreferenceKey, 0, CPropertyManager::kSilent);
    CCommonParameter* other = AddEntry(local, QStringLiteral("Other"), QStringLiteral("FL2-A"), QString());
    other->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4"), CPropertyManager::kSilent);
    CCommonParameter* entry = local->FindOrCreateFromFCSNames(QStringLiteral("FL1-A"), QStringLiteral("CD4"));
    EXPECT_EQ(entry->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("FL1-A_CD4"));
}

TEST_F(DatabaseTest, FindParameterUsesTheKeyAsItIs)
{
    CCommonParameter* entry = local->FindOrCreateFromFCSNames(QStringLiteral("FL1-A"), QStringLiteral("CD4/FITC"));
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL1-A_CD4/FITC")), nullptr);
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL1-A_CD4|FITC")), entry);
    EXPECT_EQ(local->FindParameter(QStringLiteral("fl1-a_cd4|fitc")), nullptr);
    const qint32 count = local->GetChildCount();
    EXPECT_EQ(local->FindParameter(QStringLiteral("Nothing")), nullptr);
    EXPECT_EQ(local->GetChildCount(), count);
}

TEST_F(DatabaseTest, FindOrCreateParameterTakesThePaletteColourOfItsIndex)
{
    for (int i = 0; i < 4; ++i)
        AddEntry(local, QStringLiteral("M%1").arg(i), QStringLiteral("P%1").arg(i), QString());
    CCommonParameter* entry = local->FindOrCreateParameter(QStringLiteral("CD8"), QStringLiteral("FL3-A_CD8"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(local->IndexOfChild(entry), 4);
    EXPECT_EQ(entry->GetUIntProperty(CCommonParameter::kCPColorKey), palette->GetColor(4));
    EXPECT_NE(palette->GetColor(4), palette->GetColor(3));
    EXPECT_EQ(entry->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD8"));
    EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kLookupParamNameKey), QStringLiteral("FL3-A_CD8"));
    EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("CD8"));
    EXPECT_EQ(ConditionKeys(entry), QStringList{QStringLiteral("FL3-A_CD8")});
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL3-A_CD8")), entry);
    EXPECT_EQ(local->FindOrCreateParameter(QStringLiteral("Again"), QStringLiteral("FL3-A_CD8")), entry);
    EXPECT_EQ(local->GetChildCount(), 5);
}

TEST_F(DatabaseTest, ReadingCleansDuplicateLookupNamesAndDuplicateConditions)
{
    CCommonParameter* first = AddEntry(local, QStringLiteral("First"), QStringLiteral("FL1-A"), QString());
    CCommonParameter* second = AddEntry(local, QStringLiteral("Second"), QStringLiteral("FL1-A"), QString());
    CCommonParameter* third = AddEntry(local, QStringLiteral("Third"), QStringLiteral("FL3-A"), QString());
    third->AddCondition(QStringLiteral("FL1-A"), QString());
    // Two entries with the same (empty) lookup name: the later one goes.
    CCommonParameter* fourth = AddEntry(local, QStringLiteral("Fourth"), QStringLiteral("FL4-A"), QString());
    CCommonParameter* fifth = AddEntry(local, QStringLiteral("Fifth"), QStringLiteral("FL5-A"), QString());
    SetLookupParamName(fourth, QString(), CPropertyManager::kSilent);
    SetLookupParamName(fifth, QString(), CPropertyManager::kSilent);
    SetLookupParamName(second, QStringLiteral("Second"), CPropertyManager::kSilent);
    // Before reading the first entry owns the shared key and nothing is marked.
    EXPECT_EQ(local->FindParameter(QStringLiteral("FL1-A")), first);
    EXPECT_FALSE(second->IsObsolete());
    (void)first;

    const QByteArray bytes = archivetest::SaveBytes(local);
    auto* copy = MakeDatabase(QStringLiteral("Copy"), CAllCommonParameters::kLocal);
    model->AddChild(copy);
    ASSERT_EQ(archivetest::LoadBytes(copy, bytes), 0);

    EXPECT_EQ(treetest::ChildNames(copy),
              (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third"),
                           QStringLiteral("Fourth")}));
    auto* readSecond = copy->FindParameterObject(QStringLiteral("Second"));
    auto* readThird = copy->FindParameterObject(QStringLiteral("Third"));
    ASSERT_NE(readSecond, nullptr);
    ASSERT_NE(readThird, nullptr);
    EXPECT_EQ(copy->FindParameter(QStringLiteral("FL1-A")), copy->FindParameterObject(QStringLiteral("First")));
    // The second entry lost its only condition: it stays, marked and out of the lookup, until the
    // editor is accepted.
    EXPECT_TRUE(ConditionKeys(readSecond).isEmpty());
    EXPECT_TRUE(readSecond->IsObsolete());
    EXPECT_EQ(ConditionKeys(readThird), QStringList{QStringLiteral("FL3-A")});
    EXPECT_EQ(copy->FindParameter(QStringLiteral("FL3-A")), readThird);
    copy->OnEditSmartAccepted(nullptr);
    EXPECT_EQ(copy->FindParameterObject(QStringLiteral("Second")), nullptr);
}

TEST_F(DatabaseTest, MergeMovesOrCopiesTheConditionsTheTargetLacks)
{
    for (const bool move : {true, false}) {
        local->RemoveChildren(false);
        CCommonParameter* target = AddEntry(local, QStringLiteral("Target"), QStringLiteral("FL1-A"), QStringLiteral("CD4"));
        CCommonParameter* source = AddEntry(local, QStringLiteral("Source"), QStringLiteral("FL2-A"), QStringLiteral("CD4"));
        source->AddCondition(QStringLiteral("FL1-A"), QStringLiteral("CD4"));
        source->AddCondition(QStringLiteral("FL9-A"), QString());
        source->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4 old"), CPropertyManager::kSilent);
        listener.heard_.clear();

        local->MergeParameter(target, source, move);

        EXPECT_EQ(ConditionKeys(target), (QStringList{QStringLiteral("FL1-A_CD4"), QStringLiteral("FL9-A"),
                                                      QStringLiteral("FL2-A_CD4")}))
            << move;
        // The names of the source's first condition are the last ones written.
        EXPECT_EQ(target->GetStringProperty(CCommonParameter::kShortParamNameKey), QStringLiteral("FL2-A"));
        EXPECT_EQ(target->GetStringProperty(CCommonParameter::kLongParamNameKey), QStringLiteral("CD4"));
        if (move) {
            EXPECT_EQ(ConditionKeys(source), QStringList{QStringLiteral("FL1-A_CD4")});
            EXPECT_TRUE(source->IsObsolete());
            EXPECT_EQ(source->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("<To be deleted> CD4 old"));
            ASSERT_FALSE(listener.heard_.isEmpty());
            EXPECT_EQ(listener.heard_.first().type, CCommonParameter::kRenamed);
            EXPECT_EQ(listener.heard_.first().values.value(QStringLiteral("UserName")).toString(),
                      target->GetStringProperty(CDumbObject::kUserNameKey));
            EXPECT_EQ(local->FindParameter(QStringLiteral("FL2-A_CD4")), target);
        } else {
            EXPECT_EQ(ConditionKeys(source).size(), 3);
            EXPECT_FALSE(source->IsObsolete());
            EXPECT_EQ(source->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD4 old"));
        }
    }
    // Null or the same entry: nothing.
    CCommonParameter* only = local->GetEntry(0);
    const QStringList before = ConditionKeys(only);
    local->MergeParameter(only, only, true);
    local->MergeParameter(nullptr, only, true);
    EXPECT_EQ(ConditionKeys(only), before);
    EXPECT_FALSE(only->IsObsolete());
}

TEST_F(DatabaseTest, SetNormalizationModeAcceptsZeroToThree)
{
    const QString rangeMessage = QStringLiteral(
        "SetNormalizationMode must have an argument between 0 (initialize) and 3 (manual) as the first argument.");
    const struct
    {
        QVariant argument;
        qint32 mode;
        const QString message;
    } cases[] = {
        {QVariant(3), 3, QString()},
        {QVariant(4), 3, rangeMessage},
        {QVariant(-1), 3, rangeMessage},
        {QVariant(QStringLiteral("x")), 3, rangeMessage},
        {QVariant(), 3, QStringLiteral("SetNormalizationMode must have an argument.")},
        {QVariant(0), 0, QString()},
    };
    for (const auto& c : cases) {
        CDataTransfer packet;
        if (c.argument.isValid())
            packet.SetArg(CDataTransfer::ArgName(1), c.argument);
        local->DoSetNormalizationMode(&packet);
        EXPECT_EQ(local->GetNormalizationMode(), c.mode);
        EXPECT_EQ(packet.m_errorMessage, c.message);
        EXPECT_EQ(packet.m_errorCode, c.message.isEmpty() ? CDataTransfer::kSuccess : CDataTransfer::kCriticalError);
    }
    EXPECT_NE(CActionManager::FindAction(QStringLiteral("CAllCommonParameters"), QStringLiteral("SetNormalizationMode")),
              nullptr);
}

TEST_F(DatabaseTest, NewEntryOfTheEditorIsNamedAfterTheCount)
{
    for (int i = 0; i < 5; ++i)
        AddEntry(local, QStringLiteral("E%1").arg(i), QStringLiteral("P%1").arg(i), QString());
    std::unique_ptr<CDumbObject> entry(local->CreateChild());
    EXPECT_EQ(entry->GetName(), QStringLiteral("Meas6"));
    EXPECT_NE(dynamic_cast<CCommonParameter*>(entry.get()), nullptr);
    EXPECT_EQ(entry->GetParent(), nullptr);
}

TEST_F(DatabaseTest, UpdatingAllLocalEntriesAddsNothingLocally)
{
    CCommonParameter* known = AddEntry(local, QStringLiteral("CD4"), QStringLiteral("FL1-A"), QString());
    CCommonParameter* unknown = AddEntry(local, QStringLiteral("CD8"), QStringLiteral("FL2-A"), QString());
    CCommonParameter* globalEntry = AddEntry(global, QStringLiteral("CD4g"), QStringLiteral("FL1-A"), QString());
    AddEntry(global, QStringLiteral("CD3g"), QStringLiteral("FL5-A"), QString());
    globalEntry->AddCondition(QStringLiteral("FL1-H"), QString());
    globalEntry->SetStringProperty(CCommonParameter::kAbbreviationKey, QStringLiteral("G4"), CPropertyManager::kSilent);
    globalEntry->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 1, CPropertyManager::kSilent);
    unknown->SetStringProperty(CCommonParameter::kAbbreviationKey, QStringLiteral("U"), CPropertyManager::kSilent);

    global->UpdateAllLocalDBEntries();

    EXPECT_EQ(local->GetChildCount(), 2);
    EXPECT_EQ(known->GetName(), QStringLiteral("CD4"));
    EXPECT_EQ(known->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("G4"));
    EXPECT_EQ(ConditionKeys(known), (QStringList{QStringLiteral("FL1-A"), QStringLiteral("FL1-H")}));
    EXPECT_EQ(known->GetNewLinearTransform()->GetIntProperty(CSmartTransform::kTransformTypeKey), 1);
    EXPECT_EQ(unknown->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("U"));
    EXPECT_EQ(TakeTimedMessages(prompts.Service()),
              QStringList{QStringLiteral("Updating the local common parameters from the global common parameters.")});
}

TEST_F(DatabaseTest, UpdatingAllGlobalEntriesCreatesTheMissingOnes)
{
    CCommonParameter* cd4 = AddEntry(local, QStringLiteral("CD4"), QStringLiteral("FL1-A"), QStringLiteral("CD4"));
    AddEntry(local, QStringLiteral("CD8"), QStringLiteral("FL2-A"), QStringLiteral("CD8"));
    cd4->GetNewLinearTransform()->SetDoubleProperty(CSmartTransform::kTransformDecadesKey, 5.5, CPropertyManager::kSilent);
    CCommonParameter* existing = AddEntry(global, QStringLiteral("Global CD8"), QStringLiteral("FL2-A"), QStringLiteral("CD8"));

    local->UpdateAllGlobalDBEntries();

    ASSERT_EQ(global->GetChildCount(), 2);
    CCommonParameter* created = global->FindParameter(QStringLiteral("FL1-A_CD4"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), QStringLiteral("CD4"));
    EXPECT_DOUBLE_EQ(created->GetNewLinearTransform()->GetDoubleProperty(CSmartTransform::kTransformDecadesKey), 5.5);
    EXPECT_EQ(global->FindParameter(QStringLiteral("FL2-A_CD8")), existing);
    EXPECT_EQ(existing->GetName(), QStringLiteral("Global CD8"));
    EXPECT_EQ(ConditionKeys(existing), QStringList{QStringLiteral("FL2-A_CD8")});
}

TEST_F(DatabaseTest, AcceptingTheGlobalEditorWritesItsSettingsFileAndTheLocalOneAnnounces)
{
    AddEntry(global, QStringLiteral("CD4"), QStringLiteral("FL1-A"), QStringLiteral("CD4"));
    CCommonParameter* marked = AddEntry(global, QStringLiteral("Gone"), QStringLiteral("FL9-A"), QString());
    marked->SetObsolete(true);
    global->OnEditSmartAccepted(nullptr);
    EXPECT_EQ(global->GetChildCount(), 1);
    const QString path = folder.path() + QStringLiteral("/user/Parameter Database_CAllCommonParameters.cps");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(globalListener.heard_.isEmpty());

    auto* readBack = MakeDatabase(QStringLiteral("Parameter Database"), CAllCommonParameters::kGlobal);
    auto* holder = treetest::NewNode(QStringLiteral("Elsewhere"));
    root->AddChild(holder);
    holder->AddChild(readBack);
    ASSERT_TRUE(readBack->LoadSettings(QString()));
    ASSERT_EQ(readBack->GetChildCount(), 1);
    EXPECT_EQ(readBack->GetEntry(0)->GetName(), QStringLiteral("CD4"));
    EXPECT_EQ(readBack->FindParameter(QStringLiteral("FL1-A_CD4")), readBack->GetEntry(0));

    listener.heard_.clear();
    local->OnEditSmartAccepted(nullptr);
    EXPECT_EQ(listener.Types(), QList<qint32>{CAllCommonParameters::kEditorAccepted});
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/user/Local Parameter Database_CAllCommonParameters.cps")));
}

TEST_F(DatabaseTest, EditorSortsLiveEntriesFirstEachGroupByName)
{
    for (const char* name : {"d", "b", "c", "a"})
        AddEntry(local, QString::fromLatin1(name), QStringLiteral("P_") + QString::fromLatin1(name), QString());
    local->FindParameterObject(QStringLiteral("c"))->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
    local->FindParameterObject(QStringLiteral("d"))->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
    local->SetupEditor(nullptr);
    EXPECT_EQ(treetest::ChildNames(local),
              (QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(local->GetLiveParameterNames(), (QStringList{QStringLiteral("c"), QStringLiteral("d")}));
}

}  // namespace
