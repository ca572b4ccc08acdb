#pragma once
// One entry of the keyword thesaurus: a keyword name (the item's Name, compared exactly) and the
// synonyms under which its value may be found instead.
//
// Each synonym is a plain CDumbObject child named "New synonym", described "Synonym", whose
// UserName holds the synonym text; the synonyms are tried in the order they were added.
// GUI thread only.

#include "SmartSystem/CSmartObject.h"

class CFCSKeywords;
class CKeyword;

class CThesaurusItem : public CSmartObject
{
    ZV_CLASS(CThesaurusItem)
    Q_DECLARE_TR_FUNCTIONS(CThesaurusItem)

public:
    CThesaurusItem();
    CThesaurusItem(const QString& name, const QString& description);
    ~CThesaurusItem() override;

    // The first keyword of the list found under one of the synonyms, in their order; null when
    // none is found (or there is no list).
    CKeyword* FindKeyword(const CFCSKeywords* keywords) const;
    // The name of that keyword, empty when there is none; no keyword object is made.
    QString FindKeywordName(const CFCSKeywords* keywords) const;
    // Adds the text, in upper case, as the last synonym.  A synonym that the item already holds
    // (searched through its subtree) is not added again: the user is told so.  An empty text is
    // refused silently.  True when a synonym was added.
    bool AddSynonym(const QString& text);
    // The synonym texts in their order.
    QStringList GetSynonyms() const;

    // Opens the children editor on the synonyms (edit buttons 0x420); a result above 0 sends the
    // refresh notification to the partners.
    int Edit(bool modal, QWidget* parent) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    // A new synonym, not yet added: "New synonym", described "Synonym".
    CDumbObject* CreateChild() override;

private:
    void SetUpItem();
};

// The edit road of the thesaurus and its items: sets the edit buttons the thesaurus editors show,
// runs the object base's children editor, and sends the refresh notification (99, type -1) to the
// partners when the editor answers above 0.  Answers the editor's result.
int EditThesaurusObject(CSmartObject* object, bool modal, QWidget* parent);
