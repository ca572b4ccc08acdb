#pragma once
// The region of a cell type's two-parameter graph (also of the model graph and the expression-
// profile graph): a polygon, rectangle, ellipse or extruded circle whose events become a region
// state, four result equations and a label's statistics (the shared behaviour is
// CZV_CellTypeRegionCore's).  Its two measurements follow the graph's X and Y axis names as the
// one-parameter region's one does; a graph whose X transform has a negative HighScaleRange (or Y
// a negative LowScaleRange) leaves the state without a shape.  Its colour is RegionFillColor;
// it reacts to the model only while the cell type's CellTypeEnable is on.

#include "Graphics/Graphs/CDrag2PRegion.h"

#include <memory>

class CRegionState;
class CZV_CellType;
class CZV_CellTypeRegionCore;

class CZV_Drag2PRegion : public CDrag2PRegion
{
    Q_OBJECT
    ZV_CLASS(CZV_Drag2PRegion)

public:
    CZV_Drag2PRegion();
    CZV_Drag2PRegion(const QString& name, qint32 shape, CSmartObject* parent);
    ~CZV_Drag2PRegion() override;

    CZV_CellTypeRegionCore& RegionCore() const { return *m_core; }

    virtual void UpdateRegionState(bool process);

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
    QString GetSourceFileName() override { return QStringLiteral("ZV_Drag2PRegion"); }

public slots:
    void MakeCellTypeFromUnclassified();
    void MakeCellTypeFromClassified();
    int GetNumEquations();
    QString GetEquationName(int eqNum);
    QString GetEquation(int eqNum);
    void AnimateRegion(bool bOn);
    virtual void AnimationOn(bool bOn);
    CRegionState* GetRegionState();
    void SetRegionState(CRegionState* pRegionState);
    void SetCellType(CZV_CellType* pCellType);
    CZV_CellType* GetCellType();

private:
    void SetUp();

    std::unique_ptr<CZV_CellTypeRegionCore> m_core;
};
