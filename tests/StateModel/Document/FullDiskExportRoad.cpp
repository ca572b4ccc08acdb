// The model-data export's save road for the full-disk table: ExportModelData of an analysed model
// to an FCS file, the box the file manager shows and the message the command carries on.

#include "StateModel/Document/ExportFixture.h"

#include "support/FullDiskSaveRoad.h"

namespace fulldisk {

namespace {

class CModelDataExportRoad final : public CSaveRoad
{
public:
    QString FileName() const override { return QStringLiteral("export.fcs"); }
    bool Save(const QString& target) override
    {
        m_world.f.prompts->ClearPrompts();
        // Replacing without asking, no dialog.
        const CDataTransfer packet = m_world.Export({QStringLiteral("FCS"), target, 1, QStringLiteral("NoShow"), -1,
                                                     1, 1, 0, -1});
        m_message = packet.m_errorMessage;
        m_errorCode = packet.m_errorCode;
        const QVariant* written = packet.GetArg(CDataTransfer::ReturnName());
        return written && written->toBool();
    }
    void Change() override
    {
        // Other events each time: other bytes.
        ++m_changes;
        m_world.f.document->SynthesizeFromModel(600 + 7 * m_changes);
        m_world.f.Run("AnalyzeData");
    }
    Shown LastShown() override
    {
        Shown shown{Boxes(m_world.f.prompts.Service()), m_world.f.tree.statusBar.currentMessage(), {}};
        // A failed export fails the script's line with the same words.
        if (m_errorCode != 0)
            shown.logLines << m_message;
        else
            shown.logLines << QStringLiteral("the command's error code stayed 0");
        return shown;
    }

private:
    exporttest::ExportFixture m_world{600};
    QString m_message;
    qint32 m_errorCode = 0;
    int m_changes = 0;
};

}  // namespace

std::unique_ptr<CSaveRoad> MakeModelDataExportRoad() { return std::make_unique<CModelDataExportRoad>(); }

}  // namespace fulldisk
