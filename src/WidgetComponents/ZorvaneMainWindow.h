#pragma once
// The application's main window, in its least form: the window skeleton of the main-window base
// (central frame, main tool bar, status bar saying "Ready", remembered geometry, compliance and
// Help actions), the batch children it hosts, and the hooks the application calls.
//
// The window is the object "MainWindow" of the tree and cannot be deleted.  Its batch children
// ("Zorvane Functions" of the batch system, "Batch Files" and "File Batch Toolbar") are made
// through the class registry and are left out while their classes are not part of the program.
// The lock and unlock notifications of the system set and clear a flag that the command
// availability reads.  The file-information pages and the canvas-tool actions come with the
// ribbon and the tabs; until they exist ShowFileInfo and SelectCanvasTool do nothing.
//
// GUI thread only.

#include "WidgetComponents/CSmartMainWindow.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>

class CFCSDataSet;
class QAction;
class QTabWidget;

class CZorvaneMainWindow : public CSmartMainWindow
{
    Q_OBJECT
    ZV_CLASS(CZorvaneMainWindow)

public:
    CZorvaneMainWindow();
    ~CZorvaneMainWindow() override;

    // The window's child "Batch Files" (the batch run state); null before CreateChildren or while
    // its class is not part of the program.
    CSmartObject* FindBatchFiles() const;
    // Replaces the keyword and measurement pages with those of the data set (none: "No File Has
    // Been Read"); nothing while the file-information tab widget does not exist.
    void ShowFileInfo(CFCSDataSet* dataSet);
    // Checks the ribbon's action of the canvas tool a canvas switched to; nothing when the window
    // has no action of that name.
    void SelectCanvasTool(const QString& name, CSmartObject* canvas);
    // Set between the system's lock and unlock notifications.
    bool IsSystemLocked() const { return m_systemLocked; }
    // The page that holds the maps; null while the main tab widget does not exist.
    QWidget* GetMapsPage() const { return m_mapsPage; }
    // Step review: the automatic analysis pauses before and after every expression profile.
    bool IsReviewMode() const { return m_reviewMode; }

    // The base's actions, Help menu and status bar; the ribbon comes later.
    void CreateActionsMenusAndTools() override;

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    // Stores the step-review flag and logs it ("Review Mode").
    void ReviewMode(bool review);

private:
    // A child of the registered class, added to the parent; null (logged) when missing.
    CSmartObject* AddRegistryChild(CSmartObject* parent, const char* className, const QString& name,
                                   const QString& description);

    QMap<QString, QPointer<QAction>> m_canvasToolActions;
    QPointer<QTabWidget> m_fileInfoTabWidget;
    QPointer<QWidget> m_mapsPage;
    int m_fileInfoIndex = 0;
    bool m_systemLocked = false;
    bool m_reviewMode = false;
};
