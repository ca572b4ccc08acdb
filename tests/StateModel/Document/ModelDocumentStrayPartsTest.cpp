// A document whose objects stand where the model keeps other kinds (a list that takes the parts
// after it, a group that takes a cell type as a column, a cell type that holds a second model),
// or that brings parts a new model does not have: whether it opens or not, the next new model is
// part for part the one a fresh tree starts with.

#include "DocumentTestTree.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Export/ZV_AllExportParameters.h"
#include "StateModel/Export/ZV_ExportData.h"
#include "StateModel/Export/ZV_ExportParameter.h"
// The report is part of the model only where the widgets are.
#include "StateModel/Reports/ZV_Report.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

namespace {

using doctest::DocumentTree;

bool ReturnOf(const CDataTransfer& transfer)
{
    const QVariant* result = DocumentTree::Result(transfer);
    return result && result->toBool();
}

// Every object below the object, one line each: its depth, name and class.
void Outline(const CDumbObject* object, int depth, QStringList& lines)
{
    lines << QStringLiteral("%1%2 [%3]").arg(QString(depth * 2, QLatin1Char(' ')), object->GetName(), object->GetClassName());
    if (const auto* tree = dynamic_cast<const CSmartObject*>(object))
        for (const CDumbObject* child : tree->GetChildren())
            Outline(child, depth + 1, lines);
}

QStringList Outline(const CDumbObject* object)
{
    QStringList lines;
    Outline(object, 0, lines);
    return lines;
}

// The lines of one outline that the other lacks, for the failure message.
QString Extra(const QStringList& lines, const QStringList& of)
{
    QStringList extra;
    for (const QString& line : lines)
        if (!of.contains(line))
            extra << line.trimmed();
    return extra.mid(0, 12).join(QStringLiteral("; "));
}

CZV_AllExportParameters* ExportParameters(const DocumentTree& tree)
{
    auto* exportData = dynamic_cast<CZV_ExportData*>(tree.document->GetChild(QStringLiteral("ExportData")));
    return exportData ? exportData->GetAllExportParameters() : nullptr;
}

}  // namespace

TEST(ModelDocumentStrayParts, ANewModelAfterADocumentHoldsOnlyItsOwnParts)
{
    // A saved document whose export measurements and export file manager (which an older
    // document kept) come back when it is read, and whose report, waste and cell type hold
    // objects they do not take from a stream.
    QTemporaryDir kept;
    const QString exported = kept.filePath(QStringLiteral("Exported.zv"));
    {
        DocumentTree tree;
        tree.Run("InitializeCellTypeMap");
        CZV_AllExportParameters* parameters = ExportParameters(tree);
        ASSERT_NE(parameters, nullptr);
        parameters->AddChild(new CZV_ExportParameter(QStringLiteral("FL1-H"), QString()));
        parameters->SetFileCount(2);
        tree.document->AddChild(new CSmartObject(QStringLiteral("FileManager"), QString()));
        // A report holds its editor and nothing else; a crafted document can put any object there.
        auto* report = dynamic_cast<CSmartObject*>(tree.document->GetChild(QStringLiteral("Report")));
        ASSERT_NE(report, nullptr);
        report->AddChild(new CSmartObject(QStringLiteral("Stray"), QString()));
        // Nor does the waste hold any object, or a cell type a list-mode table.
        auto* waste = dynamic_cast<CSmartObject*>(tree.document->GetChild(QStringLiteral("Waste")));
        ASSERT_NE(waste, nullptr);
        waste->AddChild(new CSmartObject(QStringLiteral("Stray"), QString()));
        tree.AddCellType(QStringLiteral("Blasts"))->AddChild(new CSmartListMode(QStringLiteral("Stray Table"), 10, 1, 1, 1, 1, QString()));
        ASSERT_TRUE(ReturnOf(tree.Run("SaveDocument", {exported, "NoShow", "Replace"})));
    }
    const QString documents = QStringLiteral(ZORVANE_TEST_DATA "/documents/");
    struct Open
    {
        QString path;
        bool opens;
    };
    const struct
    {
        const char* what;
        std::vector<Open> opens;
    } cases[] = {
        {"a document with export measurements, an export file manager and stray objects", {{exported, true}}},
        // Fuzzing inputs.  The export measurements' count of children grown: the model's parts
        // after them are read as measurements, and the read fails.
        {"export measurements that take the model's later parts",
         {{documents + QStringLiteral("ExportMeasurementsTakeTheModelsLaterParts.zv"), false}}},
        {"a state group that takes a cell type as a column",
         {{documents + QStringLiteral("StateGroupTakesACellTypeAsAColumn.zv"), false}}},
        // A whole model document inside the waste, and the read fails.
        {"the waste that holds a whole model", {{documents + QStringLiteral("WasteHoldsAWholeModel.zv"), false}}},
        {"the waste that takes the report and the list-mode buffer",
         {{documents + QStringLiteral("WasteTakesTheReportAndTheBuffer.zv"), false}}},
        // After the first, the second read without its buffer's cluster states group, and the
        // engine's packet took the buffer's groups.
        {"a document that opens without one of the buffer's groups after a failed read",
         {{documents + QStringLiteral("FailedReadBeforeAGroupLoss.zv"), false},
          {documents + QStringLiteral("LosesTheClusterStatesGroupAfterAFailedRead.zv"), true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentTree tree;
        tree.Run("InitializeCellTypeMap");
        ASSERT_NE(tree.document->GetChild(QStringLiteral("Report")), nullptr);
        const QStringList fresh = Outline(tree.document);
        for (const Open& open : c.opens) {
            ASSERT_EQ(ReturnOf(tree.Run("OpenDocument", {open.path, "NoShow", "NoUpdate"})), open.opens)
                << open.path.toStdString();
            // The stray objects of the saved document are not read into the opened model.
            for (const QString& line : Outline(tree.document))
                EXPECT_FALSE(line.trimmed().startsWith(QStringLiteral("Stray"))) << line.toStdString();
            tree.Run("InitializeCellTypeMap");
            const QStringList renewed = Outline(tree.document);
            EXPECT_EQ(renewed, fresh) << open.path.toStdString() << "\nmore: " << Extra(renewed, fresh).toStdString()
                                      << "\nless: " << Extra(fresh, renewed).toStdString();
        }
        if (CZV_AllExportParameters* parameters = ExportParameters(tree)) {
            EXPECT_EQ(parameters->GetFileCount(), 0);
        }
    }
}
