#pragma once
// The one-parameter region: a range of a histogram's X axis, drawn as a level line between two
// ends with a short vertical tick at each.  The ends are the two object points in canvas pixels:
// point 0 where the creating drag started, point 1 where it ended (not ordered, so point 0 may be
// the right end).  Only x means anything; y only says where the range is drawn.  The region keeps
// no data values: its users read the ends' x through the canvas's X transform.
//
// It is a line without heads that cannot be turned; only the two side handles show, so either end
// moves horizontally.  Like the two-parameter region it owns a linked region label, created beside
// its first end when it joins a canvas and linked by name after loading.  The model's range gate
// derives from it and overrides HandleMouseRelease.

#include "Graphics/DragObjects/CDragLine.h"

class CDrag1PRegion : public CDragLine
{
    Q_OBJECT
    ZV_CLASS(CDrag1PRegion)

public:
    static constexpr qint32 kEditLabelKey = zv::KeyIdOf("EditLabel");
    static constexpr qint32 kRegionPenColorKey = zv::KeyIdOf("RegionPenColor");
    static constexpr qint32 kRegionPenWidthKey = zv::KeyIdOf("RegionPenWidth");

    CDrag1PRegion();
    CDrag1PRegion(const QString& name, const QString& description);

    // The region's Name followed by "_Label".
    QString LabelName() const;
    // Appends "Edit Region Label..." to the drag widget's menu entries; subclasses call it from
    // their CreateCustomMenuActions after clearing the entries.
    void AddContextMenuActions();

    bool CreateByMouse(QMouseEvent* event) override;
    double GetHandleMargin() override;
    void OnSelectionChanged(bool selected) override;
    void DrawObject(QPainter* painter) override;
    void CreateCustomMenuActions() override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void ActionButtonClicked(const QString& text) override;
    QString MakeUniqueName(CSmartObject* parent) override;
    void OnAddedToParent() override;
    CDumbObject* CreateChild() override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void EditRegionLabel();

private:
    void InitRegion();
};
