#pragma once
// The region of an Ostrel' map: a polygon, rectangle or ellipse on the map graph's canvas that
// belongs to the whole model rather than to one cell type.  Its events become a region state on
// the map's two coordinate columns (X first) and three result equations: the region's events of
// the cell types that RegionCellTypeID chooses (-1 all, 0 the unclassified events, else a cell
// type's number), those as a percentage of all events, and the region's unclassified events as a
// percentage of all events (the shared behaviour is CZV_CellTypeRegionCore's).
//
// Its contents animation goes to the map registry and then to every cell type of the model, each
// with its own cell-type number; the outlier animation, on a map whose events were placed on a
// template, flashes only the region's events that the map marks as outliers.  It makes no cell
// types.  Its colour is RegionFillColor.  GUI thread only.

#include "Graphics/Graphs/CDrag2PRegion.h"

#include <memory>

class CZV_CellTypeRegionCore;

class CZV_Drag2PRegionTSNE : public CDrag2PRegion
{
    Q_OBJECT
    ZV_CLASS(CZV_Drag2PRegionTSNE)

public:
    CZV_Drag2PRegionTSNE();
    CZV_Drag2PRegionTSNE(const QString& name, qint32 shape, CSmartObject* parent);
    ~CZV_Drag2PRegionTSNE() override;

    CZV_CellTypeRegionCore& RegionCore() const { return *m_core; }

    virtual void UpdateRegionState(bool process);

    // The map region's equations (see above); empty texts without the model.
    QString GetEquation(int eqNum) const;
    QString GetEquationName(int eqNum) const;
    // The contents animation (outliers false) or the outlier animation; started and stopped
    // through AnimateRegionContents and AnimateRegionOutlierContents.
    void AnimateRegion(bool bOn, bool bOutliers);

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnFinishAdd() override;
    void ProcessObject(CDataTransfer* packet) override;
    void OnChildrenSerialized(CArchive& archive) override;
    // The choices of RegionCellTypeID become "All CellTypes", "Unclassifieds" and the model's cell
    // types by their user names, in the model's order.
    void PrepareForEdit() override;
    void CreateCustomMenuActions() override;
    void HandleMouseRelease(QMouseEvent* event) override;
    quint16 GetClassVersion() const override { return 1; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_Drag2PRegionTSNE"); }

public slots:
    virtual void AnimationOn(bool bOn);
    virtual void AnimationOutliersOn(bool bOn);

private:
    void SetUp();

    std::unique_ptr<CZV_CellTypeRegionCore> m_core;
};
