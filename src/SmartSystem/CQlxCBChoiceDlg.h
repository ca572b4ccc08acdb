#pragma once
// A check-box choice list: entries with a tick and up to six text columns that the asking code
// puts before the user and reads back.  It is not a dialog of its own but a tree object whose
// children are the entries (CQlxOptionItem), shown in the standard children editor that Edit
// opens; its editor hooks turn that editor into a check list: the instruction above the list,
// fixed columns (the shown name, the tick, then the text columns), only OK and Cancel, and
// "Select All" / "Deselect All" buttons.  The widgets of those hooks (the instruction's label, the
// two buttons) are made by the widget layer, which enters them at start-up (SetEditorWidgets).
//
// The asking code makes one (often on the stack), sets the texts, adds the entries, runs
// Edit(true, parent) and, on 1, walks the entries.  Between runs the entries keep their ticks; the
// changed flag says whether the last accepted run changed any.  GUI thread only.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <array>
#include <vector>

class CQlxOptionItem;

class CQlxCBChoiceDlg : public QObject, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CQlxCBChoiceDlg)

public:
    static constexpr qint32 kCBChoiceSortModeKey = zv::KeyIdOf("CBChoiceSortMode");
    static constexpr qint32 kQlxEditField1Key = zv::KeyIdOf("QlxEditField1");
    static constexpr qint32 kQlxEditField2Key = zv::KeyIdOf("QlxEditField2");
    static constexpr qint32 kQlxEditField3Key = zv::KeyIdOf("QlxEditField3");
    static constexpr qint32 kQlxEditField4Key = zv::KeyIdOf("QlxEditField4");
    static constexpr qint32 kQlxEditField5Key = zv::KeyIdOf("QlxEditField5");
    static constexpr qint32 kQlxEditField6Key = zv::KeyIdOf("QlxEditField6");
    // The editor shows only OK and Cancel.
    static constexpr quint32 kEditorButtons = 256;

    CQlxCBChoiceDlg();
    CQlxCBChoiceDlg(const QString& name, const QString& description);
    ~CQlxCBChoiceDlg() override;

    // Texts of the editor, set before Edit.
    void SetWindowTitle(const QString& title) { m_windowTitle = title; }
    QString GetWindowTitle() const { return m_windowTitle; }
    void SetPrompt(const QString& text) { m_prompt = text; }
    QString GetPrompt() const { return m_prompt; }
    void SetNamesColumnTitle(const QString& title) { m_namesTitle = title; }
    QString GetNamesColumnTitle() const { return m_namesTitle; }
    void SetCheckColumnTitle(const QString& title) { m_checkTitle = title; }
    QString GetCheckColumnTitle() const { return m_checkTitle; }
    // Title of text column 1 .. 6; nothing outside that range.
    void SetTextColumnTitle(int column, const QString& title);
    QString GetTextColumnTitle(int column) const;
    // How many text columns are shown: n limited to 0 .. 6.
    void SetTextColumnCount(int count);
    int GetTextColumnCount() const { return m_textColumns; }
    // Any mode other than 0 sorts the entries by their shown name when the editor opens.
    void SetSortMode(qint32 mode);

    // A new entry of that name (Name and UserName) and tick, added last; null, with nothing
    // changed, when an entry of that name exists.
    CQlxOptionItem* AddOption(const QString& name, bool checked);
    CQlxOptionItem* GetOptionAt(qint32 index) const;
    qint32 CountChecked() const;
    void SelectAll();
    void DeSelectAll();

    // Set when an accepted run changed a tick; the asking code clears it.
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }

    // The widgets the list adds to the children editor.  makeHeader makes the instruction above
    // the list for the editor (which takes it into its layout) and gives the editor's window the
    // title when there is one; addButtons puts Select All and Deselect All into the holder of the
    // editor's buttons (the editor itself when there is none).  Without them the editor shows the
    // instruction as its message.
    struct EditorWidgets
    {
        QWidget* (*makeHeader)(CEditSmart* editor, const QString& prompt, const QString& title) = nullptr;
        void (*addButtons)(CQlxCBChoiceDlg* list, CEditSmart* editor, QWidget* holder) = nullptr;
    };
    // Enters the widgets and returns the ones they replace.
    static EditorWidgets SetEditorWidgets(const EditorWidgets& widgets);

    CDumbObject* CreateChild() override;
    void SetupEditor(CEditSmart* editor) override;
    void AddEditorButtons(CEditSmart* editor, QWidget* first, QWidget* second) override;
    // The editor closes: an accepted run sets the changed flag when a tick differs from the one
    // the entry had when the editor opened.
    void ReservedHook47(bool accepted) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("QLXCBChoiceDlg"); }

private:
    void SetUpChoices();

    QString m_windowTitle;
    QString m_prompt;
    QString m_namesTitle;
    QString m_checkTitle;
    std::array<QString, 6> m_textTitles;
    int m_textColumns = 0;
    bool m_changed = false;
    std::vector<quint8> m_savedStates;
};
