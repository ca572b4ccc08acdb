#pragma once
// The pieces of a generated quick-help page.
//
// When no written help file exists for an object or a dialog, the quick-help window shows a page
// made from what the program already knows: the object's name and description and the prompt of
// each of its properties, or the controls of a dialog.  These functions write the HTML of such a
// page piece by piece, always in the same style: Tahoma (else Arial, else Helvetica), a light-blue
// bar under the title and under the description, one paragraph per property or control.
//
// A page is built in order: BuildPropertyHelpPage, HtmlDescription, then headings and entries.
// It is left open; the quick-help window (CHelpEditor::SetHelpHtml) closes it with a footer that
// names the help file.  The functions keep no state.  Nothing here is translated except the
// read-only marker of an entry; the texts passed in are used as they are (they are the program's
// own captions and descriptions, which may hold markup of their own).

#include <QtCore/QString>

// The page kinds of BuildPropertyHelpPage: a dialog's help, an object's properties, or a page
// titled by the name alone (any other number).
inline constexpr int kDialogHelpPage = 0;
inline constexpr int kPropertyHelpPage = 1;

// The page head and title block: the title ("Help for <name>" for kind 0, "Properties for <name>"
// for kind 1, the name alone otherwise) in the head and as the first heading, then a bar.
QString BuildPropertyHelpPage(const QString& name, int kind);
// "Description:" as a second-level heading, the text as a paragraph (empty allowed), then a bar.
QString HtmlDescription(const QString& text);
// A third-level heading.
QString HtmlHeading(const QString& text);
// One paragraph: the name in bold, followed by " (Read only)" when readOnly, a line break and the
// text.
QString HtmlPropertyEntry(const QString& name, const QString& text, bool readOnly);
// A full-width table of one light-blue row (#F0F0FF) without border or cell spacing, the label in
// bold in its left cell.
QString HtmlBox(const QString& label);
// The opening tag of a table with the attributes given as they are.
QString HtmlTableStart(const QString& border, const QString& cellSpacing, const QString& width);
// One row of two top-aligned cells of 20 % and 80 % of the width in the colour, the label in bold
// in the left one.
QString HtmlTableRow(const QString& label, const QString& color);
