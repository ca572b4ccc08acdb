// The model document's save road for the full-disk table: SaveDocument of a document with two
// cell types, the box it shows and the message its command carries on.

#include "DocumentTestTree.h"

#include "support/FullDiskSaveRoad.h"

namespace fulldisk {

namespace {

// The model document, through its own command.
class CModelDocumentRoad final : public CSaveRoad
{
public:
    CModelDocumentRoad()
    {
        CZV_CellType* cellType = m_tree.AddCellType(QStringLiteral("Blasts"));
        doctest::DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
    }
    QString FileName() const override { return QStringLiteral("model.zv"); }
    bool Save(const QString& target) override
    {
        m_tree.prompts->ClearPrompts();
        const CDataTransfer packet = m_tree.Run("SaveDocument", {target, "NoShow", "Replace"});
        m_message = packet.m_errorMessage;
        const QVariant* result = doctest::DocumentTree::Result(packet);
        return result && result->toBool();
    }
    void Change() override
    {
        ++m_changes;
        m_tree.AddCellType(QStringLiteral("Added%1").arg(m_changes));
    }
    Shown LastShown() override
    {
        Shown shown{Boxes(m_tree.prompts.Service()), m_tree.statusBar.currentMessage(), {}};
        // The command's message goes on to the script that asked; it must say the same.
        if (!m_message.isEmpty())
            shown.logLines << m_message;
        return shown;
    }

private:
    doctest::DocumentTree m_tree;
    QString m_message;  // the last command's message
    int m_changes = 0;
};

}  // namespace

std::unique_ptr<CSaveRoad> MakeModelDocumentRoad() { return std::make_unique<CModelDocumentRoad>(); }

}  // namespace fulldisk
