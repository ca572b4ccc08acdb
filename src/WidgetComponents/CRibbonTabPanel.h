#pragma once
// A titled panel of a ribbon page: a row of buttons and groups over a centred title, followed by
// a thin separator image ("PanelSeparator").

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class CRibbonPanelGroup;
class QHBoxLayout;
class QLabel;

class CRibbonTabPanel : public QWidget
{
    Q_OBJECT

public:
    CRibbonTabPanel();
    explicit CRibbonTabPanel(const QString& title);
    ~CRibbonTabPanel() override;

    // A new column (horizontal 0) or row (1) of small widgets at the end of the button row.
    CRibbonPanelGroup* AddGroup(int horizontal);
    // Appends a widget to the button row; the ribbon passes left and top for its buttons.
    void AddWidget(QWidget* widget, Qt::Alignment alignment);

    QHBoxLayout* GetButtonLayout() const { return m_pButtonLayout; }
    QLabel* GetTitleLabel() const { return m_pTitleLabel; }
    const QList<CRibbonPanelGroup*>& GetGroups() const { return m_Groups; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildLayout(const QString& title);

    QHBoxLayout* m_pButtonLayout = nullptr;
    QLabel* m_pTitleLabel = nullptr;
    QList<CRibbonPanelGroup*> m_Groups;
};
