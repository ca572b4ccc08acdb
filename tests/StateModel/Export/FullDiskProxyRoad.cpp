// The proxy model's save road for the full-disk table: SaveProxyModel of a document's snapshot,
// the box it shows and the message its command carries on.

#include "ProxyManagerTree.h"

#include "support/FullDiskSaveRoad.h"

namespace fulldisk {

namespace {

class CProxyModelRoad final : public CSaveRoad
{
public:
    CProxyModelRoad()
    {
        m_tree.BuildFixture();
        // Enough cell types for a file of several pages.
        for (int i = 0; i < 12; ++i)
            Change();
    }
    QString FileName() const override { return QStringLiteral("run7.pzv"); }
    bool Save(const QString& target) override
    {
        m_tree.prompts->ClearPrompts();
        const CDataTransfer packet = m_tree.RunCommand("SaveProxyModel", {target, "NoShow", "Replace"});
        m_message = packet.m_errorMessage;
        m_errorCode = packet.m_errorCode;
        return packet.m_errorCode == 0;
    }
    void Change() override
    {
        ++m_changes;
        CZV_CellType* cellType = m_tree.AddCellType(QStringLiteral("Added%1").arg(m_changes));
        doctest::DocumentTree::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0, 3}, {60, 100, 3}});
    }
    Shown LastShown() override
    {
        Shown shown{Boxes(m_tree.prompts.Service()), m_tree.statusBar.currentMessage(), {}};
        if (m_errorCode != 0)
            shown.logLines << m_message;
        return shown;
    }

private:
    proxytest::ManagerTree m_tree;
    QString m_message;
    qint32 m_errorCode = 0;
    int m_changes = 0;
};

}  // namespace

std::unique_ptr<CSaveRoad> MakeProxyModelRoad() { return std::make_unique<CProxyModelRoad>(); }

}  // namespace fulldisk
