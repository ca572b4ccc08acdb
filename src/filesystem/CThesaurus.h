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
// user for its name and up to five synonyms; an item added any other way (scripts, copying,
// reading the settings file) keeps its name and asks nothing.  GUI thread only.

#include "Configuration/CRemember.h"

#include <optional>

class CFCSKeywords;
class CKeyword;

class CThesaurus : public CRemember
{
    ZV_CLASS(CThesaurus)

public:
    // The number of synonyms a new item takes at most.
    static constexpr int kNewItemSynonyms = 5;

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
    struct NewEntry
    {
        QString name;
        QStringList synonyms;  // as typed, at most kNewItemSynonyms, none empty
    };

    void SetUpThesaurus();
    // The new item's name and synonyms as the user enters them, the name field holding the
    // proposed name; empty when the user cancelled.
    std::optional<NewEntry> AskNewEntry(QWidget* parent, const QString& proposedName);

    CEditSmart* m_editor = nullptr;  // the children editor open on the thesaurus; not owned
};
