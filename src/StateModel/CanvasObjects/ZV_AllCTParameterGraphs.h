#pragma once
// The expression-profile graphs of a cell-type frame, in display order: the frame's child
// "AllCTParameterGraphs".  The list mirrors the cell type's profile list "All_CT_Params": one
// graph per profile, named after it, not deletable by the user, its SimilarLinkChildPath the
// profile's object path; graphs are added and removed at the end as profiles come and go.
//
// The graphs (CZV_CTParameterGraph) are widgets of the graphs part of the program; they are made
// through the class registry by name, as hidden children of the frame's widget, so that this list
// includes no widget header.  While that class is not registered the list stays empty and says so
// in the log.  The cell type is the one the frame's owner chain answers the cell-type request with;
// without one the list stays empty.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

class CZV_CellType;

class CZV_AllCTParameterGraphs : public CSmartObject
{
    ZV_CLASS(CZV_AllCTParameterGraphs)

public:
    CZV_AllCTParameterGraphs();
    CZV_AllCTParameterGraphs(const QString& name, const QString& description);

    CZV_CellType* GetCellType() const;
    // The frame that owns the list (its parent); null without one.
    CDumbObject* GetFrame() const { return GetParentObject(); }
    bool HasCommunications() const { return m_communicationsMade; }

    // Finds the cell type through the frame and brings the graphs in step with its profiles.
    void CreateAllCommunications() override;
    CDumbObject* CreateChild() override;
    quint16 GetClassVersion() const override { return 1; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_AllCTParameterGraphs"); }

private:
    void SetUp();

    CPointer m_cellType;
    bool m_communicationsMade = false;
};
