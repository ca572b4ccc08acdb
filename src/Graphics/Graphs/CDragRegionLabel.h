#pragma once
// The text box that belongs to one region on a graph's plots canvas: the region's name, its alias
// and up to four statistics read from the information section named after the region.
//
// The label knows its region by name ("R3_Label" belongs to "R3") and by the two-way drag-widget
// link.  It cannot be turned or resized: its size follows its text, and one move handle (type 10)
// at the middle of its left edge moves it; after such a move LabelOffset keeps where it sits from
// the region's first displayed vertex, so that a new label of the same kind lands there too.  It
// is selected, and so moved, together with its region.
//
// Which statistics belong to the region is told by the region's owner: it writes the names of the
// four information units (events, percent, percent of total, percent unclassified) into the
// public members and calls UpdateText.  A missing section, name or unit leaves that statistic out.
//
// The region side of the link (naming the label, creating it beside the region, linking by name,
// selecting together, opening its properties) is shared by both region kinds and lives here as
// static operations, so that the two regions run one body.

#include "Graphics/DragObjects/CDragLabel.h"

#include <functional>

class QAction;

class CDragRegionLabel : public CDragLabel
{
    Q_OBJECT
    ZV_CLASS(CDragRegionLabel)

public:
    static constexpr qint32 kRegionNameKey = zv::KeyIdOf("RegionName");
    static constexpr qint32 kRegionAliasKey = zv::KeyIdOf("RegionAlias");
    static constexpr qint32 kShowRegionNameKey = zv::KeyIdOf("ShowRegionName");
    static constexpr qint32 kShowRegionAliasKey = zv::KeyIdOf("ShowRegionAlias");
    static constexpr qint32 kShowRegionCountsKey = zv::KeyIdOf("ShowRegionCounts");
    static constexpr qint32 kShowRegionPercentKey = zv::KeyIdOf("ShowRegionPercent");
    static constexpr qint32 kShowRegionPercentTotalKey = zv::KeyIdOf("ShowRegionPercentTotal");
    static constexpr qint32 kShowRegionPercentUnclassifiedsKey = zv::KeyIdOf("ShowRegionPercentUnclassifieds");
    static constexpr qint32 kRegionDecimalDigitsKey = zv::KeyIdOf("RegionDecimalDigits");
    static constexpr qint32 kLabelOffsetKey = zv::KeyIdOf("LabelOffset");

    // The move handle's type, after the drag widget's ten.
    static constexpr int kMoveHandle = 10;

    CDragRegionLabel();
    // The label text becomes RegionName too.
    CDragRegionLabel(const QString& text, const QString& name, const QString& description);

    // The names of the information units of the region's statistics; empty ones are left out.
    QString EventsUnitName;
    QString PercentUnitName;
    QString PercentTotalUnitName;
    QString PercentUnclassifiedUnitName;

    // Rebuilds LabelText from the Show keys and the information units, then the outline to fit.
    void UpdateText();
    // The outline at its top-left corner, as large as the text in the drawn font plus margins,
    // pen and the move handle.
    void FitTextRect();
    // The size to the text's advance width and line height, keeping the top-left corner; nothing
    // while it runs or while the geometry is recomputed.
    void FitSizeToText();
    // Moves the label along x so that its first point sits at x (a value on the canvas's X
    // transform scale); the height stays.  Nothing without a canvas.
    void MoveToTransformedPosition(double x);

    // --- The region side of the link (both region kinds) -----------------------------------------

    // The region's name followed by "_Label".
    static QString LabelNameOf(const CDragWidget* region);
    // The region name of a label name: up to its first "_" (the whole name when it has none).
    static QString RegionNameOf(const QString& labelName);
    // Creates the region's label beside it (region's page, moved to the point the region gives)
    // when the region sits in a canvas's drag-widget list, no archive is open and the list holds
    // no label of that name yet.  The label is made by the region's own CreateChild.
    static void CreateLabelFor(CDragWidget* region, const std::function<QPointF(CDragRegionLabel*)>& position);
    // UserName := Name; when unlinked and in a canvas's list, links the label of its name.
    static void JoinLabel(CDragWidget* region);
    // Selecting a region adds its unselected label to the canvas's selection.
    static void SelectLabelWith(CDragWidget* region, bool selected);
    // Opens the linked label's properties; nothing without one.
    static void EditLabelOf(CDragWidget* region);
    // The region's "Edit Region Label..." menu entry, owned by the region, opening its label.
    static QAction* NewEditLabelAction(CDragWidget* region);
    // The line-width and line-colour items of the preference section "Regions", unless the region
    // or an ancestor is marked, its top owner is not the root, or an archive is open.
    static void AddRegionPreferences(CDragWidget* region, qint32 penWidthKey, qint32 penColorKey);
    // Whether the object sits below the application root with no marked ancestor.
    static bool TakesPreferences(const CDumbObject* object);

    // --- Overrides --------------------------------------------------------------------------------

    void ResizeWithHandle(int type, const QPointF& offset) override;
    void ApplyPositionFromInches() override;
    void HandleMouseRelease(QMouseEvent* event) override;
    void OnSelectionChanged(bool selected) override;
    void UpdateWidgetGeometry() override;
    void DrawObject(QPainter* painter) override;
    void PlaceHandle(CControlHandle& handle) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QString MakeUniqueName(CSmartObject* parent) override;
    void OnAddedToParent() override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpRegionLabel();
    // The font the text is measured and drawn with.
    QFont MeasuredFont() const;

    bool m_fitting = false;
};
