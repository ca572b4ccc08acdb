#pragma once
// A small model tree for the tests of profiles, points, values and stages:
//   /Model/AllCellTypes/<cell type>/All_CT_Params/<profile>/AllDefPts/<point>/<value>/
// under a root that answers the local parameter database's request.  The model stand-in answers
// the model document's request and counts the marks the objects below it set.

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <QtCore/QStringList>

namespace profiletest {

class CTestProcessor : public CActionManager
{
public:
    void DelayedSubmit(const QString& text) override { delayed.append(text); }
    QStringList delayed;
};

class CTestModel : public CSmartObject, public CZV_ModelDocumentMarks
{
public:
    CTestModel() : CSmartObject(QStringLiteral("Model"), QString()) {}

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == ModelRequestId() && packet) {
            packet->SetArg(QString::fromLatin1(kModelAddressEntry), ObjectAddress(this));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == CZV_Value::ESTIMATE_CHANGED)
            ++estimateMessages;
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }
    void MarkValueSetChanged() override { ++valueSetMarks; }
    void MarkProfileNamesNeedRepair() override { ++nameRepairMarks; }

    int valueSetMarks = 0;
    int nameRepairMarks = 0;
    int estimateMessages = 0;
};

class CTestRoot : public CSmartObject
{
public:
    CTestRoot() : CSmartObject(QStringLiteral("AppRoot"), QString())
    {
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, &processor);
        CDumbObject::ResetWellKnownObjects();
    }
    ~CTestRoot() override
    {
        RemoveChildren(false);
        AttachToTree(nullptr, nullptr);
        CDumbObject::ResetWellKnownObjects();
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == CAllCommonParameters::LOCAL_DATABASE_REQUEST && database && packet) {
            packet->SetArg(QStringLiteral("Parameter Database"), ObjectAddress(database));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }

    CTestProcessor processor;
    CAllCommonParameters* database = nullptr;
};

// The tree with a model, its cell-type list and whatever the test adds.
struct ProfileTree
{
    CTestRoot root;
    CTestModel* model = new CTestModel;
    CSmartObject* cellTypes = new CSmartObject(QStringLiteral("AllCellTypes"), QString());

    ProfileTree()
    {
        root.AddChild(model);
        model->AddChild(cellTypes);
    }

    CZV_CellType* AddCellType(const QString& name)
    {
        auto* cellType = new CZV_CellType(nullptr, name, QString());
        cellTypes->AddChild(cellType);
        return cellType;
    }

    static CZV_CellTypeParameter* AddProfile(CZV_CellType* cellType, const QString& name)
    {
        auto* profile = new CZV_CellTypeParameter(name, name);
        cellType->GetAllCellTypeParameters()->AddChild(profile);
        return profile;
    }

    static CZV_ParameterDefinitionPoint* AddPoint(CZV_CellTypeParameter* profile, const QString& name, double param,
                                                  double state)
    {
        auto* point = new CZV_ParameterDefinitionPoint(name, param, state);
        profile->GetAllDefinitionPoints()->AddChild(point);
        return point;
    }

    // A cell type "CT" with a profile "CD4" holding points at the given states.
    CZV_CellTypeParameter* ProfileWithPoints(int count, const QString& cellType = QStringLiteral("CT"))
    {
        CZV_CellTypeParameter* profile = AddProfile(AddCellType(cellType), QStringLiteral("CD4"));
        for (int i = 0; i < count; ++i)
            AddPoint(profile, QStringLiteral("P%1").arg(i), 10.0 * i, count > 1 ? 100.0 * i / (count - 1) : 0.0);
        return profile;
    }
};

// A bare value with its lists, in the root's tree (relations resolve their paths from the root).
inline CZV_Value* AddValue(CSmartObject* parent, const QString& name, double value,
                           qint32 kind = CZV_Value::kIntensity)
{
    auto* v = new CZV_Value(name, value, kind);
    parent->AddChild(v);
    return v;
}

}  // namespace profiletest
