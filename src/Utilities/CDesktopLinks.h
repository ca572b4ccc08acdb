#pragma once
// The program's way of handing links to the desktop, and where its help pages live.
//
// The functions open local files and folders, URLs and new e-mails with the desktop's default
// handlers; they all go through the prompt service, so that tests and runs without a desktop open
// nothing.  They report no error of their own: each gives false when its text is empty or the
// link could not be opened, and the caller tells the user.  No widget is involved: the link label
// that calls them lives with the widgets (WidgetComponents/CQlxHtml.h).

#include <QtCore/QString>

class CDesktopLinks
{
public:
    // A local file, folder or network path ("//server/share/..."; '\' is read as a separator), or
    // a text that already is a "file" URL.
    static bool OpenFileLink(const QString& link);
    // A URL of any scheme, read tolerantly.
    static bool OpenUrl(const QString& url);
    // A new message in the user's mail program.  Address and subject are put into the link as
    // they are; the body is percent-encoded whole (PercentEncode).
    static bool SendEmail(const QString& address, const QString& subject, const QString& body);
    // The text with blanks, line breaks and the punctuation that means something in a URL
    // percent-encoded (a line feed becomes a carriage return and a line feed).
    static QString PercentEncode(const QString& text);

    // The folders of the help pages and of the quick-help pages.  An empty argument sets the
    // default: the folder "help" (or "QuickHelp") beside the program, or the target of a link of
    // that name with ".lnk" appended when the folder itself does not exist, ending with '/'.  A
    // folder given is stored as it is.
    static void SetHelpPath(const QString& folder);
    static void SetQuickHelpPath(const QString& folder);
    // The stored folders; the default is filled in on the first read of an empty one.
    static QString GetHelpPath();
    static QString GetQuickHelpPath();
};
