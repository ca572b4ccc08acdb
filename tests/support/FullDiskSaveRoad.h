#pragma once
// The save roads of the full-disk table (tests/Utilities/FullDiskSaveTest.cpp): each one saves a user's file its
// own way, headless, in the tree it needs, and tells what the user was shown.  Each road's world
// lives in the test folder of its part of the program.

#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace fulldisk {

// What a failed save showed the user.
struct Shown
{
    QStringList boxes;     // boxes, or the failing command's message
    QString statusBar;     // the status bar's message afterwards
    QStringList logLines;  // lines of the log, or of the command's message, naming the file
};

// One way of saving a user's file.  Save writes the road's current content to the target and
// says whether the road reported success; Change alters the content so that the next save
// writes other bytes than the last one.
class CSaveRoad
{
public:
    virtual ~CSaveRoad() = default;
    virtual QString FileName() const = 0;
    virtual bool Save(const QString& target) = 0;
    virtual void Change() = 0;
    // What the last save showed.
    virtual Shown LastShown() = 0;
};

// The message boxes a scripted prompt service showed: title and text.
inline QStringList Boxes(const CScriptedPromptService& prompts)
{
    QStringList boxes;
    for (const CScriptedPromptService::Prompt& prompt : prompts.Prompts()) {
        if (prompt.kind == CScriptedPromptService::Kind::Message)
            boxes << prompt.title + QStringLiteral(": ") + prompt.text;
    }
    return boxes;
}

// "Save Batch", the user's save of the batch file.
std::unique_ptr<CSaveRoad> MakeBatchFileRoad();
// The automatic save after a batch step, in the background.
std::unique_ptr<CSaveRoad> MakeBatchBackgroundRoad();
// "Export page..." of a canvas.
std::unique_ptr<CSaveRoad> MakePageExportRoad();
// "Save selected objects" of a canvas.
std::unique_ptr<CSaveRoad> MakeSavedObjectsRoad();
// The page as a picture, the file chosen in the dialog.
std::unique_ptr<CSaveRoad> MakePageImageRoad();
// A report PDF put in place of the target.
std::unique_ptr<CSaveRoad> MakeReportPdfRoad();
// The model document through its own command.
std::unique_ptr<CSaveRoad> MakeModelDocumentRoad();
// ExportModelData of the model's events to an FCS file.
std::unique_ptr<CSaveRoad> MakeModelDataExportRoad();
// SaveProxyModel of the model's snapshot.
std::unique_ptr<CSaveRoad> MakeProxyModelRoad();
// A method's acquisition template written from its source.
std::unique_ptr<CSaveRoad> MakeAcquisitionTemplateRoad();

}  // namespace fulldisk
