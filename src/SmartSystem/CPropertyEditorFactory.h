#pragma once
// Where a property descriptor gets the default cell editor of its type code, and where objects get
// the editors they attach to their own keys: a choice list, an action button, a slider, or an
// editor of a kind of its own.
//
// The editors are widgets; the object model must not depend on them and names none of them.  The
// widget layer enters one creator function per type code, per kind and for each of the editors
// objects attach (from a static initialiser in the editor's own source file), and a descriptor or
// an object asks these tables.  Without a creator there is no editor, except that a choice list is
// always made, so that choices turn into text and back without the widgets.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

class CPropertyChoices;
class CPropertyCreateEditor;

class CPropertyEditorFactory
{
public:
    // Makes a new editor, owned by the caller, set up as the default editor of its type code
    // (for example a file-path renderer with its display settings, or a style editor whose shared
    // style list has been filled).
    using Creator = CPropertyCreateEditor* (*)();

    // Enters the creator of a type code and returns the one it replaces (null when there was none).
    // A null creator removes the entry.
    static Creator SetCreator(qint32 typeCode, Creator creator);
    static Creator FindCreator(qint32 typeCode);
    // A new default editor for the type code, or null when no creator is entered.
    static CPropertyCreateEditor* Create(qint32 typeCode);

    // The editors of a kind of their own that objects attach to some of their keys, entered by the
    // widget layer under the kind.
    enum EditorKind : qint32 {
        // The text with information keywords ("[name]"), shown with the keywords' values.
        kInformationTextEditor = 1,
    };
    // Enters the creator of a kind and returns the one it replaces; a null creator removes it.
    static Creator SetKindCreator(qint32 kind, Creator creator);
    // A new editor of the kind owned by the caller; null when no creator is entered.
    static CPropertyCreateEditor* CreateKindEditor(qint32 kind);

    // The action-button editor (a push button with a text) that objects attach to their action
    // keys; entered by the widget layer like the default editors.
    using ActionCreator = CPropertyCreateEditor* (*)(const QString& buttonText, bool callHandlers, int extraWidth);
    static ActionCreator SetActionCreator(ActionCreator creator);
    // A new action editor showing the text, owned by the caller; null when none is entered.  With
    // callHandlers a press runs the object's own action handlers for the key.  The extra width is
    // what the cell is wider than the text; negative keeps the editor's own.
    static CPropertyCreateEditor* CreateActionEditor(const QString& buttonText, bool callHandlers,
                                                     int extraWidth = -1);

    // The choice editor that objects attach to keys whose value is one out of a list of texts: the
    // widget layer enters its combo box, made with the texts, the editable flag and the mode.
    using ChoiceCreator = CPropertyChoices* (*)(const QStringList& texts, bool editable, bool valueMode);
    static ChoiceCreator SetChoiceCreator(ChoiceCreator creator);
    // A new choice editor owned by the caller, its values 0 to n - 1; without an entered creator a
    // plain CPropertyChoices, which holds the texts but edits no cell.  Never null.
    static CPropertyChoices* CreateChoiceEditor(const QStringList& texts = {}, bool editable = false,
                                                bool valueMode = true);

    // The line-edit-and-slider editor that objects attach to numeric keys with a validator range.
    using SliderCreator = CPropertyCreateEditor* (*)(int positionCount, int widthFactor);
    static SliderCreator SetSliderCreator(SliderCreator creator);
    // A new slider editor owned by the caller (position count 0: one position per unit of the
    // last decimal); null when none is entered.
    static CPropertyCreateEditor* CreateSliderEditor(int positionCount, int widthFactor);
};

// Enters an editor class, constructed without arguments, as the default editor of a type code.
// Use it once per type code, at namespace scope in the editor's source file.
#define ZV_REGISTER_PROPERTY_EDITOR(TypeCode, EditorClass)                                             \
    [[maybe_unused]] static const bool zvPropertyEditorRegistered_##TypeCode =                        \
        (CPropertyEditorFactory::SetCreator(TypeCode, []() -> CPropertyCreateEditor* { return new EditorClass; }), true)
