#pragma once
// A column (or row) of small widgets inside a ribbon panel.  Not a widget itself: it owns only its
// layout, which the panel's button row holds.  In a column, tool buttons show their text beside
// the icon, check boxes are indented by the style's button margin and moved 4 px down, labels get
// 4 px above and 2 px below, combo boxes nothing.

#include <QtCore/QString>

class QBoxLayout;
class QWidget;

class CRibbonPanelGroup
{
public:
    explicit CRibbonPanelGroup(int horizontal);
    virtual ~CRibbonPanelGroup();

    CRibbonPanelGroup(const CRibbonPanelGroup&) = delete;
    CRibbonPanelGroup& operator=(const CRibbonPanelGroup&) = delete;

    void AddWidget(QWidget* widget);
    void AddStretch();

    QBoxLayout* GetLayout() const { return m_pLayout; }
    bool IsHorizontal() const { return m_bHorizontal != 0; }

    // The style sheet a widget of this class gets in a column (empty for none).
    static QString ColumnStyleSheetFor(const QWidget* widget);

private:
    QBoxLayout* m_pLayout = nullptr;
    int m_bHorizontal = 0;
};
