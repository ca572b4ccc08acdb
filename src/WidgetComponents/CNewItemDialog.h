#pragma once
// The dialog that completes a new keyword-thesaurus item: its name and up to five synonyms in one
// window.
//
// A grid of six rows (the name field, holding the proposed name, then five empty synonym
// fields, each with its label) stands beside a column with OK and Cancel; below them a sunken
// prompt says what to enter.  OK accepts, Cancel, Escape and closing the window reject.
//
// Ask builds the dialog, runs it through the prompt service (so tests and batch runs answer it
// by script) and reads the fields; the thesaurus reaches it through the asker this file enters
// (filesystem/CThesaurus.h).

#include "filesystem/CThesaurus.h"

#include <QtWidgets/QDialog>

#include <array>
#include <optional>

class QLineEdit;

class CNewItemDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CNewItemDialog(QWidget* parent);
    ~CNewItemDialog() override;

    // Set before BuildLayout: the text the name field starts with.
    void SetProposedName(const QString& name) { m_proposedName = name; }
    // Builds the fields, the buttons and the prompt once.
    void BuildLayout();

    // Null before BuildLayout.
    QLineEdit* GetNameField() const { return m_nameField; }
    // The synonym field 1 .. 5; null outside that range or before BuildLayout.
    QLineEdit* GetSynonymField(int field) const;

    // The name and the filled synonym fields, in field order.
    CThesaurus::NewEntry Entry() const;

    // The dialog over the parent with the title and the proposed name, run through the prompt
    // service; the entry when it was accepted.
    static std::optional<CThesaurus::NewEntry> Ask(QWidget* parent, const QString& title, const QString& proposedName);

private:
    QString m_proposedName;
    QLineEdit* m_nameField = nullptr;
    std::array<QLineEdit*, CThesaurus::kNewItemSynonyms> m_synonymFields{};
};
