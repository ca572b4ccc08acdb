#pragma once
// The ribbon: a tab widget whose pages hold titled panels of tool buttons.
//
// One tab may be a menu tab: choosing it does not show its (empty) page but makes the tab shown
// before current again and opens the tab's menu at the page area's top-left corner.  The bar
// paints itself with a style sheet built from the application palette (RibbonStyleSheet); the
// first AddTab applies the ribbon's usual flags 3 unless the owner styled the bar already.  The
// corner holds the compliance-status button (bold "Compliance" or "RUO") and the icon-only help
// button, both showing actions of the main window, which must exist before the bar.
//
// The bar knows nothing of the application's commands; the main window places its actions on
// the tabs.  GUI thread only.

#include <QtWidgets/QTabWidget>

class CRibbonTab;
class QToolButton;

class CRibbonBar : public QTabWidget
{
    Q_OBJECT

public:
    // Flags of the style sheet.
    static constexpr int kFirstTabGradient = 1;  // the first tab is drawn as a blue application button
    static constexpr int kBlueGradientPane = 4;  // the pane runs from white to a light blue
    static constexpr int kGreyGradientPane = 8;  // the pane runs from white to a light grey
    static constexpr int kDefaultFlags = 3;

    explicit CRibbonBar(QWidget* parent);
    // Only the two fields: no corner widget, no connection.
    CRibbonBar();
    ~CRibbonBar() override;

    // Appends a tab (a menu tab when isMenu is 1), styling the bar first when it never was.
    CRibbonTab* AddTab(const QString& name, int isMenu);
    // Takes the page's tab out (the page survives); false when the page is not in the bar.
    bool RemoveTab(QWidget* page);
    // Rebuilds the whole style sheet from the application palette.
    void SetRibbonStyle(const QString& extra, int flags);

    // The ribbon's style sheet for a palette: pane, tab bar and tab rules, the first-tab gradient
    // with kFirstTabGradient, then the caller's extra text.
    static QString RibbonStyleSheet(const QPalette& palette, const QString& extra, int flags);

    bool IsStyleApplied() const { return m_bStyleApplied; }
    int GetPreviousIndex() const { return m_nPreviousIndex; }
    QToolButton* GetComplianceButton() const { return m_complianceButton; }
    QToolButton* GetHelpButton() const { return m_helpButton; }

public slots:
    void OnTabChanged(int newTabIndex);

private:
    void BuildCornerWidget();

    bool m_bStyleApplied = false;
    int m_nPreviousIndex = -1;
    QToolButton* m_complianceButton = nullptr;
    QToolButton* m_helpButton = nullptr;
};
