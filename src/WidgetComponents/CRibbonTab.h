#pragma once
// One tab page of the ribbon: a row of panels, or (as a menu tab) an empty page with a menu.

#include <QtWidgets/QWidget>

class CRibbonTabPanel;
class QAction;
class QHBoxLayout;
class QMenu;

class CRibbonTab : public QWidget
{
    Q_OBJECT

public:
    // The name is not kept: the tab's text is the one the tab widget was given.
    CRibbonTab(const QString& name, int isMenu);
    ~CRibbonTab() override;

    bool IsMenu() const { return m_bIsMenu == 1; }
    QMenu* GetMenu() const { return m_pMenu; }
    QHBoxLayout* GetPanelLayout() const { return m_pPanelLayout; }

    // A new panel at the end of the row; the first one stands 5 pixels from the left edge.
    CRibbonTabPanel* AddPanel(const QString& title);
    // A stretch, so that later panels sit at the right end.
    void AddStretch();

    void AddMenuAction(QAction* action);
    QAction* AddMenuSeparator();
    void InsertMenuAction(QAction* before, QAction* action);
    void RemoveMenuAction(QAction* action);
    // Runs the menu (through the prompt service) at the page's top-left corner on the screen.
    void ShowMenu();
    // Where ShowMenu opens the menu: point (0, 0) of the page on the screen.
    QPoint MenuPosition() const;

    void ShowPanel(CRibbonTabPanel* panel);
    void HidePanel(CRibbonTabPanel* panel);

protected:
    // Lets the style draw the plain widget, so that style-sheet backgrounds apply.
    void paintEvent(QPaintEvent* event) override;

private:
    int m_bIsMenu = 0;
    QHBoxLayout* m_pPanelLayout = nullptr;
    QMenu* m_pMenu = nullptr;
};
