#pragma once
// What the export and normalisation objects ask of the model document they belong to, without
// including it: the document's folder builds on these objects, so they reach it through this
// interface, which the document's own folder enters once (from a static initialiser), the way the
// editors enter their creators in CObjectEditorFactory.
//
// Without an entered provider, or for an object that is no model document, For answers null and
// the callers behave as without a document.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class CAllCommonParameters;
class CDumbObject;
class CFCSFileManager;
class CListModeEngine;
class CSmartListMode;
class CSmartObject;

class CModelDocumentAccess
{
public:
    virtual ~CModelDocumentAccess() = default;

    // The document as the tree object it is.
    virtual CSmartObject* Document() const = 0;
    virtual CListModeEngine* Engine() const = 0;
    virtual CAllCommonParameters* ParameterDatabase() const = 0;
    virtual CFCSFileManager* FileManager() const = 0;
    // The packet the model analyses.
    virtual CSmartListMode* CurrentPacket() const = 0;
    virtual void SetCurrentPacket(CSmartListMode* packet) = 0;
    // The current method's folder (CurrentMethodPathway of the method library), empty without one.
    virtual QString MethodFolder() const = 0;
    // The name of the file the model analysed last.
    virtual QString CurrentFileName() const = 0;
    // The model template's name, empty when the model has none.
    virtual QString TemplateName() const = 0;

    // The analysis road: 0 when the analysis could be prepared.
    virtual qint32 InitializeAnalysis() = 0;
    virtual qint32 PrepareExternalClassification() = 0;
    virtual void ClassifyAdditionalEvents() = 0;
    virtual void ClassifyAllEvents() = 0;
    virtual void FinishAnalysis() = 0;
    virtual void UpdateTotals() = 0;

    // The cell types in list order (the persisted objects, keys StateResolution, CellTypePercent,
    // Name and UserName), and the first of them or null.
    virtual qint32 CellTypeCount() const = 0;
    virtual CDumbObject* CellTypeAt(qint32 index) const = 0;

    // The access to the object when it is a model document, else null.
    static std::unique_ptr<CModelDocumentAccess> For(CSmartObject* object);
    // The document's folder enters its provider; answers the one it replaces.
    using Provider = std::unique_ptr<CModelDocumentAccess> (*)(CSmartObject* object);
    static Provider SetProvider(Provider provider);
};
