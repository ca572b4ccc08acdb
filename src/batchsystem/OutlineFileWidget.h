#pragma once
// The row of tool buttons under the batch table and the operations behind them and behind the
// table's context menu: add and remove files, read the current file, move a file up or down,
// make a file current, put the selected files one level deeper or shallower, delete levels no
// file uses, clear the status marks and the database fields, edit the table's columns.
//
// The widget holds no batch data: the table, the batch file list behind it, the run state and
// the level tabs are handed to it.  Without level tabs the level operations do nothing and the
// Indent and Outdent buttons are not built.  Questions and notices go through the prompt
// service.  GUI thread only.
#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class CAllFileSelectedInformation;
class CAllGroupLevelFunctions;
class CGroupSelectedFiles;
class CSmartChildListTable;
class QToolButton;

class COutlineFileWidget : public QWidget, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(COutlineFileWidget)

public:
    static constexpr qint64 ADD_BATCH_FILES_MESSAGE = s_commandBase + 3;

    // The level colours: black, blue, green, red, cyan, yellow, magenta, by level modulo 7.
    static QColor GetLevelColor(qint32 level);

    COutlineFileWidget();
    COutlineFileWidget(QWidget* parent, CGroupSelectedFiles* runState, CSmartChildListTable* table,
                       CAllGroupLevelFunctions* levels, const QString& name);
    ~COutlineFileWidget() override;

    void UpdateButtons();
    // Creates the level tabs the batch files need; the current tab stays current.
    void UpdateLevelTabs();
    CAllFileSelectedInformation* GetFileList() const;
    // The buttons in row order (Indent and Outdent only with level tabs).
    QList<QToolButton*> GetButtons() const;

    // Script commands.
    void DoRemoveFCSFiles(CDataTransfer* packet);
    void DoIndentSelectedFiles(CDataTransfer* packet);
    void DoOutdentSelectedFiles(CDataTransfer* packet);
    void DoEditDatabase(CDataTransfer* packet);

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void OnIndent();
    void OnOutdent();
    void OnColumns();
    void ClearFields();
    void OnClearFlags();
    void OnAddBatchItems();
    void OnDeleteButtonClicked();
    void OnReadButtonClicked();
    void OnDeleteAllBatchItems(bool prompt = true);
    void OnDeleteSelectedBatchItems();
    void OnDeleteMaxGroupLevel();
    void OnDeleteLevel(int level);
    void OnSetAsCurrent(int row = -1);
    void OnUp();
    void OnDown();
    void OnHelp();
    int GetNumSelectedFiles();
    int GetFirstSelectedFile();
    QToolButton* GetReadButton();

private:
    QToolButton* MakeButton(const char* icon, const char* toolTip, const char* statusTip);
    void BuildButtons();
    void MoveCurrent(int step);
    // The item of every row whose first cell is selected, in row order.
    QList<CDumbObject*> SelectedItems() const;
    void RefreshItemCell(CDumbObject* item);
    qint32 HighestLevelInUse() const;

    CGroupSelectedFiles* m_runState = nullptr;
    CSmartChildListTable* m_table = nullptr;
    CAllGroupLevelFunctions* m_levels = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_remove = nullptr;
    QToolButton* m_read = nullptr;
    QToolButton* m_indent = nullptr;
    QToolButton* m_outdent = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QToolButton* m_startAt = nullptr;
};
