// The assertion dialog, the progress window, the splash screen and the auto-recovery question.

#include "SceneRegistry.h"

#include "App/CSmartApplication.h"
#include "Utilities/CPromptService.h"
#include "WidgetComponents/CAssertMessage.h"
#include "WidgetComponents/CNewItemDialog.h"
#include "WidgetComponents/CProgressDlg.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSplashScreen>
#include <QtWidgets/QTextEdit>

ZV_WIDGET_SCENE("Dialogs", "assert-dialog", 560, 380)
{
    auto dialog = std::make_unique<CAssertMessage>();
    dialog->GetTextView()->setHtml(CAssertMessage::DisplayText(QStringLiteral("Index out of range: row < count"),
                                                              QStringLiteral("CRowColumn.cpp, line 212")));
    return dialog;
}

// A new keyword-thesaurus item with its name typed and two synonyms filled in.
ZV_WIDGET_SCENE("Dialogs", "thesaurus-new-item", 420, 250)
{
    auto dialog = std::make_unique<CNewItemDialog>(nullptr);
    dialog->setWindowTitle(QStringLiteral("Create New Entry"));
    dialog->SetProposedName(QStringLiteral("Entry 3"));
    dialog->BuildLayout();
    dialog->GetNameField()->setText(QStringLiteral("Specimen"));
    dialog->GetSynonymField(1)->setText(QStringLiteral("$SMNO"));
    dialog->GetSynonymField(2)->setText(QStringLiteral("SAMPLE ID"));
    return dialog;
}

ZV_WIDGET_SCENE("Dialogs", "progress-window", 460, 200)
{
    auto progress = std::make_unique<CProgressDlg>();
    progress->SetTitle(QStringLiteral("Packing the settings"));
    progress->SetRange1(0, 12, 5);
    progress->SetProgress1(QStringLiteral("Folder: Methods/Tube panel"), 5);
    progress->SetRange2(0, 40, 31);
    progress->SetProgress2(QStringLiteral("File: Fitted Models/Tube 1.zv"), 31);
    return progress;
}

// The program shows its splash picture in a plain splash screen while it starts.
ZV_WIDGET_SCENE("Dialogs", "splash", 480, 300)
{
    return std::make_unique<QSplashScreen>(QPixmap(QStringLiteral(":/SplashPicture.png")));
}

// The question the program asks at start-up when an earlier run left recovery copies behind, as the
// prompt service shows it; the box keeps its own size and is pictured in the middle of the scene.
ZV_FILE_SCENE("Dialogs", "auto-recover", 640, 300)
{
    return zvscenes::ShootModalBoxOnSheet(
        scene,
        [] {
            CPromptService::ButtonChoice choice =
                CSmartApplication::AutoRecoverChoice(1, QStringLiteral("Zorvane"), nullptr);
            CPromptService::Instance().ChooseButton(choice);
        },
        QStringLiteral("Ask Later"));
}
