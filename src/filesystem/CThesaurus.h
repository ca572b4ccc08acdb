#pragma once
// The keyword thesaurus: for a keyword name that scripts ask for, the synonyms under which its
// value may be found instead.
//
// Its children are CThesaurusItem objects, one per keyword name.  A lookup takes the keyword of
// the name itself when the list has one, and otherwise the first keyword found under one of the
// synonyms of the item of exactly that name.  The thesaurus is a remembered object: its items and
// their synonyms live in a settings file of its own ("<Name>_CThesaurus").
//
// Items are maintained in the children editor.  An item added there is completed by asking the
// user for its name and up to five synonyms in one dialog (WidgetComponents/CNewItemDialog.h,
// entered by the widgets layer and run through the prompt service); an item added any other way
// (scripts, copying, reading the settings file) keeps its name and asks nothing.  A program
// without the widgets layer has no editor and so never asks.  GUI thread only.

#include "Configuration/CRemember.h"

#include <QtCore/QStringList>

#include <optional>

class CFCSKeywords;
class CKeyword;

class CThesaurus : public CRemember
{
    ZV_CLASS(CThesaurus)

public:
    // The number of synonyms a new item takes at most.
    static constexpr int kNewItemSynonyms = 5;

    // What the user entered for a new item.
    struct NewEntry
    {
        QString name;
        QStringList synonyms;  // the filled synonym fields as typed, in field order, none empty
    };
    // Asks for a new item's name (the field holding the proposed name) and synonyms in a dialog
    // over the parent with the title; empty when the user cancelled.
    using NewEntryAsker = std::optional<NewEntry> (*)(QWidget* parent, const QString& title,
                                                      const QString& proposedName);
    // Entered once by the widgets layer; answers the asker entered before.
    static NewEntryAsker EnterNewEntryAsker(NewEntryAsker asker);

    CThesaurus();
    CThesaurus(const QString& name, const QString& description);
    ~CThesaurus() override;

    // The keyword of the name in the list (any case), else the first keyword found under a
    // synonym of the item whose Name equals the name exactly; null when there is none.
    CKeyword* FindKeywordBySynonym(const QString& name, const CFCSKeywords* keywords) const;
    // The name under which FindKeywordBySynonym finds the keyword, empty when there is none; no
    // keyword object is made.
    QString FindKeywordNameBySynonym(const QString& name, const CFCSKeywords* keywords) const;

    // Opens the children editor on the items; while it runs, items added in it are completed by
    // the user.  A result above 0 sends the refresh notification to the partners.
    int Edit(bool modal, QWidget* parent) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    // A new item "Entry <count + 1>", described "A collection of synonyms", not yet added.
    CDumbObject* CreateChild() override;
    // Asks for the name and synonyms of an item added in the children editor.
    void OnChildAdded(CDumbObject* child) override;
    void SetupEditor(CEditSmart* editor) override;

private:
    void SetUpThesaurus();
    // The new item's name and synonyms as the user enters them in the entered dialog, titled
    // "Create New Entry"; empty when the user cancelled or no dialog was entered.
    std::optional<NewEntry> AskNewEntry(QWidget* parent, const QString& proposedName);

    CEditSmart* m_editor = nullptr;  // the children editor open on the thesaurus; not owned
};
