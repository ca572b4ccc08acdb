#pragma once
// The axis of a graph as a persisted, scriptable object: a widget that draws one axis through its
// axis painter (CDrawAxis) and keeps every axis setting in keys.  A graph holds two: "X-Axis Area"
// (orientation 0, horizontal, the line along the widget's top edge, values growing to the right)
// and "Y-Axis Area" (orientation 1, vertical, the line along the right edge, values growing
// upwards).  The widget's depth across the axis is fixed to what label, numbers and ticks need.
//
// The axis talks to its owner only by messages sent to itself, which travel up the owner chain:
// X_PARAMETER_CHOSEN / Y_PARAMETER_CHOSEN (a measurement was picked from the label menu),
// EXTENT_CHANGED (its depth may have changed), SCALING_CHANGED (AxisScalingMode, AxisLowScale or
// AxisHighScale changed; parameter the mode) and EDIT_TRANSFORMATION (parameter AxisParameter).
//
// Scaling: AxisMinScale .. AxisMaxScale is the full range, AxisLowScale .. AxisHighScale the range
// shown.  In AxisScalingMode 2 ("Fixed scale") the shown range is the user's: adopting a
// transform's scale and SetScaleRange leave the full range to the data and never move the shown
// one on their own.
//
// Painting is cheap to ask for: the tick list is rebuilt only when one of the eleven inputs of the
// painter's SetupScale changed, and repaints are scheduled, never done at once.  With
// AxisDrawingByParent on (the default) the owner paints the axis into its own painter through
// DrawAxis; the widget then masks itself out but still takes the mouse over its whole rectangle,
// with positions taken in the parent's coordinates.  Changes that arrive as read or copied values
// (notify control 4) are not reacted to.  GUI thread only.

#include "Graphics/Canvas/CDragObject.h"
#include "Graphics/DragObjects/CDrawAxis.h"
#include "Graphics/DragObjects/IAxisPainterSource.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class CArchive;
class CSmartTransform;
class QMenu;

class CAxisWidget : public QWidget, public CDragObject, public IAxisPainterSource
{
    Q_OBJECT
    ZV_CLASS(CAxisWidget)

public:
    static constexpr qint32 kAxisBCoefficientKey = zv::KeyIdOf("AxisBCoefficient");
    static constexpr qint32 kAxisDrawingByParentKey = zv::KeyIdOf("AxisDrawingByParent");
    static constexpr qint32 kAxisEditTransformationKey = zv::KeyIdOf("AxisEditTransformation");
    static constexpr qint32 kAxisExtendedEditorKey = zv::KeyIdOf("AxisExtendedEditor");
    static constexpr qint32 kAxisHiddenKey = zv::KeyIdOf("AxisHidden");
    static constexpr qint32 kAxisHighScaleKey = zv::KeyIdOf("AxisHighScale");
    static constexpr qint32 kAxisLabelColorKey = zv::KeyIdOf("AxisLabelColor");
    static constexpr qint32 kAxisLabelFontKey = zv::KeyIdOf("AxisLabelFont");
    static constexpr qint32 kAxisLabelKey = zv::KeyIdOf("AxisLabel");
    static constexpr qint32 kAxisLockMinScaleToZeroKey = zv::KeyIdOf("AxisLockMinScaleToZero");
    static constexpr qint32 kAxisLowScaleKey = zv::KeyIdOf("AxisLowScale");
    static constexpr qint32 kAxisMaxScaleKey = zv::KeyIdOf("AxisMaxScale");
    static constexpr qint32 kAxisMaxTransformRangeKey = zv::KeyIdOf("AxisMaxTransformRange");
    static constexpr qint32 kAxisMinScaleKey = zv::KeyIdOf("AxisMinScale");
    static constexpr qint32 kAxisNumMajorTicsKey = zv::KeyIdOf("AxisNumMajorTics");
    static constexpr qint32 kAxisNumMinorTicsKey = zv::KeyIdOf("AxisNumMinorTics");
    static constexpr qint32 kAxisNumberColorKey = zv::KeyIdOf("AxisNumberColor");
    static constexpr qint32 kAxisNumberFontKey = zv::KeyIdOf("AxisNumberFont");
    static constexpr qint32 kAxisOrientationKey = zv::KeyIdOf("AxisOrientation");
    static constexpr qint32 kAxisParameterKey = zv::KeyIdOf("AxisParameter");
    static constexpr qint32 kAxisPenColorKey = zv::KeyIdOf("AxisPenColor");
    static constexpr qint32 kAxisPenWeightKey = zv::KeyIdOf("AxisPenWeight");
    static constexpr qint32 kAxisScalingModeKey = zv::KeyIdOf("AxisScalingMode");
    static constexpr qint32 kAxisTypeKey = zv::KeyIdOf("AxisType");
    static constexpr qint32 kAxisVLogAlphaKey = zv::KeyIdOf("AxisVLogAlpha");
    static constexpr qint32 kAxisVLogBetaKey = zv::KeyIdOf("AxisVLogBeta");
    static constexpr qint32 kShowAxisLabelKey = zv::KeyIdOf("ShowAxisLabel");
    static constexpr qint32 kShowAxisNumbersKey = zv::KeyIdOf("ShowAxisNumbers");
    static constexpr qint32 kShowAxisTicsKey = zv::KeyIdOf("ShowAxisTics");

    enum Orientation : qint32 { kHorizontal = 0, kVertical = 1 };
    enum ScalingMode : qint32 { kScaleToFirstPlot = 0, kScaleToAllPlots = 1, kFixedScale = 2 };
    // The highest axis type; older documents stored larger values for it.
    static constexpr qint32 kHighestAxisType = 4;

    // Messages to the owner.
    static constexpr qint64 X_PARAMETER_CHOSEN = s_commandBase + 0;
    static constexpr qint64 Y_PARAMETER_CHOSEN = s_commandBase + 1;
    static constexpr qint64 EXTENT_CHANGED = s_commandBase + 2;
    static constexpr qint64 SCALING_CHANGED = s_commandBase + 3;
    static constexpr qint64 EDIT_TRANSFORMATION = s_commandBase + 4;

    // The value of AxisEditTransformation, which its button hands back.
    static constexpr const char* kEditTransformationAction = "EditTransformation";

    // The axis of a document being read: members and keys only.
    CAxisWidget();
    // A new axis: a HyperLog axis over 0 .. 10000, its depth fitted to its fonts.
    CAxisWidget(qint32 orientation, QWidget* parent, const QString& name, const QString& description);
    ~CAxisWidget() override;

    void SetAxisLabel(const QString& text, quint32 notifyMode);
    // Rebuilds the tick list when a scale input changed, copies the show flags into the painter and,
    // when asked, schedules a repaint of whichever widget draws the axis.
    void ApplyAxisProperties(bool repaint);
    // The depth the axis needs across its length; 0 when hidden.
    int MeasureAxisExtent() const;
    // Fixes the widget's depth to MeasureAxisExtent and, when asked, tells the owner.
    void UpdateExtent(bool send);
    // Draws the axis into the painter: the widget's own coordinates, or its parent's when the parent
    // draws it.  Nothing when hidden.
    void DrawAxis(QPainter* painter);
    // What DrawAxis draws from: hidden or not, the hover highlight and the painter's inputs.
    // DrawAxis draws the same pixels for equal looks.
    struct Look
    {
        bool hidden = false;
        bool hover = false;
        CDrawAxis::PaintInputs axis;
        bool operator==(const Look&) const = default;
    };
    Look GetLook() const;

    // Takes a new full linear range from the transform while the painter's transform is zoomed.
    void AdoptTransformRange(CSmartTransform* transform);
    // Takes the scale keys from the transform's ranges, quantitated; the shown range stays as it is
    // in fixed scale.
    void AdoptTransformScale(CSmartTransform* transform);
    // Sets the shown range (and, unless fixed, the full range) and rebuilds the ticks.
    void SetScaleRange(double low, double high);
    // On: the transformation button in place of the type row, and the mode row.  Off: the reverse.
    void SetExtendedEditor(bool on);
    // Masks the widget out while its owner draws it.
    virtual void UpdateMask();

    // The label menu's entries for a state: "Transformations..." first when offered, then the names.
    QStringList LabelMenuTexts() const;
    // Acts on the text of a chosen label menu entry; false when it matched nothing.
    bool ChooseLabelMenuEntry(const QString& text);
    // The class version the last read document stored for the axis; -1 for one never read.
    qint32 StoredVersion() const { return m_storedVersion; }
    bool IsHovered() const { return m_hover; }
    // Highlights the axis name as under the mouse, or takes the highlight away.
    void SetHover(bool hover);

    CDrawAxis Painter;
    // The painter, whose tick list is rebuilt whenever a scale key changes: the grid of the data
    // area draws along the same ticks.
    const CDrawAxis* GetAxisPainter() const override { return &Painter; }
    // The measurements offered by the label menu; index i is AxisParameter i.
    QStringList ParameterNames;
    bool LabelMenuEnabled = true;
    bool TransformMenuEnabled = false;

    QWidget* GetAssociatedWidget() const override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void ActionButtonClicked(const QString& text) override;
    void CopyFrom(CDumbObject* source) override;
    void ConvertPropertiesFromVersion(quint16 storedVersion) override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    void OnChildrenSerialized(CArchive& archive) override;
    void PaintTo(QPainter* painter) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ScaleInputs
    {
        qint32 type = 0;
        double min = 0;
        double low = 0;
        double high = 0;
        double max = 0;
        qint32 majorCount = 0;
        qint32 minorCount = 0;
        double bCoefficient = 0;
        double vlogAlpha = 0;
        double vlogBeta = 0;
        double maxTransformRange = 0;
        bool operator==(const ScaleInputs&) const = default;
    };

    // The arguments DrawAxis passes to the painter, and the area its numbers stay within.
    struct PaintArguments
    {
        int orientation = 0;
        QPoint start;
        QPoint end;
        QRect shownArea;
    };
    PaintArguments ReadPaintArguments() const;
    CDrawAxis::PaintInputs ReadPaintInputs(const PaintArguments& a) const;

    void InitAxis();
    void BuildPropertySheet();
    ScaleInputs ReadScaleInputs() const;
    void CopyShowFlags();
    bool DrawnByParent() const;
    // The widget that paints the axis: the parent when it draws it, else the axis itself.
    QWidget* DrawingWidget();
    // A mouse position in the coordinates the label box is kept in.
    QPoint ToLabelCoordinates(QPointF position) const;
    void SendScalingChanged();

    ScaleInputs m_scale;
    bool m_hover = false;
    qint32 m_storedVersion = -1;
    // The version a document being read stored, when it differed from the class's.
    qint32 m_convertedVersion = -1;
};
