// The objects below the compensation manager: the lists of signals and detectors, the control
// sets that follow the signals, the controls' detector lists that follow the master list, their
// sheets, columns, editors and defaults.

#include "BCompSystem/BCompAllDetectors.h"
#include "BCompSystem/BCompAllSignals.h"
#include "BCompSystem/BCompAllSingleColorControls.h"
#include "BCompSystem/BCompControlSet.h"
#include "BCompSystem/BCompDetector.h"
#include "BCompSystem/BCompSignal.h"
#include "BCompSystem/BCompSingleColorControl.h"
#include "BCompSystem/BCompUnstainedControl.h"
#include "BCompSystem/CBCompManager.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "support/CTestLogSink.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QValidator>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A manager in a tree with a root, so that its objects are attached and find it.
struct AttachedManager
{
    AttachedManager()
    {
        root.AttachToTree(&root, nullptr);
        manager = new CBCompManager(QStringLiteral("BCompManager"), QString());
        root.AddChild(manager);
    }
    ~AttachedManager() { root.RemoveChildren(false); }

    template <class T>
    T* Child(CDumbObject* parent, const char* name) const
    {
        auto* tree = dynamic_cast<CSmartObject*>(parent);
        return tree ? dynamic_cast<T*>(tree->GetChild(QString::fromLatin1(name))) : nullptr;
    }
    CBCompAllDetectors* Master() const { return Child<CBCompAllDetectors>(manager, "All Detectors"); }
    CBCompAllSignals* Signals() const { return Child<CBCompAllSignals>(manager, "All Signals"); }
    CBCompAllSingleColorControls* ControlSets() const
    {
        return Child<CBCompAllSingleColorControls>(manager, "All Single Color Controls");
    }
    // Every control's detector list: the compensation's unstained control's and those of the sets.
    std::vector<CBCompAllDetectors*> ControlLists() const
    {
        std::vector<CBCompAllDetectors*> lists;
        lists.push_back(Child<CBCompAllDetectors>(Child<CBCompUnstainedControl>(manager, "Unstained Control"),
                                                  "All Detectors"));
        for (CDumbObject* set : ControlSets()->GetChildren())
            for (const char* control : {"Unstained Control", "Single Color Control"})
                lists.push_back(Child<CBCompAllDetectors>(Child<CSmartObject>(set, control), "All Detectors"));
        return lists;
    }
    void AddMember(CSmartObject* list, CDumbObject* member, const QString& name) const
    {
        member->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
        member->SetStringProperty(CDumbObject::kUserNameKey, name, CPropertyManager::kSilent);
        ASSERT_TRUE(list->AddChild(member));
    }

    CSmartObject root{QStringLiteral("Root"), QString()};
    CBCompManager* manager = nullptr;
};

// An editor that is never shown: it only takes what the object sets up.
class CUnshownEditor : public CEditSmart
{
public:
    int Run() override { return 0; }
};

QStringList Names(const CSmartObject* list)
{
    QStringList names;
    for (const CDumbObject* child : list->GetChildren())
        names << child->GetName();
    return names;
}

QStringList SheetTexts(CSmartObject& object)
{
    QStringList texts;
    for (const CEditPropertyItem* item : object.GetPropertyItems())
        texts << (item->kind == CEditPropertyItem::PropertyRow ? QString::number(item->propertyId) : item->headerText.trimmed());
    return texts;
}

}  // namespace

TEST(BCompObjects, TheManagerBuildsItsListsAndControlsAndLinksTheMirrors)
{
    CTestLogSink log;
    AttachedManager tree;
    ASSERT_NE(tree.Master(), nullptr);
    ASSERT_NE(tree.Signals(), nullptr);
    ASSERT_NE(tree.ControlSets(), nullptr);
    // Every class of the compensation is part of the build (only another system's may be missing).
    for (const auto& line : log.Lines())
        if (line.text.contains(QStringLiteral("is not part of this build"))) {
            EXPECT_FALSE(line.text.contains(QStringLiteral(": CBComp"))) << line.text.toStdString();
        }

    // The master list says it is one; a control's list follows it.
    EXPECT_TRUE(tree.Master()->GetBoolProperty(CBCompAllDetectors::kMasterAllDetectorsKey));
    EXPECT_EQ(tree.Master()->GetManager(), tree.manager);
    EXPECT_EQ(tree.Master()->GetMasterList(), nullptr);
    for (CBCompAllDetectors* list : tree.ControlLists()) {
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->GetBoolProperty(CBCompAllDetectors::kMasterAllDetectorsKey));
        EXPECT_EQ(list->GetMasterList(), tree.Master());
        EXPECT_EQ(list->GetChildCount(), 0);
    }

    // Two signals: two control sets named after them, each with its two controls and their lists.
    for (const char* name : {"FITC", "PE"})
        tree.AddMember(tree.Signals(), new CBCompSignal, QString::fromLatin1(name));
    EXPECT_EQ(Names(tree.ControlSets()), QStringList({"FITC", "PE"}));
    for (CDumbObject* member : tree.ControlSets()->GetChildren()) {
        auto* set = dynamic_cast<CBCompControlSet*>(member);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetManager(), tree.manager);
        EXPECT_EQ(Names(set), QStringList({"Unstained Control", "Single Color Control"}));
        auto* single = tree.Child<CBCompSingleColorControl>(set, "Single Color Control");
        ASSERT_NE(single, nullptr);
        EXPECT_EQ(single->GetManager(), tree.manager);
        ASSERT_NE(tree.Child<CBCompUnstainedControl>(set, "Unstained Control"), nullptr);
    }

    // Three detectors in the master list: every control's list holds three of the same names,
    // none deletable by the user.
    for (const char* name : {"FL1", "FL2", "FL3"})
        tree.AddMember(tree.Master(), new CBCompDetector, QString::fromLatin1(name));
    const std::vector<CBCompAllDetectors*> lists = tree.ControlLists();
    ASSERT_EQ(lists.size(), 5u);
    for (CBCompAllDetectors* list : lists) {
        EXPECT_EQ(Names(list), QStringList({"FL1", "FL2", "FL3"}));
        for (CDumbObject* detector : list->GetChildren()) {
            EXPECT_NE(dynamic_cast<CBCompDetector*>(detector), nullptr);
            EXPECT_EQ(detector->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
        }
    }
    auto* detector = dynamic_cast<CBCompDetector*>(lists.back()->GetChildren().front());
    ASSERT_NE(detector, nullptr);
    EXPECT_EQ(detector->GetManager(), tree.manager);

    // Clearing empties both master lists, and the mirrors with them.
    EXPECT_EQ(tree.manager->Clear(), 0);
    EXPECT_EQ(tree.ControlSets()->GetChildCount(), 0);
    EXPECT_EQ(tree.ControlLists().front()->GetChildCount(), 0);
}

TEST(BCompObjects, EditorsSheetsAndColumns)
{
    AttachedManager tree;
    // The master list's editor leaves it showing only the matched events; a control's list keeps
    // its five sections.  Both offer Help, Cancel and their own properties.
    CBCompAllDetectors* control = tree.ControlLists().front();
    const QStringList controlSheet = SheetTexts(*control);
    EXPECT_EQ(controlSheet.size(), 5 + 19);
    for (const char* section : {"Event Exclusion Summary", "Percentages", "Instability Analysis", "Evaluations",
                                "Simple Methods"})
        EXPECT_TRUE(controlSheet.contains(QString::fromLatin1(section))) << section;
    for (CBCompAllDetectors* list : {tree.Master(), control}) {
        CUnshownEditor editor;
        list->SetupEditor(&editor);
        EXPECT_EQ(editor.GetButtonStates(), CBCompAllDetectors::kEditorButtons);
    }
    EXPECT_EQ(SheetTexts(*tree.Master()),
              QStringList({"Matched Events", QString::number(CBCompAllDetectors::kNumGoodEventsKey)}));
    EXPECT_EQ(SheetTexts(*control), controlSheet);

    // The signal list makes no members and offers Help and Cancel only.
    EXPECT_EQ(tree.Signals()->CreateChild(), nullptr);
    CUnshownEditor signalEditor;
    tree.Signals()->SetupEditor(&signalEditor);
    EXPECT_EQ(signalEditor.GetButtonStates(), CBCompAllSignals::kEditorButtons);
    std::unique_ptr<CDumbObject> made(tree.Master()->CreateChild());
    EXPECT_NE(dynamic_cast<CBCompDetector*>(made.get()), nullptr);
    EXPECT_TRUE(made->GetName().isEmpty());

    // The detector's name is edited in the list's table, not in the detector's own sheet.
    const CShowPropertyItem* column = tree.Master()->FindShownProperty(CBCompDetector::kDetectorNameKey);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->editMode, 1);
    for (const qint32 key : {CBCompDetector::kADCResKey, CBCompDetector::kScoreKey}) {
        const CShowPropertyItem* readOnly = tree.Master()->FindShownProperty(key);
        ASSERT_NE(readOnly, nullptr);
        EXPECT_EQ(readOnly->editMode, 0);
    }
    CBCompDetector detector;
    const CEditPropertyItem* name = detector.FindPropertyItem(CBCompDetector::kDetectorNameKey);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->lockState, CEditPropertyItem::Locked);
    // The signal's own names are editable on its sheet; its object name is not.
    CBCompSignal signal;
    EXPECT_EQ(signal.FindPropertyItem(CBCompSignal::kSignalNameKey)->lockState, CEditPropertyItem::Unlocked);
    EXPECT_EQ(signal.FindPropertyItem(CDumbObject::kNameKey)->lockState, CEditPropertyItem::Locked);
    // The controls show their lists' statistics; only the single-colour one its primary detector.
    CBCompSingleColorControl single;
    CBCompUnstainedControl unstained;
    EXPECT_NE(single.FindShownProperty(CBCompAllDetectors::kPrimaryDetectorKey), nullptr);
    EXPECT_EQ(unstained.FindShownProperty(CBCompAllDetectors::kPrimaryDetectorKey), nullptr);
    EXPECT_EQ(unstained.FindShownProperty(CBCompAllDetectors::kMasterAllDetectorsKey)->editMode, 1);
}

TEST(BCompObjects, NewDetectorDefaultsAndKeyTexts)
{
    CBCompManager manager;  // its first construction describes the classes below it
    CBCompDetector detector;
    EXPECT_DOUBLE_EQ(detector.GetDoubleProperty(CBCompDetector::kADCResKey), 262144.0);
    EXPECT_DOUBLE_EQ(detector.GetDoubleProperty(CBCompDetector::kLowTrimValueKey), 0.01);
    EXPECT_DOUBLE_EQ(detector.GetDoubleProperty(CBCompDetector::kHighTrimValueKey), 0.0995);
    EXPECT_EQ(detector.GetManager(), nullptr);

    const struct
    {
        qint32 key;
        const char* caption;
    } captions[] = {
        {CBCompDetector::kBestQKey, "Best Quantile"},
        {CBCompDetector::kBestSDKey, "Best Standard Error"},
        {CBCompAllDetectors::kPcntOutlierEventsKey, "Pcnt Outlier Events"},
        {CBCompAllDetectors::kNumGoodEventsKey, "Number of Valid Events"},
        {CBCompSignal::kSignalIDKey, "Signal ID"},
        {CBCompDetector::kADCResKey, "ADC Resolution"},
    };
    for (const auto& c : captions) {
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(c.key);
        ASSERT_NE(descriptor, nullptr) << c.caption;
        EXPECT_EQ(descriptor->alias, QString::fromLatin1(c.caption));
    }
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(CBCompAllDetectors::kShowDriftingBinEliminationsKey)->prompt,
              QStringLiteral("Show the drifted bins.  \"*\" indicates a bin that was determined to be unstable."));

    // Limits: a count takes no negative value, the best quantile none above 1.
    const struct
    {
        qint32 key;
        const char* typed;
        bool acceptable;
    } limits[] = {
        {CBCompAllDetectors::kNumGoodEventsKey, "-1", false},
        {CBCompAllDetectors::kNumGoodEventsKey, "2147483647", true},
        {CBCompAllDetectors::kBestDKey, "201", false},
        {CBCompAllDetectors::kBestQKey, "1.5", false},
        {CBCompAllDetectors::kBestQKey, "0.25", true},
        {CBCompDetector::kADCResKey, "0.5", false},
    };
    for (const auto& l : limits) {
        const QValidator* validator = CPropertyManager::FindPropertyDescriptor(l.key)->GetValidator();
        ASSERT_NE(validator, nullptr) << l.typed;
        QString text = QString::fromLatin1(l.typed);
        int pos = 0;
        EXPECT_EQ(validator->validate(text, pos) == QValidator::Acceptable, l.acceptable) << l.typed;
    }
}

TEST(BCompObjects, ASavedCompensationReadsBackWithItsMembersAndMirrors)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Compensation.bin"));
    {
        AttachedManager tree;
        for (const char* name : {"FITC", "PE"})
            tree.AddMember(tree.Signals(), new CBCompSignal, QString::fromLatin1(name));
        for (const char* name : {"FL1", "FL2"})
            tree.AddMember(tree.Master(), new CBCompDetector, QString::fromLatin1(name));
        tree.Master()->GetChildren().front()->SetDoubleProperty(CBCompDetector::kKCoefKey, 0.25,
                                                                 CPropertyManager::kSilent);
        ASSERT_TRUE(tree.manager->Save(path, false, true, false));
    }
    AttachedManager read;
    ASSERT_TRUE(read.manager->Open(path, false, false));
    EXPECT_EQ(Names(read.Signals()), QStringList({"FITC", "PE"}));
    EXPECT_EQ(Names(read.Master()), QStringList({"FL1", "FL2"}));
    EXPECT_DOUBLE_EQ(read.Master()->GetChildren().front()->GetDoubleProperty(CBCompDetector::kKCoefKey), 0.25);
    EXPECT_EQ(Names(read.ControlSets()), QStringList({"FITC", "PE"}));
    for (CBCompAllDetectors* list : read.ControlLists()) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Names(list), QStringList({"FL1", "FL2"}));
        EXPECT_EQ(list->GetMasterList(), read.Master());
    }
    // The mirrors still follow the master after the read.
    read.AddMember(read.Master(), new CBCompDetector, QStringLiteral("FL3"));
    EXPECT_EQ(Names(read.ControlLists().back()), QStringList({"FL1", "FL2", "FL3"}));
}
