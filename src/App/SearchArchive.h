#pragma once
// The search dialog of the method archive: words for the tags, the method name and the archive
// name select rows of the catalogue, shown in a table (ID, Date, ProjectName, ArchiveName, Tags,
// ArchiveLocation; cells edited in place are written at once); "Extract" unpacks the chosen row's
// zip as a new method folder of the library and offers to open it.
//
// When no row is shown, a line under the table says why and what to do (the catalogue holds no
// archive yet, or none matches the words searched), and Extract is disabled.
//
// A failed extraction removes the folder it had made for it: the library never lists an empty or
// half-filled method.  The zip and its row stay.  Runs through the prompt service; GUI thread only.

#include <QtWidgets/QDialog>

class CArchiveCatalogueModel;
class CArchiveMethod;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class CSearchArchive : public QDialog
{
    Q_OBJECT

public:
    CSearchArchive(QWidget* parent, CArchiveMethod* archive);
    ~CSearchArchive() override;

    CArchiveCatalogueModel* GetModel() const { return m_model; }
    QTableView* GetTable() const { return m_table; }
    QLineEdit* GetTagsField() const { return m_tagsField; }
    QLineEdit* GetMethodNameField() const { return m_methodField; }
    QLineEdit* GetArchiveNameField() const { return m_archiveField; }
    QPushButton* GetSearchButton() const { return m_searchButton; }
    QPushButton* GetExtractButton() const { return m_extractButton; }
    // The line under the table shown while it lists no row.
    QLabel* GetEmptyLabel() const { return m_emptyLabel; }

public slots:
    void Search();
    void Extract();

private:
    // Shows or hides the empty table's line; read: the catalogue answered; searched: words were
    // given.
    void ShowEmptyState(bool read, bool searched);

    CArchiveMethod* m_archive;
    CArchiveCatalogueModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLineEdit* m_tagsField = nullptr;
    QLineEdit* m_methodField = nullptr;
    QLineEdit* m_archiveField = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_extractButton = nullptr;
    QLabel* m_emptyLabel = nullptr;
};
