#pragma once
// The one proxy-model manager, a child of the application root: it keeps proxy models in
// numbered groups (0 the reference set read from files or made at random, 1 the average model)
// and offers three script commands around them:
//
//   SaveProxyModel          a snapshot of the model document written as a ".pzv" file;
//   AddProxyModel           a ".pzv" file read into group 0, optionally averaging the group;
//   SetProxyModelEstimates  the document's current control points stored in a proxy model as
//                           estimates, its RC score published for the current batch file.
//
// The commands live in ZV_ProxyModelManagerCommands.cpp, the averaging in
// ZV_ProxyModelManagerAverage.cpp.  The manager finds the model document by its request and
// keeps the answer in a guarded pointer, so a replaced document is asked for again.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CDataTransfer;
class CZV_CellTypeMap;
class CZV_ProxyModel;
class CZV_ProxyModelGroup;

class CZV_ProxyModelManager : public CSmartObject
{
    ZV_CLASS(CZV_ProxyModelManager)
    Q_DECLARE_TR_FUNCTIONS(CZV_ProxyModelManager)

public:
    CZV_ProxyModelManager();
    CZV_ProxyModelManager(const QString& name, const QString& description);

    // The group at the index, or null.
    CZV_ProxyModelGroup* GetGroup(qint32 index) const;
    // Takes the model into the group (emptying the group's deletable members first when asked);
    // false, and the model stays the caller's, when there is no group at the index.
    bool AddModelToGroup(CZV_ProxyModel* model, qint32 groupIndex, bool emptyFirst);
    // The model document, or null.
    CZV_CellTypeMap* FindCellTypeMap();
    // Averages the proxy models of the group into group 1's "Average", rebuilds the model
    // document from it, reports mismatching profile types, writes the values report and lets the
    // document synthesise and analyse 50000 events.
    void AverageProxyModels(CZV_ProxyModelGroup* source);
    // Fills a new proxy model from the model document (null when there is none).
    CZV_ProxyModel* TakeSnapshot(const QString& objectName);

    // The commands.
    void DoAddProxyModel(CDataTransfer* packet);
    void DoSaveProxyModel(CDataTransfer* packet);
    void DoSetProxyModelEstimates(CDataTransfer* packet);

    // The manager links to nothing.
    void CreateAllCommunications() override {}
    // A new group named "<ChildBaseName>.<number of groups>".
    CDumbObject* CreateChild() override;
    // Groups "Group1" and "Group2", neither deletable.
    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ProxyModelManager"); }

private:
    void SetUp();
    // The batch's current file (its CompleteFileName), empty without a batch.
    QString BatchCurrentFile() const;
    // Asks the batch's file list to read the current file's information again.
    void RefreshBatchCurrentFile() const;

    CPointer m_document;
};
