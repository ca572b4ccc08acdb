#pragma once
// A copy of a canvas object in a window of its own: a modeless dialog that is also a tree object,
// whose first child is the hosted object.
//
// DialogRect follows the window's moves and resizes (left and top are the window position with its
// frame, right and bottom inclusive).  Read from an archive, a container with a valid rectangle
// hosts its first child and opens where it was, fitted to the available area of the screen that
// holds its corner (the primary screen when none does); one with an invalid rectangle removes itself
// after the pending commands.  Copied or opened, it shows at DialogRect unfitted.  The hosted
// object's copy and save requests answer with a picture of the whole dialog.  The window title is
// the UserName, except as read.  Application exit closes it.  GUI thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QHBoxLayout;
class QVBoxLayout;

class CDialogContainer : public QDialog, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CDialogContainer)

public:
    static constexpr qint32 kDialogRectKey = zv::KeyIdOf("DialogRect");

    CDialogContainer();
    CDialogContainer(QWidget* parent, const QString& name, const QString& description);
    ~CDialogContainer() override;

    // Hosts the widget below the row layout (the dialog owns it); a widget hosted before is deleted.
    void SetHostedWidget(QWidget* widget);
    QWidget* GetHostedWidget() const { return m_hostedWidget; }
    QWidget* GetCanvas() const { return m_canvas; }

    // A picture of the whole dialog on the clipboard (image data only); nothing without a canvas.
    virtual void CopyDialogImage();
    // The whole dialog saved through the canvas's image routine under the UserName; nothing
    // without a canvas or a hosted widget.
    virtual void SaveDialogImage(bool showDialog);

    // The rectangle fitted to an area: no wider or higher than the area, and moved to the area's
    // left (top) when wider (higher) than it or when its left (top) lies outside the area's extent.
    static QRect FitRectToArea(const QRect& rect, const QRect& area);
    // The available area of the screen that holds the point, or of the primary screen.
    static QRect AvailableAreaAt(const QPoint& point);

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    void OnChildrenLoaded() override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetUp();
    QWidget* FirstChildWidget() const;
    // Becomes a window of the main window, keeping its own flags.
    void AttachToMainWindow();

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QPointer<QWidget> m_hostedWidget;
    QPointer<QWidget> m_canvas;
};
