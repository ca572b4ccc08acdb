// The information collection: section paths, publishing, links, clearing and deleting sections,
// keyword interpretation and the script commands.

#include "Information/CAllInformation.h"

#include "InformationTestSupport.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "Utilities/CClock.h"

#include <gtest/gtest.h>

#include <QtGui/QValidator>

#include <utility>

namespace {

using namespace infotest;

const QString kClass = QStringLiteral("CAllInformation");

// Runs a script command of the collection with the arguments Arg1, Arg2 ... in order.
CDataTransfer RunCommand(CAllInformation* info, const char* command, const QVariantList& args)
{
    CDataTransfer packet;
    for (int i = 0; i < args.size(); ++i)
        packet.SetArg(CDataTransfer::ArgName(i + 1), args.at(i));
    CActionManager::ExecuteAction(info, kClass, QString::fromLatin1(command), &packet);
    return packet;
}

QVariant ValueOf(const CInformationUnit* unit)
{
    return unit ? unit->GetPropertyValue(CDumbObject::kValueKey) : QVariant();
}

TEST(AllInformation, PathsWithSlashesNameOneSectionFoundWithoutRegardToCase)
{
    CInfoFixture fixture;
    CInformationUnit* unit = fixture.info->AddInformation(QStringLiteral("Events"), 1200, QStringLiteral("Cells/Counts"),
                                                          QStringLiteral("all events"));
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(fixture.info->GetChildCount(), 1);
    auto* section = dynamic_cast<CInfoSection*>(fixture.info->GetChildAt(0));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetName(), QStringLiteral("Cells\\Counts"));
    EXPECT_EQ(section->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("Information Section"));
    EXPECT_EQ(unit->GetStringProperty(CInformationUnit::kSectionNameKey), QStringLiteral("Cells\\Counts"));

    for (const char* path : {"cells\\counts", "CELLS/COUNTS", "Cells\\Counts"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fixture.info->FindSection(QString::fromLatin1(path)), section);
        EXPECT_EQ(fixture.info->FindOrCreateSection(QString::fromLatin1(path)), section);
        EXPECT_EQ(fixture.info->FindUnitInSection(QString::fromLatin1(path), QStringLiteral("events")), unit);
    }
    EXPECT_EQ(fixture.info->GetChildCount(), 1);
    EXPECT_EQ(fixture.info->FindSection(QStringLiteral("Cells")), nullptr);
    EXPECT_EQ(fixture.info->FindUnitInSection(QStringLiteral("Cells"), QStringLiteral("Events")), nullptr);

    // Deleting wants the exact name.
    fixture.info->DeleteSection(QStringLiteral("cells/counts"));
    EXPECT_EQ(fixture.info->GetChildCount(), 1);
    fixture.info->DeleteSection(QStringLiteral("Cells/Counts"));
    EXPECT_EQ(fixture.info->GetChildCount(), 0);
}

TEST(AllInformation, FindUnitTakesTheFirstSectionThatHasTheName)
{
    CInfoFixture fixture;
    CInformationUnit* first = fixture.info->AddInformation(QStringLiteral("Mean"), 1.5, QStringLiteral("A"), QString());
    CInformationUnit* second = fixture.info->AddInformation(QStringLiteral("mean"), 2.5, QStringLiteral("B"), QString());
    CInformationUnit* onlyB = fixture.info->AddInformation(QStringLiteral("Median"), 3, QStringLiteral("B"), QString());
    EXPECT_NE(first, second);
    EXPECT_EQ(fixture.info->FindUnit(QStringLiteral("MEAN")), first);
    EXPECT_EQ(fixture.info->FindUnit(QStringLiteral("median")), onlyB);
    EXPECT_EQ(fixture.info->FindUnit(QStringLiteral("Mode")), nullptr);
}

TEST(AllInformation, InterpretKeywordsPutsInValuesAndKeepsUnknownKeywords)
{
    CInfoFixture fixture;
    fixture.info->AddInformation(QStringLiteral("Mean"), 12.3456, QStringLiteral("Stats"), QString());
    fixture.info->AddInformation(QStringLiteral("Count"), 12.0, QStringLiteral("Stats"), QString());
    fixture.info->AddInformation(QStringLiteral("Sample"), QStringLiteral("Tube [3]"), QStringLiteral("File"), QString());
    fixture.info->AddInformation(QStringLiteral("a[b"), QStringLiteral("AB"), QStringLiteral("Odd"), QString());
    fixture.info->AddInformation(QStringLiteral("Empty"), QString(), QStringLiteral("Odd"), QString());
    struct Case
    {
        const char* text;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {"[Mean]", -1, "12.35"},
        {"[Count]", -1, "12"},
        {"[Mean]", 0, "12"},
        {"[Mean]", 4, "12.3456"},
        {"Mean [mean] of [Count] events", -1, "Mean 12.35 of 12 events"},
        {"[Mean] and again [Mean]", -1, "12.35 and again 12.35"},
        {"x [Unknown] y", -1, "x [Unknown] y"},
        {"[Unknown] [Mean]", -1, "[Unknown] 12.35"},
        {"[Sample]", -1, "Tube [3]"},
        {"[a[b]", -1, "AB"},
        {"[Empty]!", -1, "!"},
        {"[Mean", -1, "[Mean"},
        {"Mean]", -1, "Mean]"},
        {"[]", -1, "[]"},
        {"", -1, ""},
        {"no keywords", -1, "no keywords"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fixture.info->InterpretKeywords(QString::fromLatin1(c.text), nullptr, c.decimals),
                  QString::fromLatin1(c.expected));
    }

    fixture.info->SetIntProperty(CAllInformation::kInfoNumDecimalsKey, 1, CPropertyManager::kSilent);
    EXPECT_EQ(fixture.info->InterpretKeywords(QStringLiteral("[Mean]")), QStringLiteral("12.3"));
}

// What the user sees: a keyword whose unit does not exist yet (an analysis date before any
// analysis, a method's name with no method) shows nothing, never its key.
TEST(AllInformation, TheDisplayFormDropsUnknownKeywordsAndKeepsTheRest)
{
    CInfoFixture fixture;
    fixture.info->AddInformation(QStringLiteral("Mean"), 12.3456, QStringLiteral("Stats"), QString());
    fixture.info->AddInformation(QStringLiteral("Sample"), QStringLiteral("Tube [3]"), QStringLiteral("File"), QString());
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"[AnalysisDate]", ""},
        {"File: [FileName]", "File: "},
        {"[Unknown] [Mean]", " 12.35"},
        {"[Mean] of [Unknown] and [Unknown]", "12.35 of  and "},
        {"[Sample]", "Tube [3]"},
        {"[Mean", "[Mean"},
        {"[]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fixture.info->InterpretKeywordsForDisplay(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected));
    }
    CInformationUnit* last = nullptr;
    fixture.info->InterpretKeywordsForDisplay(QStringLiteral("[Unknown] [Mean]"), &last);
    EXPECT_EQ(last, fixture.info->FindUnit(QStringLiteral("Mean")));
}

TEST(AllInformation, InterpretKeywordsHandsBackTheUnitOfTheLastKeyword)
{
    CInfoFixture fixture;
    CInformationUnit* mean = fixture.info->AddInformation(QStringLiteral("Mean"), 1.5, QStringLiteral("S"), QString());
    CInformationUnit* count = fixture.info->AddInformation(QStringLiteral("Count"), 2, QStringLiteral("S"), QString());

    CInformationUnit* last = nullptr;
    fixture.info->InterpretKeywords(QStringLiteral("[Mean] [Count]"), &last);
    EXPECT_EQ(last, count);
    last = nullptr;
    fixture.info->InterpretKeywords(QStringLiteral("[Count] [Mean]"), &last);
    EXPECT_EQ(last, mean);
    CInformationUnit* untouched = mean;
    fixture.info->InterpretKeywords(QStringLiteral("[Count] [Nothing]"), &untouched);
    EXPECT_EQ(untouched, mean);
}

TEST(AllInformation, TheScriptCommandDropsUnknownKeywordsAndDoesNotRound)
{
    CInfoFixture fixture;
    fixture.info->AddInformation(QStringLiteral("Mean"), 12.3456, QStringLiteral("Stats"), QString());
    fixture.info->AddInformation(QStringLiteral("Count"), 12.0, QStringLiteral("Stats"), QString());
    fixture.info->AddInformation(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("Odd"), QString());
    struct Case
    {
        QVariantList args;
        const char* expected;
    };
    const Case cases[] = {
        {{QStringLiteral("[Mean]")}, "12.3456"},
        {{QStringLiteral("[Count] cells")}, "12 cells"},
        {{QStringLiteral("x [Unknown] y")}, "x  y"},
        {{QStringLiteral("[Mean][mean]")}, "12.345612.3456"},
        // Brackets cannot nest: only [b] is a keyword here.
        {{QStringLiteral("[a[b]")}, "[aB"},
        {{QStringLiteral("[Mean")}, "[Mean"},
        {{QStringLiteral("")}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const CDataTransfer packet = RunCommand(fixture.info, "InterpretKeywords", c.args);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
        const QVariant* result = packet.GetArg(CDataTransfer::ReturnName());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->toString(), QString::fromLatin1(c.expected));
    }
}

TEST(AllInformation, StampCommandsReportTheirArgumentErrorsAndPublishNothing)
{
    CInfoFixture fixture;
    const QString name = QStringLiteral("Stamp");
    const QString section = QStringLiteral("Run");
    struct Case
    {
        const char* command;
        QVariantList args;
        const char* message;
    };
    const Case cases[] = {
        {"AddDateStamp", {}, "AddDataStamp must have two string arguments, the info unit name and section."},
        {"AddTimeStamp", {}, "AddTimeStamp must have two string arguments, the info unit name and section."},
        {"AddDateStamp", {5, section}, "AddDateStamp takes a string for the info unit name."},
        {"AddTimeStamp", {2.5, section}, "AddTimeStamp takes a string for the info unit name."},
        {"AddDateStamp", {name}, "AddDateStamp takes a string for the info unit section."},
        {"AddTimeStamp", {name, 7}, "AddTimeStamp takes a string for the info unit section."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CDataTransfer packet = RunCommand(fixture.info, c.command, c.args);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_EQ(packet.m_errorMessage, QString::fromLatin1(c.message));
        EXPECT_EQ(fixture.info->GetChildCount(), 0);
    }
}

TEST(AllInformation, StampCommandsPublishTheClockDateAndTime)
{
    CManualClockGuard clock(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
    CInfoFixture fixture;
    struct Case
    {
        const char* command;
        QVariantList args;
        QString value;
        const char* description;
    };
    const Case cases[] = {
        {"AddDateStamp", {QStringLiteral("Day"), QStringLiteral("Run/Stamps"), QStringLiteral("when")},
         QDate(2025, 3, 4).toString(Qt::TextDate), "when"},
        {"AddTimeStamp", {QStringLiteral("Clock"), QStringLiteral("Run/Stamps"), 42},
         QTime(5, 6, 7).toString(Qt::TextDate), ""},
        {"AddTimeStamp", {QStringLiteral("Bare"), QStringLiteral("Run/Stamps")}, QTime(5, 6, 7).toString(Qt::TextDate), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const CDataTransfer packet = RunCommand(fixture.info, c.command, c.args);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess) << packet.m_errorMessage.toStdString();
        CInformationUnit* unit = fixture.info->FindUnitInSection(QStringLiteral("Run\\Stamps"), c.args.at(0).toString());
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(ValueOf(unit), QVariant(c.value));
        EXPECT_EQ(unit->GetStringProperty(CDumbObject::kDescriptionKey), QString::fromLatin1(c.description));
    }
}

TEST(AllInformation, FileBasedSectionsGoUnlessKept)
{
    CInfoFixture fixture;
    struct Case
    {
        const char* name;
        bool fileBased;
        bool keep;
        bool stays;
    };
    const Case cases[] = {
        {"File", true, false, false},
        {"Kept", true, true, true},
        {"Application", false, false, true},
        {"Both", false, true, true},
        {"File 2", true, false, false},
    };
    for (const Case& c : cases) {
        CInfoSection* section = fixture.info->FindOrCreateSection(QString::fromLatin1(c.name));
        section->SetBoolProperty(CInfoSection::kFileBasedInformationKey, c.fileBased, CPropertyManager::kSilent);
        section->SetBoolProperty(CInfoSection::kKeepInfoSectionKey, c.keep, CPropertyManager::kSilent);
    }
    fixture.info->DeleteFileBasedSections();
    QStringList expected;
    for (const Case& c : cases) {
        if (c.stays)
            expected.append(QString::fromLatin1(c.name));
    }
    EXPECT_EQ(treetest::ChildNames(fixture.info), expected);
}

TEST(AllInformation, LinkedSectionsStandForTheirObjectUntilItGoes)
{
    CInfoFixture fixture;
    auto* results = new CInfoSection(QStringLiteral("Gate Results"), QString());
    fixture.root.AddChild(results);
    CInformationUnit* percent = results->SetInformation(QStringLiteral("Percent"), 42.5, results->GetName(), QString());

    CDumbObject* link = fixture.info->AddLinkedSection(results, QStringLiteral("Results/Gate 1"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetName(), QStringLiteral("Results\\Gate 1"));
    EXPECT_EQ(link->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(link->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Gate Results"));
    EXPECT_EQ(fixture.info->AddLinkedSection(results, QStringLiteral("Results/Gate 1")), link);
    EXPECT_EQ(fixture.info->GetChildCount(), 1);

    EXPECT_EQ(fixture.info->FindSection(QStringLiteral("results/gate 1")), results);
    EXPECT_EQ(fixture.info->FindUnit(QStringLiteral("percent")), percent);
    EXPECT_EQ(fixture.info->InterpretKeywords(QStringLiteral("[Percent]%")), QStringLiteral("42.50%"));
    // Publishing into a linked section sets the object's own units.
    EXPECT_EQ(fixture.info->AddInformation(QStringLiteral("Percent"), 50, QStringLiteral("Results/Gate 1"), QString()), percent);
    EXPECT_EQ(ValueOf(percent), QVariant(50));

    // Clearing leaves the linked object's values alone.
    fixture.info->ClearSectionValues();
    EXPECT_EQ(ValueOf(percent), QVariant(50));

    fixture.root.DeleteChild(results, false, false);
    EXPECT_EQ(fixture.info->FindSection(QStringLiteral("Results/Gate 1")), nullptr);
    EXPECT_EQ(fixture.info->FindUnit(QStringLiteral("Percent")), nullptr);
    EXPECT_EQ(fixture.info->InterpretKeywords(QStringLiteral("[Percent]")), QStringLiteral("[Percent]"));
    EXPECT_EQ(fixture.info->AddInformation(QStringLiteral("Percent"), 1, QStringLiteral("Results/Gate 1"), QString()), nullptr);
}

TEST(AllInformation, ClearSectionValuesEmptiesEverySectionThatIsNotKept)
{
    CInfoFixture fixture;
    CInformationUnit* file = fixture.info->AddInformation(QStringLiteral("Name"), QStringLiteral("a.fcs"), QStringLiteral("File"), QString());
    CInformationUnit* kept = fixture.info->AddInformation(QStringLiteral("User"), QStringLiteral("me"), QStringLiteral("Kept"), QString());
    fixture.info->FindSection(QStringLiteral("Kept"))->SetBoolProperty(CInfoSection::kKeepInfoSectionKey, true, CPropertyManager::kSilent);
    fixture.info->ClearSectionValues();
    EXPECT_EQ(ValueOf(file), QVariant(QString()));
    EXPECT_EQ(ValueOf(kept), QVariant(QStringLiteral("me")));
    EXPECT_FALSE(file->IsCurrent());
    EXPECT_FALSE(kept->IsCurrent());
}

TEST(AllInformation, OnlySectionsAndLinksToSectionsMayBeAdded)
{
    CInfoFixture fixture;
    auto* section = new CInfoSection(QStringLiteral("Target"), QString());
    fixture.root.AddChild(section);
    auto* plain = new CSmartObject(QStringLiteral("Plain"), QString());
    fixture.root.AddChild(plain);

    CInfoSection candidate(QStringLiteral("New"), QString());
    CInformationUnit unit;
    CDumbObject linkToSection(section);
    CDumbObject linkToPlain(plain);
    CDumbObject brokenLink(plain);
    brokenLink.SetObsolete(true);
    EXPECT_TRUE(fixture.info->CanAddChild(&candidate));
    EXPECT_TRUE(fixture.info->CanAddChild(&linkToSection));
    EXPECT_FALSE(fixture.info->CanAddChild(&linkToPlain));
    EXPECT_FALSE(fixture.info->CanAddChild(&brokenLink));
    EXPECT_FALSE(fixture.info->CanAddChild(&unit));
    EXPECT_FALSE(fixture.info->CanAddChild(nullptr));
}

TEST(AllInformation, PropertiesArePublishedUnderTheirDisplayName)
{
    CInfoFixture fixture;
    // UserDeletable is registered with a display name and a prompt.
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CDumbObject::kUserDeletableKey);
    ASSERT_NE(descriptor, nullptr);
    ASSERT_FALSE(descriptor->alias.isEmpty());

    CDumbObject object(QStringLiteral("Gate"), QString());
    object.SetIntProperty(CDumbObject::kUserDeletableKey, 2, CPropertyManager::kSilent);
    CInformationUnit* unit = fixture.info->AddPropertyInformation(&object, CDumbObject::kUserDeletableKey,
                                                                  QStringLiteral("Objects/Gate"), QString());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetName(), QStringLiteral("Objects\\Gate_") + descriptor->alias);
    EXPECT_EQ(unit->GetParent(), fixture.info->FindSection(QStringLiteral("Objects\\Gate")));
    EXPECT_EQ(ValueOf(unit), QVariant(2));
    EXPECT_EQ(unit->GetStringProperty(CDumbObject::kDescriptionKey), descriptor->prompt);

    // The object's own caption and prompt win; a given name is taken as it is.
    CEditPropertyItem* item = object.AddProperty(CDumbObject::kUserDeletableKey, CEditPropertyItem::Unlocked,
                                                 CEditPropertyItem::PropertyRow);
    item->name = QStringLiteral("Removable");
    item->prompt = QStringLiteral("May go");
    unit = fixture.info->AddPropertyInformation(&object, CDumbObject::kUserDeletableKey, QStringLiteral("Objects"), QString());
    EXPECT_EQ(unit->GetName(), QStringLiteral("Objects_Removable"));
    EXPECT_EQ(unit->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("May go"));
    unit = fixture.info->AddPropertyInformation(&object, CDumbObject::kUserDeletableKey, QStringLiteral("Objects"),
                                                QStringLiteral("Deletable"));
    EXPECT_EQ(unit->GetName(), QStringLiteral("Deletable"));

    // A key without a display name is published under its key name, with its default value.
    CDumbObject bare(QStringLiteral("Bare"), QString());
    unit = fixture.info->AddPropertyInformation(&bare, CDumbObject::kErrorKey, QStringLiteral("Objects"), QString());
    EXPECT_EQ(unit->GetName(), QStringLiteral("Objects_Error"));
    EXPECT_EQ(ValueOf(unit), QVariant(QStringLiteral("No Error")));
}

TEST(AllInformation, ValuesForASectionLookedUpOnceLandWhereThePathWouldPutThem)
{
    CInfoFixture fixture;
    CDumbObject object(QStringLiteral("Gate"), QString());
    object.SetIntProperty(CDumbObject::kUserDeletableKey, 2, CPropertyManager::kSilent);
    const QString path = QStringLiteral("Objects/Gate");
    CInfoSection* section = fixture.info->FindOrCreateSection(path);
    ASSERT_NE(section, nullptr);

    // The section still in the collection: the units and names are those of the path's forms.
    CInformationUnit* unit =
        fixture.info->AddPropertyInformationIn(section, &object, CDumbObject::kUserDeletableKey, path, QString());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetParent(), section);
    EXPECT_EQ(unit, fixture.info->FindUnitInSection(path, unit->GetName()));
    const QString expectedName = fixture.info->AddPropertyInformation(&object, CDumbObject::kUserDeletableKey, path,
                                                                      QString())->GetName();
    EXPECT_EQ(unit->GetName(), expectedName);
    CInformationUnit* text = fixture.info->AddInformationIn(section, QStringLiteral("Label"), QStringLiteral("CD4"),
                                                            path, QStringLiteral("shown"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetParent(), section);
    EXPECT_EQ(text->GetStringProperty(CInformationUnit::kSectionNameKey), QStringLiteral("Objects\\Gate"));
    EXPECT_EQ(ValueOf(text), QVariant(QStringLiteral("CD4")));

    // Once the section was deleted, or when none is given, the path is looked up again.
    fixture.info->DeleteSection(path);
    ASSERT_EQ(fixture.info->FindSection(path), nullptr);
    unit = fixture.info->AddInformationIn(section, QStringLiteral("Label"), QStringLiteral("CD8"), path, QString());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetParent(), fixture.info->FindSection(path));
    EXPECT_EQ(ValueOf(unit), QVariant(QStringLiteral("CD8")));
    unit = fixture.info->AddPropertyInformationIn(nullptr, &object, CDumbObject::kUserDeletableKey,
                                                  QStringLiteral("Other"), QStringLiteral("Deletable"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetParent(), fixture.info->FindSection(QStringLiteral("Other")));
    EXPECT_EQ(ValueOf(unit), QVariant(2));
}

TEST(AllInformation, SectionCopiesAndUnitCopiesGoToTheirSections)
{
    CInfoFixture fixture;
    CInfoSection source(QStringLiteral("Sample/Attributes"), QStringLiteral("copied"));
    source.SetInformation(QStringLiteral("Tube"), 3, source.GetName(), QString());
    CInfoSection* copy = fixture.info->AddSectionCopy(&source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), QStringLiteral("Sample\\Attributes"));
    EXPECT_EQ(ValueOf(fixture.info->FindUnitInSection(QStringLiteral("Sample/Attributes"), QStringLiteral("Tube"))),
              QVariant(3));

    CInformationUnit unit(QStringLiteral("Operator"), QStringLiteral("Ann"), QStringLiteral("Acquisition"), QString());
    CInformationUnit* held = fixture.info->AddInformationUnit(&unit);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &unit);
    EXPECT_EQ(held, fixture.info->FindUnitInSection(QStringLiteral("Acquisition"), QStringLiteral("operator")));
}

TEST(AllInformation, MessageZeroPublishesAValueAndRefreshIsAnnounced)
{
    CInfoFixture fixture;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Name"), QStringLiteral("Version"));
    packet.SetArg(QStringLiteral("Value"), 2.0);
    packet.SetArg(QStringLiteral("Description"), QStringLiteral("program version"));
    packet.SetArg(QStringLiteral("Section"), QStringLiteral("Application"));
    EXPECT_TRUE(fixture.info->SendMessage(CAllInformation::ADD_INFORMATION_MESSAGE, -1, &packet));
    CInformationUnit* unit = fixture.info->FindUnitInSection(QStringLiteral("Application"), QStringLiteral("Version"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(ValueOf(unit), QVariant(2));
    EXPECT_EQ(unit->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("program version"));

    CRecorder canvas;
    canvas.CIRegisterNotify(fixture.info, INFO_REFRESHED);
    fixture.info->NotifyInformationChanged();
    ASSERT_EQ(canvas.received.size(), 1);
    EXPECT_EQ(canvas.received.first().id, INFO_REFRESHED);
    EXPECT_EQ(canvas.received.first().code, CCommonInterface::kNotifyPlain);
}

TEST(AllInformation, ThePrecisionKeyIsLimitedToFifteenDecimals)
{
    CAllInformation info(QStringLiteral("All Information"), QString());
    EXPECT_EQ(info.GetIntProperty(CAllInformation::kInfoNumDecimalsKey), 2);
    EXPECT_FALSE(info.GetBoolProperty(CDumbObject::kSearchModeKey));
    EXPECT_EQ(info.GetIntProperty(CSmartObject::kExpandTreeItemsDepthKey), 0);
    QValidator* validator = info.GetPropertyValidator(CAllInformation::kInfoNumDecimalsKey);
    ASSERT_NE(validator, nullptr);
    for (const auto& [text, acceptable] : {std::pair{"0", true}, std::pair{"15", true}, std::pair{"7", true},
                                           std::pair{"16", false}, std::pair{"-1", false}}) {
        QString input = QString::fromLatin1(text);
        int position = 0;
        EXPECT_EQ(validator->validate(input, position) == QValidator::Acceptable, acceptable) << text;
    }
    QList<qint32> columns;
    for (const CShowPropertyItem* item : info.GetShownProperties())
        columns.append(item->propertyId);
    EXPECT_EQ(columns, (QList<qint32>{CDumbObject::kUserNameKey, CDumbObject::kValueKey, CDumbObject::kDescriptionKey}));
}

}  // namespace
