#pragma once
// The collapsible panel: one hosted widget under a thin header row, shrunk to the header or open.
//
// The header carries the caption (ShrinkToolLabel followed by ShrinkToolLabel2), the hide/show
// button and a lock pin.  While the pin is locked (LockPinOn) the program cannot open or shrink the
// panel, only the user's hide/show button can; ShrinkStayOpen turns every programmatic shrink into
// a no-op that still refreshes and announces.  Shrunk with LockVertical, the pin moves from the
// header to the column below it.
//
// The panel is an object of the tree.  AttachContent puts it between the content's object and
// that object's former owner (former owner -> panel -> owner), so that the messages the content
// sends up reach the panel first: base + 0 with "IsHidden" 4096 opens, 4097 shrinks, parameter
// 4098 toggles; base + 1 with "Label" sets the caption.  The same come as notifications.  With
// SendNotifications every change is announced: to the remembered splitter that holds the panel
// (its partition request, type 4096, "Status") and on the panel's own base + 0 (type -1, "Status"
// and "ShrinkToolState").  When the owner object goes, the content returns to its former parent
// and the chain is undone.  A press on the header or on a shrunk panel is handed to the content
// once (the copy is marked as synthesized and not forwarded again).  The caption keeps the size of
// its text's width class (digits at their widest), so a caption that counts ("File 3 of 100") asks
// the window for a new layout only when the count gains a digit.  GUI thread only.

#include "SmartSystem/CDumbObject.h"
#include "WidgetComponents/CSteadyLabel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QBoxLayout;
class QHBoxLayout;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

class CShrinkWidgetTool : public QWidget, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(CShrinkWidgetTool)

public:
    static constexpr qint32 kButtonLocationKey = zv::KeyIdOf("ButtonLocation");
    static constexpr qint32 kHideLabelWhenOpenKey = zv::KeyIdOf("HideLabelWhenOpen");
    static constexpr qint32 kHideLabelWhenShrunkKey = zv::KeyIdOf("HideLabelWhenShrunk");
    static constexpr qint32 kIgnoreSendsKey = zv::KeyIdOf("IgnoreSends");
    static constexpr qint32 kIsHiddenKey = zv::KeyIdOf("IsHidden");
    static constexpr qint32 kLabelColorKey = zv::KeyIdOf("LabelColor");
    static constexpr qint32 kLabelStateKey = zv::KeyIdOf("LabelState");
    static constexpr qint32 kLabelToolTipKey = zv::KeyIdOf("LabelToolTip");
    static constexpr qint32 kLockPinOnKey = zv::KeyIdOf("LockPinOn");
    static constexpr qint32 kLockPinVisibleKey = zv::KeyIdOf("LockPinVisible");
    static constexpr qint32 kLockVerticalKey = zv::KeyIdOf("LockVertical");
    static constexpr qint32 kSendNotificationsKey = zv::KeyIdOf("SendNotifications");
    static constexpr qint32 kShrinkLabelFontKey = zv::KeyIdOf("ShrinkLabelFont");
    static constexpr qint32 kShrinkStayOpenKey = zv::KeyIdOf("ShrinkStayOpen");
    static constexpr qint32 kShrinkToolLabel2Key = zv::KeyIdOf("ShrinkToolLabel2");
    static constexpr qint32 kShrinkToolLabelKey = zv::KeyIdOf("ShrinkToolLabel");

    // Requests (messages and notifications to the panel) and the panel's own announcement.
    static constexpr qint64 SHOW_REQUEST = s_commandBase + 0;
    static constexpr qint64 LABEL_REQUEST = s_commandBase + 1;
    static constexpr qint32 kOpen = 4096;
    static constexpr qint32 kShrink = 4097;
    static constexpr qint32 kToggle = 4098;

    CShrinkWidgetTool();
    CShrinkWidgetTool(QWidget* parent, const QString& name, const QString& caption, bool sendNotifications);
    ~CShrinkWidgetTool() override;

    // Hosts the content (owned by the panel from now on) and, when given, inserts the panel into
    // the owner chain of its object.
    void AttachContent(QWidget* content, CDumbObject* owner);
    // 4096 opens, any other code shrinks; refused while locked.
    void ShowTool(int code);
    void SetLabel(const QString& text, quint32 notifyMode);

    void BuildLayout();
    void UpdateState();
    void UpdateLockPins();
    void ApplyLabelStyle();
    void SendStateNotifications();

    bool IsShrunk() const { return GetBoolProperty(kIsHiddenKey); }
    QWidget* GetContent() const { return m_content; }
    CDumbObject* GetContentOwner() const { return m_owner; }
    CCommonInterface* GetFormerOwner() const { return m_formerOwner; }
    CSteadyLabel* GetCaption() const { return m_caption; }
    QToolButton* GetHideShowButton() const { return m_hideShowButton; }
    QToolButton* GetHeaderLockPin() const { return m_headerPin; }
    QToolButton* GetSideLockPin() const { return m_sidePin; }
    QHBoxLayout* GetHeaderRow() const { return m_headerRow; }
    // The text the status bar shows when the program tries to open or shrink a locked panel.
    QString LockedMessage(int code) const;

    // While shrunk, the caption spacer keeps expanding horizontally.
    bool StretchWhenShrunk = false;

    // --- Object model ---------------------------------------------------------------------------
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CopyFrom(CDumbObject* source) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void OnHideShowClicked();
    void OnLockPinClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Initialise();
    QToolButton* MakeLockPin();
    QString CaptionText() const;
    void ReleaseContent();
    // 4096 opens, 4097 shrinks, 4098 toggles; anything else does nothing.
    void ApplyRequest(int code);
    void ApplyLabelRequest(const CDataTransfer* packet);

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_headerRow = nullptr;
    CSteadyLabel* m_caption = nullptr;
    QSpacerItem* m_captionSpacer = nullptr;
    QToolButton* m_hideShowButton = nullptr;
    qint64 m_buttonPicture = -1;  // the state and ink the button's icon was drawn for
    QToolButton* m_headerPin = nullptr;
    QToolButton* m_sidePin = nullptr;
    QSpacerItem* m_columnSpacer = nullptr;
    QWidget* m_content = nullptr;
    QPointer<QWidget> m_formerParent;
    CDumbObject* m_owner = nullptr;
    CCommonInterface* m_formerOwner = nullptr;
    bool m_pressGuard = false;
};
