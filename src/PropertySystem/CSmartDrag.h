#pragma once
// The drag of rows of objects between the property tables and views.  Its text is a mode word
// ("Add", "Insert" or "AddLink") and the paths of the dragged objects, each field followed by a
// tab; receivers resolve the paths from their own subject, so the packet carries references into
// the one object tree of the running program and no object data.
//
// Because such a text names objects by path, a packet is taken only from a drag that started in
// a widget of this process: a drop whose source is null came from another program.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QDrag>

class CDumbObject;
class QDropEvent;
class QMimeData;

class CSmartDrag : public QDrag
{
    Q_OBJECT

public:
    // The insertion modes of the receivers, by mode word.
    enum Mode : int { kNoMode = 0, kAdd = 2, kInsert = 4, kAddLink = 8 };

    CSmartDrag(const QString& text, QObject* dragSource, const QString& objectName);
    ~CSmartDrag() override;

    static bool HasDropText(const QDropEvent* event);
    static bool HasDropText(const QMimeData* mimeData);
    // Replaces the list by the fields of the text (empty fields dropped) when the data holds
    // text; true when the fields make a packet: a mode word and at least one more field.
    static bool ParseDropText(const QDropEvent* event, QStringList& fields);
    static bool ParseDropText(const QMimeData* mimeData, QStringList& fields);
    // 2, 4 or 8 for the mode words, 0 for anything else.
    static int ModeOfWord(const QString& word);
    static QString WordOfMode(int mode);
    // The mode word and a tab, then the path and a tab of every object that may be dragged.
    static QString BuildText(int mode, const QList<CDumbObject*>& objects);
    // Runs a drag named "SmartDrag" of the text from the source widget, with the move action
    // allowed; the sender does nothing with its result.
    static void Start(QObject* source, const QString& text);
    // Whether the object may be dragged or copied out of a view.
    static bool IsDraggable(const CDumbObject* object);
};
