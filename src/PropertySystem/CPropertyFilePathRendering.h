#pragma once
// The cell renderer of file and folder paths (type code 11): the path, abbreviated to its last
// folder and file name ("... \Run1\sample.fcs"), with an open-file icon in an editable cell; the
// display prompt stands in while the object does not carry the property.  A path is changed
// through the sheet's file dialog or by dropping one file (or folder) of the right kind on the
// cell; a context menu opens the path's folder.  The tool tip is the whole path.
//
// Options of the property: "Property_FilePathType" (nonzero: a file, 0: a folder; the object's
// item first, then the key; 1 when neither says) and "Property_FilePathDisplayPrompt" (the key
// first, then the object's item).

#include "SmartSystem/CPropertyCreateEditor.h"

#include <QtCore/QPointer>

class QAction;
class QMimeData;

class CPropertyFilePathRendering : public CPropertyCreateEditor
{
    Q_OBJECT
public:
    // Display modes: the whole path, the abbreviated form, the file name alone.
    enum DisplayMode : int { kWholePath = 0, kAbbreviated = 1, kNameOnly = 2 };

    CPropertyFilePathRendering();

    // The text shown for a path: "" for an empty path, the path itself in mode 0; else the last
    // folder name and, for a file path type, the file name: "... \" + folder [+ "\" + file] in
    // mode 1, the file name (or, without one, the folder name) in any other mode.
    static QString AbbreviatePath(const QString& path, int pathType, int displayMode);
    static int PathTypeOf(const CPropertyManager* object, qint32 propertyId);
    static QString DisplayPromptOf(const CPropertyManager* object, qint32 propertyId);
    // The one local path of the drag, when it names an existing file (pathType nonzero) or an
    // existing folder (pathType 0); empty otherwise.
    static QString AcceptablePath(const QMimeData* data, int pathType);

    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;
    // Several files are refused with a message that shows once per drag over a cell.
    bool DragEnter(QDragMoveEvent* event, CSmartTableItem* cell, CPropertyManager* object) override;
    bool Drop(QDropEvent* event, CSmartTableItem* cell, CPropertyManager* object) override;
    bool ContextMenu(QContextMenuEvent* event, CSmartTableItem* cell, CPropertyManager* object, QWidget* table,
                     qint32 propertyId) override;
    QString GetToolTip(CPropertyManager* object, qint32 propertyId) override;

    int displayMode = kAbbreviated;
    int secondMode = 1;  // kept for the key's registration; painting does not read it

private:
    QString ShownText(const CPropertyManager* object, qint32 propertyId) const;

    QAction* m_openLocation = nullptr;  // owned by the editor
    // The drag whose several files were already refused over this cell.
    QPointer<const QMimeData> m_refusedDrag;
    const CSmartTableItem* m_refusedCell = nullptr;
};
