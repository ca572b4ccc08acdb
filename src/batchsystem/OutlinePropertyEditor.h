#pragma once
// The "Status" cell of a batch table: a green triangle at the current file, the status picture
// (success, warning, error) and the level label "L1", "L2", ... in the level's colour, italic on
// odd levels.
//
// Installed as the editor of the batch item's FileLabel key, so every such cell of any table is
// drawn here.  The drawing is a plain function of the cell rectangle, the item's state and the
// view's font and resolution, so it renders the same into a table and into a test image.
#include "SmartSystem/CPropertyCreateEditor.h"

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QFont>

class CPropertyManager;

class COutlinePropertyEditor : public CPropertyCreateEditor
{
public:
    // What the cell shows of one item.
    struct CellState
    {
        bool current = false;
        qint32 status = 0;
        qint32 level = 0;
        QColor color;
    };

    // The unit of the cell's spacing: 0.03 inch in device pixels (3 at 96 dpi, ratio 1).
    static int Unit(double logicalDpiX, double devicePixelRatio);
    // The status picture of a FileStatus; empty for values that draw none.
    static QString StatusPicture(qint32 status);
    // The level label's font: the view's font at its real point size, italic on odd levels.
    static QFont LevelFont(const QFont& viewFont, qint32 level);
    // Draws the cell (no selection fill) into rect.
    static void PaintCell(QPainter* painter, const QRect& rect, const CellState& state, const QFont& viewFont, int unit);
    // The preferred cell size for a level.
    static QSize CellSize(const QRect& rect, qint32 level, const QFont& viewFont, int unit);
    // The state of a batch item's cell; false for objects that are not batch items.
    static bool StateOf(const CPropertyManager* object, CellState* state);

    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;
    QString GetToolTip(CPropertyManager* object, qint32 propertyId) override;
};
