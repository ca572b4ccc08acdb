#pragma once
// The region of a cell type's one-parameter (histogram) graph: a range of the X axis whose events
// become a region state, four result equations and a label's statistics (the shared behaviour is
// CZV_CellTypeRegionCore's).  Its measurement is the expression profile named like the graph's X
// axis (the profile's AssociatedParameter), else the "Transformed" column of that name.  Its
// colour is FillColor.  The graph's region-creation mode uses it as a template.

#include "Graphics/Graphs/CDrag1PRegion.h"

#include <memory>

class CRegionState;
class CZV_CellType;
class CZV_CellTypeRegionCore;

class CZV_Drag1PRegion : public CDrag1PRegion
{
    Q_OBJECT
    ZV_CLASS(CZV_Drag1PRegion)

public:
    CZV_Drag1PRegion();
    CZV_Drag1PRegion(const QString& name, CSmartObject* parent);
    ~CZV_Drag1PRegion() override;

    CZV_CellTypeRegionCore& RegionCore() const { return *m_core; }

    virtual void UpdateRegionState(bool process);
    // Sets the two ends from transformed values, in the order given (not sorted); the region
    // state is left to the caller.
    void SetTransformedRange(double low, double high);

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnActionProperty(qint32 propertyId) override;
    void OnFinishAdd() override;
    void ProcessObject(CDataTransfer* packet) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateCustomMenuActions() override;
    void HandleMouseRelease(QMouseEvent* event) override;
    quint16 GetClassVersion() const override { return 2; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_Drag1PRegion"); }

public slots:
    void MakeCellTypeFromUnclassified();
    void MakeCellTypeFromClassified();
    int GetNumEquations();
    QString GetEquationName(int eqNum);
    QString GetEquation(int eqNum);
    void AnimateRegion(bool bOn);
    virtual void AnimationOn(bool bOn);

private:
    void SetUp();

    std::unique_ptr<CZV_CellTypeRegionCore> m_core;
};
