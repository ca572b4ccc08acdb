// The file information a model document carries (its "InfoForModel": the file manager's sections
// "File Attribs", "FCS Keywords" and "External Information" as they stood at the save) and the
// file manager's "FCS Information" it goes back into when the document opens.  Documents opened
// one after another into one tree, whole, damaged or failing, leave the file manager's sections
// as they were once the model is emptied, and an open brings back no file information but the
// document's own.

#include "DocumentTestTree.h"

#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

using doctest::DocumentTree;

bool ReturnOf(const CDataTransfer& transfer)
{
    const QVariant* result = DocumentTree::Result(transfer);
    return result && result->toBool();
}

// A section of a holder: the object itself, its name and its units as "name=value".
struct Section
{
    const CDumbObject* object = nullptr;
    QString name;
    QStringList units;
    bool operator==(const Section&) const = default;
};

void PrintTo(const Section& section, std::ostream* out)
{
    *out << section.name.toStdString() << " " << section.object << " {"
         << section.units.join(QStringLiteral(", ")).toStdString() << "}";
}

std::vector<Section> Sections(const CSmartObject* holder)
{
    std::vector<Section> sections;
    for (const CDumbObject* child : holder->GetChildren()) {
        Section section{child, child->GetName(), {}};
        if (const auto* tree = CSmartObject::AsTree(child))
            for (const CDumbObject* unit : tree->GetChildren())
                section.units << unit->GetName() + QLatin1Char('=')
                                     + unit->GetPropertyValue(CDumbObject::kValueKey).toString();
        sections.push_back(section);
    }
    return sections;
}

CAllInformation* FileInformation(const DocumentTree& tree)
{
    return tree.files->GetFCSInformation();
}

// The value of a unit of the file manager's information, empty when there is no such unit.
std::string FileValue(const DocumentTree& tree, const char* section, const char* unit)
{
    const CInformationUnit* found =
        FileInformation(tree)->FindUnitInSection(QString::fromLatin1(section), QString::fromLatin1(unit));
    return found ? found->GetPropertyValue(CDumbObject::kValueKey).toString().toStdString() : std::string();
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Saves a model analysed on the file `fileName`, detected as from `cytometer`.  `keywordsSection`
// renames the file manager's keyword section before the save; `extra` sections of other names,
// each with a unit, are put in the model's information besides the file's.
void SaveModel(const QString& path, const QString& fileName, const QString& cytometer,
               const QString& keywordsSection, const QStringList& extra)
{
    DocumentTree tree;
    tree.AddCellType(QStringLiteral("Blasts"));
    CAllInformation* file = FileInformation(tree);
    file->AddInformation(QStringLiteral("FileName"), fileName, QStringLiteral("File Attribs"), QString());
    file->AddInformation(QStringLiteral("Detected Cytometer"), cytometer, QStringLiteral("FCS Keywords"), QString());
    if (!keywordsSection.isEmpty()) {
        ASSERT_TRUE(file->RenameChild(file->FindSection(QStringLiteral("FCS Keywords")), keywordsSection));
    }
    auto* model = dynamic_cast<CAllInformation*>(tree.document->GetInfoForModel());
    ASSERT_NE(model, nullptr);
    for (const QString& name : extra)
        model->AddInformation(QStringLiteral("Note"), name, name, QString());
    ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {path, "NoShow", "Replace"})));
}

}  // namespace

// Each case opens its documents in turn into one tree (as a user opens one after another) and
// then empties the model as a new document does.  The last open shows the file information of
// its own document, or none for a document that holds none; the emptied model leaves the file
// manager the very sections it had before the first open, with the units they had, and keeps no
// file information of its own for the next open to bring back.
TEST(ModelDocumentInformation, AnEmptiedModelLeavesTheFileInformationAsItWas)
{
    QTemporaryDir kept;
    const QString other = kept.filePath(QStringLiteral("Other.zv"));
    SaveModel(other, QStringLiteral("Other.fcs"), QStringLiteral("Other Cytometer"), QString(),
              {QStringLiteral("Extra One"), QStringLiteral("Extra Two")});
    const QString cased = kept.filePath(QStringLiteral("Cased.zv"));
    SaveModel(cased, QStringLiteral("Cased.fcs"), QStringLiteral("Cased Cytometer"), QStringLiteral("fcs keywords"),
              {});
    // Cut in the objects after the model's information: the read fails once that was read.
    const QString cut = kept.filePath(QStringLiteral("OtherCut.zv"));
    {
        const QByteArray whole = Read(other);
        ASSERT_GT(whole.size(), 1000);
        ASSERT_TRUE(Write(cut, whole.chopped(100)));
    }
    // A damaged document that opens and holds no model information (a fuzzing input).
    const QString none = QStringLiteral(ZORVANE_TEST_DATA "/documents/OpensWithoutModelInformation.zv");

    struct Open
    {
        QString path;
        bool opens;
    };
    const struct
    {
        const char* name;
        std::vector<Open> opens;
        // What the file manager shows after the last open.
        const char* fileName;
        const char* cytometer;
    } cases[] = {
        {"a document whose model information holds sections of other names", {{other, true}}, "Other.fcs",
         "Other Cytometer"},
        {"a document whose keyword section is named in another case", {{cased, true}}, "Cased.fcs", "Cased Cytometer"},
        {"a document cut after its model information, then one that holds none",
         {{cut, false}, {none, true}},
         "",
         ""},
        {"a whole document, then one that holds none", {{other, true}, {none, true}}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentTree tree;
        tree.Run("InitializeCellTypeMap");
        const std::vector<Section> before = Sections(FileInformation(tree));
        ASSERT_EQ(before.size(), 3u);
        for (const Open& open : c.opens)
            ASSERT_EQ(ReturnOf(tree.Run("OpenDocument", {open.path, "NoShow", "NoUpdate"})), open.opens)
                << open.path.toStdString();
        EXPECT_EQ(FileValue(tree, "File Attribs", "FileName"), c.fileName);
        EXPECT_EQ(FileValue(tree, "FCS Keywords", "Detected Cytometer"), c.cytometer);
        EXPECT_EQ(FileInformation(tree)->GetChildCount(), 3);

        tree.Run("InitializeCellTypeMap");
        EXPECT_EQ(Sections(FileInformation(tree)), before);
        EXPECT_EQ(tree.document->GetInfoForModel()->GetChildCount(), 0);
    }
}
