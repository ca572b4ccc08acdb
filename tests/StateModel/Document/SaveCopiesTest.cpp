// A save copies the analysed file's information sections into the model's information, the
// engine's calculated equations into the model's stored ones and each profile's database
// conditions into the profile; a copy that would give what is there already is left.  Each case
// changes the information, an equation or an entry's conditions between two saves of one tree: the
// second document must hold what the save of a tree built with the change from the start holds.
// With nothing changed, the second save keeps the very objects of the first.

#include "DocumentTestTree.h"

#include "CommonParameterSystem/CAllParameterConditions.h"
#include "CommonParameterSystem/CParameterCondition.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CCalculatedLinParam.h"
#include "ListModeEngine/CCalculatedLinParamGroup.h"
#include "ListModeEngine/ParameterNames.h"

#include <QtCore/QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

using doctest::DocumentTree;

struct Change
{
    const char* name;
    std::function<void(DocumentTree&)> apply;
};

CAllInformation* FileInformation(DocumentTree& tree)
{
    return tree.files->GetFCSInformation();
}

CInformationUnit* FileUnit(DocumentTree& tree, const char* section, const char* unit)
{
    return FileInformation(tree)->FindUnitInSection(QString::fromLatin1(section), QString::fromLatin1(unit));
}

QString Measurement()
{
    return MakeShortLongParameterName(QStringLiteral("FSC-A"), QString(), QString());
}

CCommonParameter* Entry(DocumentTree& tree)
{
    return tree.database->FindParameter(Measurement());
}

void Build(DocumentTree& tree)
{
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
    auto* entry = new CCommonParameter(QStringLiteral("FSC"), QString());
    tree.database->AddChild(entry);
    entry->AddCondition(QStringLiteral("FSC-A"), QString());
    entry->AddCondition(QStringLiteral("FSC-H"), QString());
    SetLookupParamName(entry, Measurement(), CPropertyManager::kSilent);
    tree.database->RebuildLookup(false);
    DocumentTree::AddProfile(cellType, Measurement(), 0, {{10, 0, 1}, {100, 100, 1}});
    auto* equations = dynamic_cast<CCalculatedLinParamGroup*>(tree.engine->GetCalculatedLinParamGroup());
    ASSERT_NE(equations, nullptr);
    equations->AddChild(new CCalculatedLinParam(QStringLiteral("Ratio"), QStringLiteral("R"),
                                                QStringLiteral("FSC-A/2"), QString()));
    CAllInformation* file = FileInformation(tree);
    file->AddInformation(QStringLiteral("FileName"), QStringLiteral("a.fcs"), QStringLiteral("File Attribs"),
                         QString());
    file->AddInformation(QStringLiteral("Events"), QStringLiteral("4"), QStringLiteral("File Attribs"), QString());
    file->AddInformation(QStringLiteral("$TOT"), QStringLiteral("1000"), QStringLiteral("FCS Keywords"), QString());
    file->AddInformation(QStringLiteral("$PAR"), QStringLiteral("8"), QStringLiteral("FCS Keywords"), QString());
    CInformationUnit* offset =
        file->AddInformation(QStringLiteral("Offset"), 0.0, QStringLiteral("External Information"), QString());
    offset->StorePropertyValue(CDumbObject::kValueKey, 0.0);
}

QByteArray Save(DocumentTree& tree, const QString& name)
{
    const QString path = tree.folder.path() + QLatin1Char('/') + name;
    const QVariant* saved = DocumentTree::Result(tree.Run("SaveDocument", {path, "NoShow", "Replace"}));
    EXPECT_TRUE(saved && saved->toBool()) << name.toStdString();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the model's information, its stored equations and the profile's conditions hold, each
// value with its type and, for a double, its bits, a null text marked.
QStringList Contents(CZV_CellTypeMap* document)
{
    QStringList lines;
    const auto describe = [&lines](const CDumbObject* object, const QString& indent) {
        QString line = indent + object->GetName() + QStringLiteral(" [") + object->GetClassName() + QLatin1Char(']');
        for (const qint32 key : object->GetStoredKeys()) {
            const QVariant* value = object->FindStoredValue(key);
            line += QStringLiteral(" %1=%2:%3").arg(key).arg(value->toString()).arg(value->typeName());
            if (value->typeId() == QMetaType::Double)
                line += QStringLiteral(":%1").arg(std::bit_cast<quint64>(value->toDouble()), 0, 16);
            if (value->typeId() == QMetaType::QString && value->toString().isNull())
                line += QStringLiteral(":null");
        }
        lines << line;
    };
    const std::function<void(const CDumbObject*, const QString&)> walk = [&](const CDumbObject* object,
                                                                               const QString& indent) {
        describe(object, indent);
        if (const CSmartObject* tree = CSmartObject::AsTree(object))
            for (const CDumbObject* child : tree->GetChildren())
                walk(child, indent + QStringLiteral("  "));
    };
    if (CSmartObject* information = document->GetInfoForModel())
        walk(information, QString());
    if (CSmartObject* equations = document->GetStoredLinParamEquations())
        walk(equations, QString());
    QList<CZV_CellTypeParameter*> profiles;
    if (const CZV_AllCellTypes* list = document->GetAllCellTypes()) {
        QList<CZV_CellType*> cellTypes;
        list->CollectCellTypes(cellTypes);
        for (const CZV_CellType* cellType : cellTypes)
            cellType->CollectParameters(profiles, 0, true);
    }
    for (const CZV_CellTypeParameter* profile : profiles)
        if (const CAllParameterConditions* conditions = profile->GetAllParameterConditions())
            walk(conditions, profile->GetName() + QLatin1Char(' '));
    return lines;
}

QStringList Reopened(const QByteArray& bytes)
{
    DocumentTree tree;
    const QString path = tree.folder.path() + QStringLiteral("/reopened.zv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {QStringLiteral("not written")};
    file.close();
    const QVariant* opened = DocumentTree::Result(tree.Run("OpenDocument", {path, "NoShow", "NoUpdate"}));
    if (!opened || !opened->toBool())
        return {QStringLiteral("not opened")};
    return Contents(tree.document);
}

void SetValue(CInformationUnit* unit, const QVariant& value)
{
    ASSERT_NE(unit, nullptr);
    // Stored as it is, of its own type: what a file's reading may leave in a unit.
    unit->StorePropertyValue(CDumbObject::kValueKey, value);
}

// The entry's second condition (the first finds the entry).
CParameterCondition* SecondCondition(DocumentTree& tree)
{
    CAllParameterConditions* conditions = Entry(tree) ? Entry(tree)->GetConditions() : nullptr;
    return conditions ? dynamic_cast<CParameterCondition*>(conditions->GetChildAt(1)) : nullptr;
}

CCalculatedLinParam* Equation(DocumentTree& tree)
{
    auto* equations = dynamic_cast<CCalculatedLinParamGroup*>(tree.engine->GetCalculatedLinParamGroup());
    return equations ? equations->GetColumn(0) : nullptr;
}

const Change kChanges[] = {
    {"a section's value",
     [](DocumentTree& t) { SetValue(FileUnit(t, "File Attribs", "FileName"), QStringLiteral("b.fcs")); }},
    {"a unit added",
     [](DocumentTree& t) {
         FileInformation(t)->AddInformation(QStringLiteral("$BTIM"), QStringLiteral("10:00"),
                                            QStringLiteral("FCS Keywords"), QString());
     }},
    {"a unit removed",
     [](DocumentTree& t) {
         CInformationUnit* unit = FileUnit(t, "FCS Keywords", "$PAR");
         ASSERT_NE(unit, nullptr);
         CSmartObject::AsTree(FileInformation(t)->FindSection(QStringLiteral("FCS Keywords")))
             ->DeleteChild(unit, false, false);
     }},
    {"a unit renamed",
     [](DocumentTree& t) {
         CInformationUnit* unit = FileUnit(t, "FCS Keywords", "$PAR");
         ASSERT_NE(unit, nullptr);
         ASSERT_TRUE(unit->GetParentObject()->RenameChild(unit, QStringLiteral("$PAR2")));
     }},
    {"units reordered",
     [](DocumentTree& t) {
         CSmartObject* section = FileInformation(t)->FindSection(QStringLiteral("FCS Keywords"));
         ASSERT_NE(section, nullptr);
         section->MoveChild(section->GetChildAt(0), section->GetChildAt(1), false, false);
     }},
    {"a value of another type, same text", [](DocumentTree& t) { SetValue(FileUnit(t, "File Attribs", "Events"), 4); }},
    {"a null text made empty or an empty one null",
     [](DocumentTree& t) {
         CInformationUnit* unit = FileUnit(t, "File Attribs", "FileName");
         ASSERT_NE(unit, nullptr);
         const QVariant* description = unit->FindStoredValue(CDumbObject::kDescriptionKey);
         ASSERT_NE(description, nullptr);
         unit->StorePropertyValue(CDumbObject::kDescriptionKey,
                                  description->toString().isNull() ? QStringLiteral("") : QString());
     }},
    {"0 made -0", [](DocumentTree& t) { SetValue(FileUnit(t, "External Information", "Offset"), -0.0); }},
    {"a condition changed in the database entry",
     [](DocumentTree& t) {
         CParameterCondition* condition = SecondCondition(t);
         ASSERT_NE(condition, nullptr);
         condition->SetStringProperty(CParameterCondition::kShortNameConditionKey, QStringLiteral("FSC-W"),
                                      CPropertyManager::kSilent);
     }},
    {"a condition added to the database entry",
     [](DocumentTree& t) { Entry(t)->AddCondition(QStringLiteral("FS"), QStringLiteral("Forward")); }},
    {"an equation changed",
     [](DocumentTree& t) {
         ASSERT_NE(Equation(t), nullptr);
         Equation(t)->SetStringProperty(CCalculatedLinParam::kParameterEquationKey, QStringLiteral("FSC-A/3"),
                                        CPropertyManager::kSilent);
     }},
    {"an equation added",
     [](DocumentTree& t) {
         t.engine->GetCalculatedLinParamGroup()->AddChild(new CCalculatedLinParam(
             QStringLiteral("Sum"), QStringLiteral("S"), QStringLiteral("FSC-A+1"), QString()));
     }},
    {"a condition removed from the database entry",
     [](DocumentTree& t) {
         CParameterCondition* condition = SecondCondition(t);
         ASSERT_NE(condition, nullptr);
         Entry(t)->GetConditions()->DeleteChild(condition, false, false);
     }},
};

TEST(SaveCopies, ASecondSaveAfterAChangeHoldsWhatAFreshSaveHolds)
{
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        DocumentTree fresh;
        Build(fresh);
        change.apply(fresh);
        const QStringList expected = Reopened(Save(fresh, QStringLiteral("fresh.zv")));

        DocumentTree twice;
        Build(twice);
        const QStringList before = Reopened(Save(twice, QStringLiteral("first.zv")));
        change.apply(twice);
        const QStringList after = Reopened(Save(twice, QStringLiteral("second.zv")));
        EXPECT_NE(before, expected) << "the change shows in no document";
        EXPECT_EQ(after, expected);
        EXPECT_EQ(Contents(twice.document), Contents(fresh.document));
    }
}

// The objects below `holder`, each with its value stamp: an object made anew never shows the stamp
// of another, even at the same address.
std::vector<std::pair<const CDumbObject*, quint64>> Objects(const CSmartObject* holder)
{
    std::vector<std::pair<const CDumbObject*, quint64>> objects;
    const std::function<void(const CSmartObject*)> walk = [&](const CSmartObject* tree) {
        for (const CDumbObject* child : tree->GetChildren()) {
            objects.emplace_back(child, child->GetValueStamp());
            if (const CSmartObject* below = CSmartObject::AsTree(child))
                walk(below);
        }
    };
    walk(holder);
    return objects;
}

TEST(SaveCopies, ASecondSaveOfNothingChangedKeepsTheCopiesItMade)
{
    DocumentTree tree;
    Build(tree);
    const QByteArray first = Save(tree, QStringLiteral("first.zv"));
    CSmartObject* information = tree.document->GetInfoForModel();
    ASSERT_NE(information, nullptr);
    ASSERT_EQ(information->GetChildCount(), 3);
    QList<CZV_CellType*> cellTypes;
    tree.document->GetAllCellTypes()->CollectCellTypes(cellTypes);
    QList<CZV_CellTypeParameter*> profiles;
    for (const CZV_CellType* cellType : cellTypes)
        cellType->CollectParameters(profiles, 0, true);
    ASSERT_EQ(profiles.size(), 1);
    const CSmartObject* conditions = profiles.front()->GetAllParameterConditions();
    ASSERT_EQ(conditions->GetChildCount(), 2);
    const auto sections = Objects(information);
    const auto copiedConditions = Objects(conditions);
    const CSmartObject* equations = tree.document->GetStoredLinParamEquations();
    ASSERT_NE(equations, nullptr);
    ASSERT_EQ(equations->GetChildCount(), 1);
    const auto copiedEquations = Objects(equations);

    const QByteArray second = Save(tree, QStringLiteral("second.zv"));
    EXPECT_EQ(Objects(information), sections);
    EXPECT_EQ(Objects(conditions), copiedConditions);
    EXPECT_EQ(Objects(equations), copiedEquations);
    EXPECT_EQ(Reopened(second), Reopened(first));
}

// A unit of the model's information that is no longer current (as the file's are between two
// files) is current again after a save, as a copy's unit is: the result equations read it.
TEST(SaveCopies, ASaveLeavesTheModelsUnitsCurrent)
{
    DocumentTree tree;
    Build(tree);
    Save(tree, QStringLiteral("first.zv"));
    auto* information = dynamic_cast<CAllInformation*>(tree.document->GetInfoForModel());
    ASSERT_NE(information, nullptr);
    CInformationUnit* unit = information->FindUnitInSection(QStringLiteral("FCS Keywords"), QStringLiteral("$TOT"));
    ASSERT_NE(unit, nullptr);
    unit->SetCurrent(false);
    Save(tree, QStringLiteral("second.zv"));
    unit = information->FindUnitInSection(QStringLiteral("FCS Keywords"), QStringLiteral("$TOT"));
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->IsCurrent());
}

}  // namespace
