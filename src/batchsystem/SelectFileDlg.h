#pragma once
// The "Select Files" dialog: a folder tree, a path line with favourites, a filter box with its
// history and a table of the data files of the folder on show, from which the user hands files
// to the batch with Add (the dialog stays) or Open (the first added file is read, the dialog
// closes).
//
// The dialog is bound to a listing object, a batch file list (normally the file manager's "FCS
// Selected Information"): its children are the rows of the table, rebuilt at every navigation,
// filter change and details switch, and its properties hold what the dialog remembers between
// openings (folder, filter and history, favourites, details, sorting).  The dialog adds nothing
// to the batch itself: it sends the listing object's add-files notification with the chosen
// paths, and the batch's own list, linked to it, adds them.
//
// Filters are shell wildcards matched case-sensitively against the whole file name; a filter of
// several patterns is split at ";" or, without one, at blanks.  Favourites are tree paths, at most
// MaxFavorites of them, the oldest dropped first.  Details start off at every opening.  Open and
// Close store the filter history and favourites; Escape closes without storing anything.
// Questions and menus go through the prompt service.  GUI thread only.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class CAllFileSelectedInformation;
class CFileTreeControl;
class CSmartChildListTable;
class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

class CSelectFileDlg : public QDialog, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(CSelectFileDlg)

public:
    // An unbound dialog without widgets (the class factory).
    CSelectFileDlg();
    CSelectFileDlg(CAllFileSelectedInformation* listing, QWidget* parent, const QString& name,
                   const QString& description);
    ~CSelectFileDlg() override;

    // Runs the dialog through the prompt service; true when it was accepted, which neither Open
    // nor Close does.
    bool RunModal();

    // Lists the files of the folder on show that pass the filter.
    void RefreshFileList();
    void UpdateControls();
    // The full paths of the selected rows, in row order.
    QStringList SelectedFiles() const;

    // Parts for tests and scenes.
    CFileTreeControl* Tree() const { return m_tree; }
    CSmartChildListTable* Table() const { return m_table; }
    QComboBox* FilterBox() const { return m_filterBox; }
    QLineEdit* PathEdit() const { return m_pathEdit; }
    QMenu* FavoritesMenu() const { return m_favoritesMenu; }
    QToolButton* FavoritesButton() const { return m_favoritesButton; }
    QToolButton* DeleteFavoriteButton() const { return m_deleteFavoriteButton; }
    QCheckBox* DetailsBox() const { return m_detailsBox; }
    QCheckBox* SortingBox() const { return m_sortingBox; }
    QPushButton* Button(const QString& text) const;
    const QStringList& Favorites() const { return m_favorites; }
    QString SelectedText() const;

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    QString GetDescription() override;

    // Hooks for derived dialogs: widgets after the details row and in the button column.
    virtual void AddDetailsRowWidgets(QWidget* panel, QBoxLayout* layout);
    virtual void AddButtonColumnWidgets(QWidget* panel, QBoxLayout* layout);

public slots:
    void OnCurrentPathEdited();
    void OnFavoritesChanged(QAction* action);
    void OnAddToFavorites();
    void OnDeleteFavorite();
    void OnTableContextMenu(const QPoint& position);
    void OnEditColumns();
    void OnFilterChange(const QString& pattern);
    void OnShowDetails();
    void OnSort();
    void OnFindFiles();
    void OnOpen();
    void OnAdd();
    void OnClose();
    void OnSelectAll();
    void OnShowInformation();
    void OnHelp();

private:
    void Build();
    void LoadFilters();
    void SaveFilters();
    void LoadFavorites();
    void SaveFavorites();
    void ChooseFavorite();
    bool SendSelected(qint32 type, qint32* added);

    CAllFileSelectedInformation* m_listing = nullptr;
    CFileTreeControl* m_tree = nullptr;
    QToolButton* m_favoritesButton = nullptr;
    QToolButton* m_addFavoriteButton = nullptr;
    QToolButton* m_deleteFavoriteButton = nullptr;
    QMenu* m_favoritesMenu = nullptr;
    CSmartChildListTable* m_table = nullptr;
    QComboBox* m_filterBox = nullptr;
    QCheckBox* m_detailsBox = nullptr;
    QCheckBox* m_sortingBox = nullptr;
    QList<QPushButton*> m_buttons;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_selectedLabel = nullptr;
    QStringList m_favorites;
    QLineEdit* m_pathEdit = nullptr;
};
