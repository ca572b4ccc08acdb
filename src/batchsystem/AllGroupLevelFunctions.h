#pragma once
// The levels of a batch: the container of the level objects and the tab widget that shows them,
// one tab per level titled "L1", "L2", ..., each page the level's property sheet.
//
// Level i is the child at index i.  Levels only grow at the end: ShowLevel adds the level that
// follows the last one (and selects its tab), EnsureLevels adds every level up to an index.  The
// tabs delete nothing themselves: their "Delete level" entry asks, through LEVEL_DELETE_REQUESTED,
// the batch outline to delete the current tab's level.
//
// The batch document does not know this class: it passes ENSURE_LEVELS_MESSAGE on to its levels
// child and sends METHOD_FOLDER_MESSAGE (the packet's "Method Manager Address", the manager of
// the method library) for the levels to re-point their method files.  GUI thread only.
#include "WidgetComponents/CTabWidget.h"

#include <QtCore/QCoreApplication>

class CGroupLevelFunction;

class CAllGroupLevelFunctions : public CTabWidget
{
    Q_OBJECT
    ZV_CLASS(CAllGroupLevelFunctions)

public:
    static constexpr qint64 LAST_LEVEL_INDEX_REQUEST = s_commandBase + 1;
    static constexpr qint64 ENSURE_LEVELS_MESSAGE = s_commandBase + 2;
    static constexpr qint64 LEVEL_DELETE_REQUESTED = s_commandBase + 3;
    static constexpr qint64 METHOD_FOLDER_MESSAGE = s_commandBase + 4;

    CAllGroupLevelFunctions();
    CAllGroupLevelFunctions(QWidget* parent, const QString& name, const QString& description);
    ~CAllGroupLevelFunctions() override;

    qint32 GetLevelCount() const { return GetChildCount(); }
    CGroupLevelFunction* GetLevel(qint32 index) const;
    // Adds level index when it follows the last one (UserName "L<index+1>", the colour), then
    // selects its tab; an index beyond the next creates nothing and selects nothing.
    void ShowLevel(qint32 index, const QColor& color);
    // Adds the levels up to index, coloured from the colour palette.
    void EnsureLevels(qint32 index);

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    CDumbObject* CreateChild() override;
    // Only levels: a batch file's child of another class is read past and dropped.
    bool TakesNewChildFromStream(const QString& name, qint32 classId) const override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Names and colours a new level and adds it.
    void AddLevel(qint32 index, const QColor& color);

private:
    void SetUpContainer();
};
