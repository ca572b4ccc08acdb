// The data-synthesis parameter tree: its fixed children, the counts that rebuild the signal and
// detector lists, the mirrors of the master signal list, generated member names, archives and the
// descriptors of the keys.

#include "SynthesizeDataSystem/SynthesizeDataManager.h"

#include "BCompSystem/CBCompManager.h"
#include "Data/CRandomArray.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPointer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "SynthesizeDataSystem/SD_AllDetectors.h"
#include "SynthesizeDataSystem/SD_AllPopulations.h"
#include "SynthesizeDataSystem/SD_AllSignals.h"
#include "SynthesizeDataSystem/SD_AllSingleColorControls.h"
#include "SynthesizeDataSystem/SD_AllTestData.h"
#include "SynthesizeDataSystem/SD_Data.h"
#include "SynthesizeDataSystem/SD_Detector.h"
#include "SynthesizeDataSystem/SD_Population.h"
#include "SynthesizeDataSystem/SD_Signal.h"
#include "support/ArchiveRoundTrip.h"
#include "support/CTestLogSink.h"

#include <QtCore/QSet>
#include <QtGui/QValidator>

#include <gtest/gtest.h>

namespace {

using Manager = CSynthesizeDataManager;
using treetest::ChildNames;

// A manager under a test root, so that its fixed children are made and linked.
struct SynthesisTree
{
    SynthesisTree()
    {
        manager = new Manager(QStringLiteral("Synthesize Data"), QString());
        root.AddChild(manager);
    }
    template <class List>
    List* Child(const char* name) const
    {
        return dynamic_cast<List*>(manager->GetChild(QString::fromLatin1(name)));
    }
    CSD_AllSignals* Signals() const { return Child<CSD_AllSignals>("All Signals"); }
    CSD_AllDetectors* Detectors() const { return Child<CSD_AllDetectors>("All Detectors"); }
    CSD_AllPopulations* Populations() const { return Child<CSD_AllPopulations>("All Populations"); }
    CSD_AllSingleColorControls* Controls() const
    {
        return Child<CSD_AllSingleColorControls>("All Single Color Controls");
    }
    // A population made as the object model makes a new member.
    CSD_Population* AddPopulation() const
    {
        auto* population = dynamic_cast<CSD_Population*>(Populations()->CreateChild());
        EXPECT_NE(population, nullptr);
        Populations()->AddChild(population);
        return population;
    }
    // A count typed into the sheet, which stores an edit as kNotifyEdited.
    void SetCount(qint32 key, int count) const
    {
        manager->SetIntProperty(key, count, CPropertyManager::kNotifyEdited);
    }

    treetest::CTestRoot root;
    Manager* manager = nullptr;
};

QStringList Names(const QStringList& names)
{
    return names;
}

bool NoNameTwice(const CSmartObject* list)
{
    const QStringList names = ChildNames(list);
    return QSet<QString>(names.begin(), names.end()).size() == names.size();
}

void ExpectOfClass(const CSmartObject* list, qint32 classId)
{
    for (const CDumbObject* member : list->GetChildren())
        EXPECT_TRUE(CIdentificationSystem::IsKindOf(member, classId)) << member->GetName().toStdString();
}

}  // namespace

TEST(SynthesizeDataManager, NewManagerHasItsFixedChildrenAndAnswersWithItsSignalList)
{
    SynthesisTree tree;
    const struct { const char* name; qint32 classId; } fixed[] = {
        {"All Signals", CSD_AllSignals::s_classId},
        {"All Populations", CSD_AllPopulations::s_classId},
        {"All Detectors", CSD_AllDetectors::s_classId},
        {"Unstained Control", CSD_Data::s_classId},
        {"All Single Color Controls", CSD_AllSingleColorControls::s_classId},
        {"All Test Data", CSD_AllTestData::s_classId},
        {"Random Array", CRandomArray::s_classId},
    };
    ASSERT_EQ(tree.manager->GetChildCount(), int(std::size(fixed)));
    for (int i = 0; i < int(std::size(fixed)); ++i) {
        const CDumbObject* child = tree.manager->GetChildAt(i);
        EXPECT_EQ(child->GetName(), QString::fromLatin1(fixed[i].name));
        EXPECT_TRUE(CIdentificationSystem::IsKindOf(child, fixed[i].classId)) << fixed[i].name;
        EXPECT_EQ(child->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable) << fixed[i].name;
    }
    auto* random = tree.Child<CRandomArray>("Random Array");
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->count(), 0);
    EXPECT_TRUE(tree.Signals()->IsMaster());

    // The request, sent from deep below, is answered with the master signal list.
    CSD_Population* population = tree.AddPopulation();
    CDataTransfer request;
    ASSERT_TRUE(population->SendRequest(Manager::SIGNALS_REQUEST, &request));
    const QVariant* address = request.GetArg(QStringLiteral("All Signals"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(::FindLiveObject<CSD_AllSignals>(*address), tree.Signals());

    // Without the list the request is still answered, with no list.
    CDataTransfer empty;
    tree.manager->RemoveChild(tree.Signals());
    ASSERT_TRUE(tree.manager->SendRequest(Manager::SIGNALS_REQUEST, &empty));
    ASSERT_NE(empty.GetArg(QStringLiteral("All Signals")), nullptr);
    EXPECT_EQ(::FindLiveObject<CSD_AllSignals>(*empty.GetArg(QStringLiteral("All Signals"))), nullptr);
}

TEST(SynthesizeDataManager, SignalCountFillsTheMasterAndEveryMirror)
{
    SynthesisTree tree;
    CSD_Population* before = tree.AddPopulation();
    tree.SetCount(Manager::kNumSignalsKey, 3);
    CSD_Population* after = tree.AddPopulation();

    const QStringList three = Names({"Signal1", "Signal2", "Signal3"});
    EXPECT_EQ(ChildNames(tree.Signals()), three);
    ExpectOfClass(tree.Signals(), CSD_Signal::s_classId);
    for (const CSD_Population* population : {before, after}) {
        auto* signalList = dynamic_cast<CSD_AllSignals*>(population->GetChild(QStringLiteral("All Signals")));
        ASSERT_NE(signalList, nullptr);
        EXPECT_FALSE(signalList->IsMaster());
        EXPECT_EQ(signalList->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
        EXPECT_EQ(ChildNames(signalList), three) << population->GetName().toStdString();
        ExpectOfClass(signalList, CSD_Signal::s_classId);
        for (const CDumbObject* mirrored : signalList->GetChildren())
            EXPECT_EQ(mirrored->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    }
    EXPECT_EQ(ChildNames(tree.Controls()), three);
    ExpectOfClass(tree.Controls(), CSD_Data::s_classId);

    // 3 -> 2 deletes the three and makes two new signals with default values.
    auto* first = dynamic_cast<CSD_Signal*>(tree.Signals()->GetChildAt(0));
    ASSERT_NE(first, nullptr);
    first->SetDoubleProperty(CSD_Signal::kSignalMeanKey, 1234.5, CPropertyManager::kSilent);
    CPointer old;
    old.Set(first);
    tree.SetCount(Manager::kNumSignalsKey, 2);
    const QStringList two = Names({"Signal1", "Signal2"});
    EXPECT_EQ(ChildNames(tree.Signals()), two);
    EXPECT_FALSE(old);
    EXPECT_DOUBLE_EQ(tree.Signals()->GetChildAt(0)->GetDoubleProperty(CSD_Signal::kSignalMeanKey), 0.0);
    EXPECT_EQ(ChildNames(dynamic_cast<CSmartObject*>(after->GetChild(QStringLiteral("All Signals")))), two);
    EXPECT_EQ(ChildNames(tree.Controls()), two);
}

TEST(SynthesizeDataManager, CountsThatDoNotRebuild)
{
    // A count of 0, or one restored from an archive, leaves both lists as they are.
    const struct { const char* label; qint32 key; int count; quint32 notification; } cases[] = {
        {"signals 0", Manager::kNumSignalsKey, 0, CPropertyManager::kNotifyWhenKeyNotifies},
        {"detectors 0", Manager::kNumDetectorsKey, 0, CPropertyManager::kNotifyWhenKeyNotifies},
        {"signals -1", Manager::kNumSignalsKey, -1, CPropertyManager::kNotifyAlways},
        {"signals restored", Manager::kNumSignalsKey, 4, CPropertyManager::kNotifyLoaded},
        {"detectors restored", Manager::kNumDetectorsKey, 4, CPropertyManager::kNotifyLoaded},
        {"signals stored silently", Manager::kNumSignalsKey, 4, CPropertyManager::kSilent},
    };
    for (const auto& c : cases) {
        SynthesisTree tree;
        tree.Signals()->SetNumSignals(2);
        tree.Detectors()->SetNumDetectors(3);
        tree.manager->SetIntProperty(c.key, c.count, c.notification);
        EXPECT_EQ(ChildNames(tree.Signals()), Names({"Signal1", "Signal2"})) << c.label;
        EXPECT_EQ(ChildNames(tree.Detectors()), Names({"Detector1", "Detector2", "Detector3"})) << c.label;
    }
}

TEST(SynthesizeDataManager, KeptMembersStayAndNoNewMemberTakesTheirName)
{
    // Members made first, the one the user may not delete, the count then typed, the list after.
    const struct {
        const char* label;
        bool detectors;
        int made;
        int kept;
        int count;
        QStringList expected;
    } cases[] = {
        {"detector 1 kept", true, 1, 0, 2, {"Detector1", "Detector2", "Detector3"}},
        {"detector 2 kept", true, 2, 1, 2, {"Detector2", "Detector1", "Detector3"}},
        {"signal 2 kept", false, 2, 1, 2, {"Signal2", "Signal1", "Signal3"}},
        // Each new member is first named from the count; only a taken name falls back to the first free.
        {"signal 3 of 3 kept", false, 3, 2, 3, {"Signal3", "Signal2", "Signal1", "Signal4"}},
    };
    for (const auto& c : cases) {
        SynthesisTree tree;
        CSmartObject* list = nullptr;
        if (c.detectors) {
            tree.Detectors()->SetNumDetectors(c.made);
            list = tree.Detectors();
        } else {
            tree.Signals()->SetNumSignals(c.made);
            list = tree.Signals();
        }
        list->GetChildAt(c.kept)->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable,
                                                 CPropertyManager::kSilent);
        tree.SetCount(c.detectors ? Manager::kNumDetectorsKey : Manager::kNumSignalsKey, c.count);
        EXPECT_EQ(ChildNames(list), c.expected) << c.label;
        EXPECT_TRUE(NoNameTwice(list)) << c.label;
        if (!c.detectors) {
            EXPECT_EQ(ChildNames(tree.Controls()), c.expected) << c.label;
        }
    }
}

TEST(SynthesizeDataManager, NewMembersAreNamedFromTheListsBase)
{
    SynthesisTree tree;
    tree.AddPopulation();
    tree.AddPopulation();
    CDumbObject* third = tree.Populations()->CreateChild();
    EXPECT_EQ(third->GetName(), "Pop3");
    delete third;
    EXPECT_EQ(ChildNames(tree.Populations()), Names({"Pop1", "Pop2"}));

    tree.Detectors()->SetNumDetectors(1);
    CDumbObject* detector = tree.Detectors()->CreateChild();
    EXPECT_EQ(detector->GetName(), "Detector2");
    EXPECT_TRUE(CIdentificationSystem::IsKindOf(detector, CSD_Detector::s_classId));
    delete detector;

    // A kept member's name is not given again, even before the member joins the list.
    tree.Detectors()->SetNumDetectors(2);
    tree.Detectors()->GetChildAt(1)->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable,
                                                    CPropertyManager::kSilent);
    tree.Detectors()->RemoveChild(tree.Detectors()->GetChildAt(0));
    CDumbObject* free = tree.Detectors()->CreateChild();
    EXPECT_EQ(free->GetName(), "Detector1");
    delete free;

    // The master's and the controls' new members are unnamed until a tree or a mirror names them.
    for (CSmartObject* list : {static_cast<CSmartObject*>(tree.Signals()), static_cast<CSmartObject*>(tree.Controls())}) {
        CDumbObject* member = list->CreateChild();
        ASSERT_NE(member, nullptr);
        EXPECT_TRUE(member->GetName().isEmpty());
        delete member;
    }
}

TEST(SynthesizeDataManager, AListWithoutAManagerIsNotLinked)
{
    treetest::CTestRoot root;
    auto* population = new CSD_Population(QStringLiteral("Pop1"), QString());
    root.AddChild(population);
    auto* signalList = dynamic_cast<CSD_AllSignals*>(population->GetChild(QStringLiteral("All Signals")));
    ASSERT_NE(signalList, nullptr);
    EXPECT_FALSE(signalList->IsMaster());
    EXPECT_FALSE(signalList->IsMirror());
    EXPECT_EQ(signalList->GetChildCount(), 0);

    // Controls outside a manager follow nothing either.
    auto* controls = new CSD_AllSingleColorControls(QStringLiteral("All Single Color Controls"), QString());
    root.AddChild(controls);
    EXPECT_FALSE(controls->IsMirror());
}

TEST(SynthesizeDataManager, ArchivedMembersAreReadNotRebuilt)
{
    for (int format : archivetest::kBothFormats) {
        SynthesisTree from;
        from.SetCount(Manager::kNumSignalsKey, 3);
        from.SetCount(Manager::kNumDetectorsKey, 2);
        from.AddPopulation();
        from.Signals()->RemoveChild(from.Signals()->GetChildAt(2));
        from.Signals()->GetChildAt(1)->SetDoubleProperty(CSD_Signal::kSignalSDKey, 42.0, CPropertyManager::kSilent);

        // The target's own signals stay the same objects: a rebuild would have deleted them.
        SynthesisTree into;
        into.Signals()->SetNumSignals(2);
        CPointer firstSignal;
        firstSignal.Set(into.Signals()->GetChildAt(0));
        ASSERT_EQ(archivetest::RoundTrip(from.manager, into.manager, format), 0) << archivetest::FormatName(format);

        EXPECT_EQ(into.manager->GetIntProperty(Manager::kNumSignalsKey), 3);
        EXPECT_TRUE(firstSignal) << archivetest::FormatName(format);
        const QStringList two = Names({"Signal1", "Signal2"});
        EXPECT_EQ(ChildNames(into.Signals()), two);
        EXPECT_DOUBLE_EQ(into.Signals()->GetChildAt(1)->GetDoubleProperty(CSD_Signal::kSignalSDKey), 42.0);
        EXPECT_EQ(ChildNames(into.Detectors()), Names({"Detector1", "Detector2"}));
        ASSERT_EQ(into.Populations()->GetChildCount(), 1);
        auto* mirrored = dynamic_cast<CSmartObject*>(
            dynamic_cast<CSmartObject*>(into.Populations()->GetChildAt(0))->GetChild(QStringLiteral("All Signals")));
        ASSERT_NE(mirrored, nullptr);
        EXPECT_EQ(ChildNames(mirrored), two) << archivetest::FormatName(format);
        EXPECT_EQ(ChildNames(into.Controls()), two) << archivetest::FormatName(format);

        // The mirrors still follow the master after the read.
        into.SetCount(Manager::kNumSignalsKey, 1);
        EXPECT_EQ(ChildNames(mirrored), Names({"Signal1"}));
        EXPECT_EQ(ChildNames(into.Controls()), Names({"Signal1"}));
    }
}

TEST(SynthesizeDataManager, KeysHaveTheirDefaultsTextsAndLimits)
{
    const Manager manager;
    const CSD_Detector detector;
    const CSD_Population population;
    const CSD_Signal signal;
    const struct { const CPropertyManager* object; qint32 key; double value; } defaults[] = {
        {&detector, CSD_Detector::kQKey, 0.1},
        {&detector, CSD_Detector::kBKey, 100.0},
        {&detector, CSD_Detector::kADCResKey, 10000.0},
        {&manager, Manager::kNumSignalsKey, 0},
        {&manager, Manager::kNumDetectorsKey, 0},
        {&manager, Manager::kNumEventsKey, 10000},
        {&manager, Manager::kSignalLowRangeKey, 2500},
        {&manager, Manager::kSignalHighRangeKey, 7500},
        {&manager, Manager::kAutoFluorescencePcntKey, 60.0},
        {&manager, Manager::kAutoFluorescenceLowRangeKey, 10},
        {&manager, Manager::kAutoFluorescenceHighRangeKey, 500},
        {&manager, Manager::kOutlierPcntKey, 0.7},
        {&manager, Manager::kNumTestDataKey, 1},
        {&population, CSD_Population::kPopProbabilityKey, 0},
        {&signal, CSD_Signal::kSignalMeanKey, 0},
    };
    for (const auto& d : defaults)
        EXPECT_DOUBLE_EQ(d.object->GetDoubleProperty(d.key), d.value) << d.key;
    EXPECT_TRUE(manager.GetBoolProperty(Manager::kDriftOnKey));

    // Captions, prompts, whether a change reaches the object, and the ten-decimal display.
    const struct {
        qint32 key;
        const char* caption;
        const char* prompt;
        bool notifies;
        bool tenDecimals;
    } texts[] = {
        {Manager::kNumSignalsKey, "Number of Signals", "Number of signals", true, false},
        {Manager::kNumDetectorsKey, "Number of Detectors", "Number of detectors.", true, false},
        {Manager::kNumEventsKey, "Number of Events", "Number of events in each control.", false, false},
        {Manager::kSignalLowRangeKey, "Signal Low Range", "Low range for the signal.", false, true},
        {Manager::kSignalHighRangeKey, "Signal High Range", "High range for the signal.", false, true},
        {Manager::kAutoFluorescencePcntKey, "Autofluorescence Percent",
         "Percentage of events that do not stain and have autofluorescence.", false, true},
        {Manager::kAutoFluorescenceLowRangeKey, "Autofluorescence Low Range",
         "Low range for the autofluorescence populations.", false, true},
        {Manager::kAutoFluorescenceHighRangeKey, "Autofluorescence High Range",
         "High range for the autofluorescence populations.", false, true},
        {Manager::kDriftOnKey, "Drift Enabled", "Turn on or off the drift simulation.", false, false},
        {Manager::kOutlierPcntKey, "Outlier Percentage", "Percentage of outliers to add to each detector in the data.",
         false, true},
        {Manager::kNumTestDataKey, "Number of Test Data", "Number of test data to synthesize.", false, false},
        {CSD_Population::kPopProbabilityKey, "Population Probability", "The probability of a population.", false, true},
        {CSD_Population::kPopNumEventsKey, "Population Number of Events", "The number of events in the population.",
         true, false},
        {CSD_Signal::kSignalMeanKey, "Signal Mean", "Mean of the positive signal", false, true},
        {CSD_Signal::kAutoFluorescenceSDKey, "Autofluorescence SD", "SD of the autofluorescence.", false, true},
        {CSD_Detector::kQKey, "Q Value", "The Q value associated with this detector.", false, true},
        {CSD_Detector::kADCResKey, "ADC Resolution", "The ADC resolution for this detector.", false, true},
    };
    for (const auto& t : texts) {
        CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(t.key);
        ASSERT_NE(d, nullptr) << t.caption;
        EXPECT_EQ(d->alias, QString::fromLatin1(t.caption));
        EXPECT_EQ(d->prompt, QString::fromLatin1(t.prompt));
        EXPECT_EQ(manager.IsNotifying(t.key), t.notifies) << t.caption;
        CPropertyTextConversion* conversion = d->GetTextConversion();
        EXPECT_EQ(conversion && conversion->EffectiveDecimals() == 10, t.tenDecimals) << t.caption;
        // Every key but the check box has input limits.
        EXPECT_EQ(d->GetValidator() != nullptr, t.key != Manager::kDriftOnKey) << t.caption;
    }
    CPropertyRegisterItem* outliers = CPropertyManager::FindPropertyDescriptor(Manager::kOutlierPcntKey);
    EXPECT_EQ(outliers->GetTextConversion()->ValueToText(0.7), "0.7000000000");
    // A range key holds an integer but takes reals.
    EXPECT_NE(dynamic_cast<const QDoubleValidator*>(
                  CPropertyManager::FindPropertyDescriptor(Manager::kSignalLowRangeKey)->GetValidator()),
              nullptr);

    // Typed values outside the limits are brought to the nearest end.
    const struct { qint32 key; const char* typed; const char* fixed; } limits[] = {
        {Manager::kNumSignalsKey, "51", "50"},
        {Manager::kNumDetectorsKey, "101", "100"},
        {Manager::kNumTestDataKey, "6", "5"},
        {CSD_Population::kPopNumEventsKey, "1000001", "1000000"},
    };
    for (const auto& l : limits) {
        QValidator* validator = CPropertyManager::FindPropertyDescriptor(l.key)->GetValidator();
        QString text = QString::fromLatin1(l.typed);
        int pos = 0;
        EXPECT_NE(validator->validate(text, pos), QValidator::Acceptable) << l.typed;
        validator->fixup(text);
        EXPECT_EQ(text, QString::fromLatin1(l.fixed));
    }
    const auto* real = dynamic_cast<const QDoubleValidator*>(
        CPropertyManager::FindPropertyDescriptor(CSD_Detector::kQKey)->GetValidator());
    ASSERT_NE(real, nullptr);
    EXPECT_DOUBLE_EQ(real->bottom(), 0.001);
    EXPECT_DOUBLE_EQ(real->top(), 100);
    EXPECT_EQ(real->decimals(), 10);

    // Every row of the sheets is editable, in the order of the keys.
    const CEditPropertyItem* first = manager.FindPropertyItem(Manager::kNumSignalsKey);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->lockState, CEditPropertyItem::Unlocked);
    for (qint32 key : {CSD_Detector::kQKey, CSD_Detector::kBKey, CSD_Detector::kADCResKey}) {
        const CEditPropertyItem* row = detector.FindPropertyItem(key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->lockState, CEditPropertyItem::Unlocked);
    }
    EXPECT_EQ(CSD_Data().FindPropertyItem(CDumbObject::kNameKey), nullptr);
}

TEST(SynthesizeDataManager, CompensationManagerMakesItsSynthesisChild)
{
    CTestLogSink log;
    treetest::CTestRoot root;
    auto* compensation = new CBCompManager(QStringLiteral("BCompManager"), QString());
    root.AddChild(compensation);
    auto* synthesis = dynamic_cast<Manager*>(compensation->GetChild(QStringLiteral("Synthesize Data")));
    ASSERT_NE(synthesis, nullptr);
    EXPECT_EQ(synthesis->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(synthesis->GetChildCount(), 7);
    EXPECT_EQ(synthesis->GetSourceFileName(), "SynthesizeDataSystem/SynthesizeDataManager");
    for (const auto& line : log.Lines())
        EXPECT_FALSE(line.text.contains(QStringLiteral("Synthesize Data"))) << line.text.toStdString();

    // Its lists work there as anywhere.
    synthesis->SetIntProperty(Manager::kNumSignalsKey, 2, CPropertyManager::kNotifyWhenKeyNotifies);
    auto* controls = dynamic_cast<CSmartObject*>(synthesis->GetChild(QStringLiteral("All Single Color Controls")));
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(ChildNames(controls), Names({"Signal1", "Signal2"}));
}
