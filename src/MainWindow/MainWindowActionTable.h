#pragma once
// The one table of the main window's commands.  Each action row gives what the action shows
// (caption, icon, icon text, shortcut, tool tip, status tip) and the slot it triggers; each
// command row gives, for a slot that follows the common rule, the caption it logs and the script
// text it queues.  The actions, the slots and the tests all read these rows.
//
// "%1" in the texts of rows 22 and 34 is the application's short name; in rows 48 to 57 it is the
// method word, used as it is in captions and most tool tips and in lower case in the status tips
// of rows 49 to 57 and the tool tip of row 56 (FilledActionTexts does the filling).

#include <QtCore/QString>

#include <span>

struct MainWindowActionRow
{
    int row;
    const char* caption;    // null: no caption (the keyboard-only rows)
    const char* icon;       // null: no icon
    const char* iconText;   // null: not set
    const char* shortcut;   // null: none
    const char* toolTip;    // null: not set
    const char* statusTip;  // null: not set
    const char* slot;       // null: connected to no slot
};

struct MainWindowCommand
{
    const char* slot;
    const char* caption;  // null: the slot logs no caption; "%1" stands for the method word
    const char* script;   // queued exactly as written, trailing blanks included
};

// The texts of an action row with their placeholders filled (not translated).
struct MainWindowActionTexts
{
    QString caption;
    QString iconText;
    QString toolTip;
    QString statusTip;
};

namespace zv::mainwindow {

// Rows 1 to 124 in creation order.
std::span<const MainWindowActionRow> ActionRows();
// The row of that number; null outside 1 .. 124.
const MainWindowActionRow* FindActionRow(int row);
// The slots that log a caption and queue a fixed script text.
std::span<const MainWindowCommand> Commands();
// The command row of a slot; null for a slot with logic of its own.
const MainWindowCommand* FindCommand(const char* slot);
// The row's texts with the short name and the method word put in.
MainWindowActionTexts FilledActionTexts(const MainWindowActionRow& row, const QString& shortName,
                                        const QString& methodWord);
// A caption of the command table with the method word put in.
QString FilledCaption(const char* caption, const QString& methodWord);

}  // namespace zv::mainwindow
