// The model document's own SaveDocument against writes that fail: the document is packed for the
// save and unpacked after it whatever happens, the user's old file stays byte for byte, nothing is
// left beside it, and the box and the command's packet both name the cause.  And an open of a
// document that fails part way leaves no half model behind.

#include "DocumentTestTree.h"

#include "support/FailingWrites.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using doctest::DocumentTree;
using Map = CZV_CellTypeMap;
using Kind = CScriptedPromptService::Kind;

TEST(ModelDocumentFailedSave, EveryFailingWriteKeepsTheOldDocumentAndNamesTheCause)
{
    DocumentTree tree;
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
    DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
    const QString path = tree.folder.path() + QStringLiteral("/out/user.zv");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's old document");
    }
    const QString name = QDir::toNativeSeparators(path);
    CDataTransfer last;
    const auto save = [&] {
        tree.prompts->ClearPrompts();
        last.CopyArgs(tree.Run("SaveDocument", {path, "NoShow", "Replace"}));
        const QVariant* result = DocumentTree::Result(last);
        return result && result->toBool();
    };
    zvtest::ExpectFailedSavesKeepTheFile(path, save, [&](const QString& what) {
        const QString cause = what.contains(QStringLiteral("commit"))
                                  ? QStringLiteral("%1 could not be written: the folder %2 cannot be written.")
                                        .arg(name, QDir::toNativeSeparators(QFileInfo(path).absolutePath()))
                                  : QStringLiteral("%1 could not be written: the device is full.").arg(name);
        QStringList boxes;
        for (const CScriptedPromptService::Prompt& prompt : tree.prompts->Prompts())
            if (prompt.kind == Kind::Message)
                boxes << prompt.title + QStringLiteral(": ") + prompt.text;
        ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Serialization Write Error"))) << boxes.first().toStdString();
        EXPECT_TRUE(boxes.first().contains(cause)) << boxes.first().toStdString();
        EXPECT_FALSE(boxes.first().contains(QStringLiteral("opened for writing"))) << boxes.first().toStdString();
        EXPECT_TRUE(last.m_errorMessage.contains(cause)) << last.m_errorMessage.toStdString();
        EXPECT_NE(last.m_errorCode, CDataTransfer::kSuccess);
        // The packing for the save is undone after the failure as after a success.
        for (const qint32 key : {Map::kSerializeAssociatedFileIDsKey, Map::kSerializeStatFileIDsKey})
            EXPECT_FALSE(tree.document->HasProperty(key)) << "packed tables live only for the save";
    });

    // After all those failures the document still saves and opens whole.
    ASSERT_TRUE(save());
    DocumentTree reader;
    const CDataTransfer opened = reader.Run("OpenDocument", {path, "NoShow", "NoUpdate"});
    ASSERT_TRUE(DocumentTree::Result(opened) && DocumentTree::Result(opened)->toBool());
    QList<CZV_CellType*> cellTypes;
    reader.document->GetAllCellTypes()->CollectCellTypes(cellTypes);
    QStringList names;
    for (const CZV_CellType* cellType : cellTypes)
        names << cellType->GetName();
    EXPECT_TRUE(names.contains(QStringLiteral("Blasts"))) << names.join(QStringLiteral(", ")).toStdString();
}

TEST(ModelDocumentFailedOpen, ADocumentCutShortLeavesNoHalfModelBehind)
{
    // A document with events in its buffer, cut at many lengths: an open without the dialog that
    // fails leaves the model empty, its cell types and its events alike, never half of the file.
    QTemporaryDir kept;
    const QString whole = kept.filePath("whole.zv");
    {
        DocumentTree tree;
        CZV_CellType* cellType = tree.AddCellType(QStringLiteral("Blasts"));
        DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
        CSmartListMode* buffer = tree.document->GetListModeBuffer();
        buffer->PerformMemoryAllocations();
        buffer->SetUsedRows(buffer->GetAllocatedRows());
        ASSERT_GT(buffer->GetUsedRows(), 1000);
        const CDataTransfer saved = tree.Run("SaveDocument", {whole, "NoShow", "Replace"});
        ASSERT_TRUE(DocumentTree::Result(saved) && DocumentTree::Result(saved)->toBool());
    }
    const QByteArray bytes = zvtest::FileBytes(whole);
    ASSERT_GT(bytes.size(), 1000);
    int failed = 0;
    for (int percent = 5; percent < 100; percent += 5) {
        SCOPED_TRACE(percent);
        const QString cut = kept.filePath(QStringLiteral("cut%1.zv").arg(percent));
        {
            QFile file(cut);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes.left(bytes.size() * percent / 100));
        }
        DocumentTree reader;
        const CDataTransfer opened = reader.Run("OpenDocument", {cut, "NoShow", "NoUpdate"});
        if (DocumentTree::Result(opened) && DocumentTree::Result(opened)->toBool())
            continue;
        ++failed;
        EXPECT_EQ(reader.document->GetListModeBuffer()->GetUsedRows(), 0);
        EXPECT_EQ(reader.document->FindCellTypeByName(QStringLiteral("Blasts"), false), nullptr);
    }
    EXPECT_GT(failed, 0) << "no cut made the open fail";
}

}  // namespace
