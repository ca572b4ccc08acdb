#pragma once
// The canvas object that frames other content: a white panel with an optional outline and a title
// row of three texts over the content a subclass adds as the second item of its vertical layout.
// The left and centre titles may hold information keywords and follow every information refresh;
// the right title is shown as written.  A container never rotates.
//
// The outline is ContainerLineWidth pixels wide (0: one pixel, negative: none), drawn at most
// kMaxDrawnPenWidth wide.  The layout keeps ControlSize + 4 pixels free on every side, so the
// content starts just inside the frame; with ShowTitle off the title row takes no height.

#include "Graphics/Canvas/CDragWidget.h"

#include <QtCore/QPointer>

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class CSaveImageFlagMode;

class CDragContainer : public CDragWidget
{
    Q_OBJECT
    ZV_CLASS(CDragContainer)

public:
    static constexpr qint32 kShowTitleKey = zv::KeyIdOf("ShowTitle");
    static constexpr qint32 kLeftTitleKey = zv::KeyIdOf("LeftTitle");
    static constexpr qint32 kCenterTitleKey = zv::KeyIdOf("CenterTitle");
    static constexpr qint32 kRightTitleKey = zv::KeyIdOf("RightTitle");
    static constexpr qint32 kTitleFontKey = zv::KeyIdOf("TitleFont");
    static constexpr qint32 kContainerLineColorKey = zv::KeyIdOf("ContainerLineColor");
    static constexpr qint32 kContainerLineWidthKey = zv::KeyIdOf("ContainerLineWidth");
    static constexpr qint32 kDragBackgroundTypeKey = zv::KeyIdOf("DragBackgroundType");

    static constexpr qint64 kMaxDrawnPenWidth = 1000;

    CDragContainer();
    CDragContainer(const QString& name, const QString& description);

    QVBoxLayout* GetVerticalLayout() const { return m_layout; }
    QLabel* GetLeftLabel() const { return m_leftLabel; }
    QLabel* GetCenterLabel() const { return m_centerLabel; }
    QLabel* GetRightLabel() const { return m_rightLabel; }
    QCheckBox* GetSaveCheckBox() const { return m_saveBox; }
    // The title text with its keywords replaced when there is an information object.
    QString InterpretTitle(qint32 key);

    void DrawObject(QPainter* painter) override;
    // The frame as drawn, then the shown titles and the content at their places, without handles.
    void PaintForOutput(QPainter* painter) override;
    // The save check box stays out of captured pictures.
    void BeginImageCapture() override;
    void EndImageCapture() override;
    // The standard entries with "Edit..." named "Edit Frame...", then a separator and the
    // checkable "Flag to Save"; its check follows FlagForSavingImage before every popup.
    void CreateContextMenuActions() override;
    void UpdateContextMenuActions() override;
    QAction* GetFlagToSaveAction() const { return m_flagToSaveAction; }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnAddedToParent() override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void OnChangeSaveImageFlag(bool bState);
    // The tool-bar form of "Flag to Save", made on the first call and kept from then on.
    CSaveImageFlagMode* GetSaveImageFlagMode();

private:
    void InitContainerProperties();
    void CreateTitleLayout();
    void RefreshTitles();
    void ShowTitles();

    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_titleRow = nullptr;
    QCheckBox* m_saveBox = nullptr;
    QLabel* m_leftLabel = nullptr;
    QLabel* m_centerLabel = nullptr;
    QLabel* m_rightLabel = nullptr;
    bool m_showSaveBox = false;
    QPointer<CSaveImageFlagMode> m_saveImageFlagMode;
    QPointer<QAction> m_flagToSaveAction;
};
