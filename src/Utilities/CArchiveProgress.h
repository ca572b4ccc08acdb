#pragma once
// The progress window of long packing work as the file layer sees it: a title line and two
// labelled counts, the first of folders and the second of files.  The window itself is a widget
// (WidgetComponents/CArchiveProgressWindow.h), which the dialogs layer enters as the maker at
// start-up; without a maker no progress is shown.  GUI thread only.

#include <QtCore/QString>

#include <memory>

class CArchiveProgress
{
public:
    virtual ~CArchiveProgress() = default;

    virtual void SetTitle(const QString& text) = 0;
    virtual void SetRange1(int minimum, int maximum, int value) = 0;
    virtual void SetRange2(int minimum, int maximum, int value) = 0;
    virtual void SetProgress1(const QString& text, int value) = 0;
    virtual void SetProgress2(const QString& text, int value) = 0;
    // Shows the window with the last update (it appears with the first call).
    virtual void ShowProgress() = 0;

    // What the window shows, for checks.
    virtual QString GetTitle() const = 0;
    virtual QString GetText1() const = 0;
    virtual QString GetText2() const = 0;

    // A new window attached to the main window; null without a maker.
    static std::unique_ptr<CArchiveProgress> Create();
    using Maker = std::unique_ptr<CArchiveProgress> (*)();
    static void SetMaker(Maker maker);
};
