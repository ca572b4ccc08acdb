#pragma once
// What a widget offers the window's clipboard commands.
//
// The commands Copy, Cut and Paste walk from the widget that has the keyboard focus up through its
// parents and stop at the first widget that handles the command.  A widget that implements this
// interface answers whether it handled each command; one that answers false lets the walk go on to
// its parent.  Canvas objects and canvases implement it (a canvas object copies and cuts itself, a
// canvas its selection or its page, and pastes); line and text edits are handled by the walk
// itself.

class IClipboardTarget
{
public:
    virtual ~IClipboardTarget() = default;

    virtual bool ClipboardCopy() = 0;
    virtual bool ClipboardCut() = 0;
    virtual bool ClipboardPaste() = 0;
};
