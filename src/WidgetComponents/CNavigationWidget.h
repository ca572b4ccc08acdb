#pragma once
// The browser-like history bar of the embedded object editor, with favourite locations.
//
// The editor tells the bar each location it shows (base + 3, "NavPath") and the row selected there
// (base + 4, "NavRowName" and "NavRow"); the bar keeps the visited locations with a current
// position.  Back, Forward, Home, Last, Refresh and choosing a favourite announce a location to
// show (base + 1, the three entries); Up asks the editor to go up one level (base + 2).  base + 0
// of type 4097 clears the history but its first entry, of any other type all of it.
//
// A new location enters the history by BrowseMethod: 0 drops every entry after the current one and
// appends; 1 inserts before the current entry (and appends when none is current); any other value
// keeps nothing.  Adding does not announce.
//
// The favourites are CNavigationPathObject children, kept in the bar's settings file.  The
// favourite's description is asked through the prompt service and must be unique.  GUI thread.

#include "Configuration/CRemember.h"
#include "WidgetComponents/CHistoryItem.h"

#include <QtCore/QList>
#include <QtWidgets/QFrame>

class QComboBox;
class QToolButton;

class CNavigationWidget : public QFrame, public CRemember
{
    Q_OBJECT
    ZV_CLASS(CNavigationWidget)

public:
    static constexpr qint32 kBrowseMethodKey = zv::KeyIdOf("BrowseMethod");
    static constexpr qint32 kEndEnableKey = zv::KeyIdOf("EndEnable");
    static constexpr qint32 kRefreshEnableKey = zv::KeyIdOf("RefreshEnable");

    static constexpr qint64 CLEAR_HISTORY = s_commandBase + 0;
    static constexpr qint64 NAVIGATE_TO = s_commandBase + 1;
    static constexpr qint64 NAVIGATE_UP = s_commandBase + 2;
    static constexpr qint64 LOCATION_SHOWN = s_commandBase + 3;
    static constexpr qint64 ROW_CHANGED = s_commandBase + 4;
    static constexpr qint32 kKeepFirst = 4097;

    CNavigationWidget();
    CNavigationWidget(QWidget* parent, const QString& name, Qt::WindowFlags flags);
    ~CNavigationWidget() override;

    void BuildButtons();
    // Announces the entry (after refreshing the buttons).
    void NavigateTo(const CHistoryItem* entry);
    void UpdateButtons();
    void RefreshFavorites();

    const QList<CHistoryItem*>& GetHistory() const { return m_history; }
    int GetCurrentPosition() const { return m_current; }
    // The entry at the current position, or null.
    CHistoryItem* CurrentEntry() const;
    QComboBox* GetFavoritesBox() const { return m_favorites; }
    // The buttons by their tool tip text ("Back", "Forward", "Home", "Last", "Refresh", "Up",
    // "Add to favorites", "Delete from favorites"); null for one that was not created.
    QToolButton* GetButton(const QString& toolTip) const;

    // --- Object model ---------------------------------------------------------------------------
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    CDumbObject* CreateChild() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    // Takes ownership of the entry.
    void AddHistoryItem(CHistoryItem* pHistoryitem);
    void ClearHistory(bool bKeepHome);
    void ClearHistory();
    void OnBeginning();
    void OnForwardOne();
    void OnBackwardOne();
    void OnEnd();
    void OnRefresh();
    void OnNavigateUp();
    void OnAddToFavorites();
    void OnDeleteFromFavorites();
    void OnFavoritesSelected(const QString& userName);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SetUpBar();
    QToolButton* AddButton(const QString& toolTip, const QString& statusTip, const QPixmap& image,
                           void (CNavigationWidget::*slot)());
    bool IsUsedDescription(const QString& text) const;
    CDumbObject* FindFavorite(const QString& userName) const;
    void ReloadSettings();

    QList<CHistoryItem*> m_history;
    int m_current = -1;
    QList<QToolButton*> m_buttons;
    QComboBox* m_favorites = nullptr;
    int m_iconEdge = 16;
};
