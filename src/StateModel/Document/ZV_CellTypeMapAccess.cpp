// The model document as the export and normalisation objects reach it (ModelDocumentAccess.h).

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Export/ModelDocumentAccess.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "filesystem/CFCSFileManager.h"

namespace {

class CCellTypeMapAccess final : public CModelDocumentAccess
{
public:
    explicit CCellTypeMapAccess(CZV_CellTypeMap* document) : m_document(document) {}

    CSmartObject* Document() const override { return m_document; }
    CListModeEngine* Engine() const override { return m_document->GetListModeEngine(); }
    CAllCommonParameters* ParameterDatabase() const override { return m_document->GetParameterDatabase(); }
    CFCSFileManager* FileManager() const override
    {
        return dynamic_cast<CFCSFileManager*>(m_document->GetFileManager());
    }
    CSmartListMode* CurrentPacket() const override { return m_document->GetCurrentPacket(); }
    void SetCurrentPacket(CSmartListMode* packet) override { m_document->SetCurrentPacket(packet); }
    QString MethodFolder() const override
    {
        const CSmartObject* methods = m_document->GetProjectManager();
        return methods ? methods->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey) : QString();
    }
    QString CurrentFileName() const override
    {
        return m_document->GetStringProperty(CZV_CellTypeMap::kCurrentFCSFileNameKey);
    }
    QString TemplateName() const override { return m_document->GetStringProperty(CZV_CellTypeMap::kTemplateNameKey); }

    qint32 InitializeAnalysis() override { return m_document->InitializeAnalysis(); }
    qint32 PrepareExternalClassification() override { return m_document->PrepareExternalClassification(); }
    void ClassifyAdditionalEvents() override { m_document->ClassifyAdditionalEvents(); }
    void ClassifyAllEvents() override { m_document->ClassifyAllEvents(); }
    void FinishAnalysis() override { m_document->FinishAnalysis(); }
    void UpdateTotals() override { m_document->UpdateTotals(); }

    qint32 CellTypeCount() const override
    {
        const CZV_AllCellTypes* list = m_document->GetAllCellTypes();
        return list ? list->GetChildCount() : 0;
    }
    CDumbObject* CellTypeAt(qint32 index) const override
    {
        const CZV_AllCellTypes* list = m_document->GetAllCellTypes();
        return list ? list->GetCellTypeAt(index) : nullptr;
    }

private:
    CZV_CellTypeMap* m_document;
};

[[maybe_unused]] const CModelDocumentAccess::Provider kEntered =
    CModelDocumentAccess::SetProvider([](CSmartObject* object) -> std::unique_ptr<CModelDocumentAccess> {
        auto* document = dynamic_cast<CZV_CellTypeMap*>(object);
        if (!document)
            return nullptr;
        return std::make_unique<CCellTypeMapAccess>(document);
    });

}  // namespace
