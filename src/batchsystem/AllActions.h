#pragma once
// The script of a batch level as an editable list: one action line (CActionCommand) per
// statement, so a user can assemble a custom script in the children editor, try the lines one
// at a time with Step, Run Until and Run, and accept it as the level's custom script.
//
// Statements are cut at the semicolons that stand outside the script's quoted texts, so a ";"
// inside a quoted argument stays in its statement.  Joined back, every line is rebuilt
// (return variable, "=", object, ".", command, "(", parameters, ");") and followed by one blank;
// loading the joined text gives the same lines.  The lines are rebuilt from the level's script
// every time the editor opens: the level's script is the master copy.  GUI thread only.
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

class CActionCommand;

class CAllActions : public QObject, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CAllActions)

public:
    static constexpr qint64 COMMAND_STRING_REQUEST = s_commandBase + 0;
    static constexpr qint64 CUSTOM_COMMAND_STRING_MESSAGE = s_commandBase + 1;

    // The statements of a script text, cut outside quotes, trimmed, blank ones dropped; each
    // without its closing semicolon.
    static QStringList SplitStatements(const QString& text);

    CAllActions();
    CAllActions(const QString& name, const QString& description);
    ~CAllActions() override;

    void SetupColumns();
    void SetDefaults();
    // Appends one line per statement of the text.
    void LoadFromCommandString(const QString& text);
    QString JoinActionLines() const;
    CActionCommand* GetLine(qint32 index) const;
    qint32 GetCurrentRow() const { return m_currentRow; }
    void SetCurrentRow(qint32 row) { m_currentRow = row; }
    // The children table of the open editor (a CChildListView), followed while it lives.
    void SetChildTable(QObject* table);

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    CDumbObject* CreateChild() override;
    void SetupEditor(CEditSmart* editor) override;
    void OnEditSmartAccepted(CEditSmart* editor) override;
    void AddEditorButtons(CEditSmart* editor, QWidget* first, QWidget* second) override;

public slots:
    void OnStep();
    void OnRunUntil();
    void OnRun();
    void OnPause();
    void OnTest();

private:
    void RunLine(qint32 index);
    void SelectRow(qint32 row);

    qint32 m_currentRow = -1;
    QPointer<QObject> m_table;  // a CChildListView
};
