#pragma once
// The program's tab widget: pages that can be torn off into floating windows and docked back.
//
// Every page added through AddDockableTab sits in a CDockArea; dragging a tab further than the
// start-drag distance floats its page at the pointer (once per drag), closing the floating window
// docks it back.  A floating page's tab is disabled with the tool tip "Tab is floating".  A right
// click selects the tab under the pointer before any menu; a double click sends the page's content
// (when it is an object of the tree) the message numbered by this class's command base.  The tab
// bar's style sheet is derived from the application palette (see StyleSheetFor) when the widget is
// first polished, before it is first shown: a tab widget that is made and taken down again without
// being shown (a document read off screen) never builds the styles.
//
// The widget is also a tree object: each child added to it gets its property sheet (made through
// CObjectEditorFactory::CreatePropertySheet) on a tab of its own, labelled with the child's
// UserName and, with ColorPanes, its colour icon.  The sheet is made when its page is first shown
// (the tab selected while the widget is on screen, the widget shown, the page floated) or first
// asked for (GetChildSheet, GetTabWidget, GetCurrentTabWidget); until then the page holds an
// empty placeholder of the sheet's minimum size, so that reading a document with many such
// children builds none of their sheets.  Without a sheet creator entered the child is refused: it
// leaves OnChildAdded with the deletion mark, so that the tree deletes it again.  GUI thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QHash>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtGui/QPalette>
#include <QtWidgets/QTabWidget>

class CDockArea;

class CTabWidget : public QTabWidget, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CTabWidget)

public:
    static constexpr qint32 kColorPanesKey = zv::KeyIdOf("ColorPanes");
    static constexpr qint32 kTabMinimumXSizeKey = zv::KeyIdOf("TabMinimumXSize");
    static constexpr qint32 kTabMinimumYSizeKey = zv::KeyIdOf("TabMinimumYSize");
    // Sent to a page's content on a double click on its tab.
    static constexpr qint64 TAB_DOUBLE_CLICKED = s_commandBase;

    CTabWidget();
    CTabWidget(QWidget* parent, const QString& name, const QString& description);
    ~CTabWidget() override;

    // The tab bar's style sheet for a window colour W, window-text colour T and inactive window
    // text I: tabs lighter than a dark bar (brightness below 186), a darker white on a white bar,
    // pure white on any other light bar.
    static QString StyleSheetFor(const QColor& window, const QColor& text, const QColor& inactiveText);
    static QString StyleSheetFor(const QPalette& palette);
    // The selected tab's colour and its border for a window colour, by the rule above; the ribbon
    // paints its pane in the same colours.
    static void TabColorsFor(const QColor& window, QColor* tab, QColor* border);

    // Puts the content into a new dock area as a page; answers the new tab's index.
    int AddDockableTab(QWidget* content, const QIcon& icon, const QString& label);
    int AddTab(QWidget* content, const QString& label);
    // The content of the current page (the page itself when it is no dock area); null for none.
    // A child's page not yet shown gets its sheet made here.
    QWidget* GetCurrentTabWidget() const;
    // The same for a page by index; null outside 0 .. count - 1.
    QWidget* GetTabWidget(int index) const;
    // The tab of a content (through its dock area) or of a page; -1 when not found.
    int IndexOfWidget(QWidget* widget) const;
    void SetCurrentTabWidget(QWidget* widget);
    void DockTab(QWidget* widget);
    // Floats the page at the screen's origin, not following the mouse.
    void UndockTab(QWidget* widget);
    // The property sheet of a child, made now when its page has not been shown yet; null for an
    // object that is no child shown here.
    QWidget* GetChildSheet(const CDumbObject* child) const;

    // Child tabs: the child's UserName and, with ColorPanes, its colour icon.
    virtual void UpdateTabs();

    // --- Object side ------------------------------------------------------------------------------

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    void OnChildAdded(CDumbObject* child) override;
    void OnChildRemoved(CDumbObject* child) override;

public slots:
    void OnUndockTab(CDockArea* area);
    void OnDockTab(CDockArea* area);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A child's tab: the dock area on the tab and the child's sheet once made.
    struct ChildPage
    {
        QPointer<CDockArea> area;
        QPointer<QWidget> sheet;
    };

    void SetUpStyle();
    bool FilterTabBarEvent(QEvent* event);
    // The content of a page, the sheet of a child's page made first when it is still waiting.
    QWidget* ContentOfPage(QWidget* page) const;
    CDockArea* NewDockArea(QWidget* content, const QString& label);
    void ApplyMinimumSize(QWidget* widget) const;
    // Makes the sheet of the child whose page waits in the area and puts it in the placeholder's
    // place; nothing for an area that waits for none.  Answers the sheet, null when none was made.
    QWidget* MakeWaitingSheet(CDockArea* area);

    bool m_filterInstalled = false;
    bool m_styled = false;
    bool m_dragArmed = false;
    bool m_tornOff = false;
    bool m_inSyntheticPress = false;
    QPoint m_pressPos;
    // The tab of each child shown here.
    QHash<const CDumbObject*, ChildPage> m_pages;
    // The pages whose sheet is not made yet, with their child.
    QHash<const CDockArea*, CDumbObject*> m_waiting;
};
