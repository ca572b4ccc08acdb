// How the canvas presents itself outside its drawing: the descriptors of its keys (made once per
// run by the first canvas), its property sheet's rows, its preferences, its context menu and the
// two editing slots the menu and the sheet open.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Configuration/CConfiguration.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QAction>
#include <QtGui/QImageWriter>

using K = CCanvasWidget;

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {K::kGridSnapOnKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Grid Snap"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Snap drag objects to the grid."), true},
    // The grid's help reads "Size of the grid elements." for the user.
    {K::kGridSizeKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Grid Size"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Size of the grid elements."), true},
    {K::kAngleSnapOnKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Angle Snap"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Snap objects to increments of the specified angle.")},
    {K::kAngleSnapSizeKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Angle Snap Degrees"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Angle snap degree increment.")},
    {K::kCanvasZoomPercentKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Zoom Percent"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Set to change the zoom percentage."), true},
    {K::kCanvasConformModeKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Conform Mode"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Allows special drag objects to conform into one another.")},
    {K::kCanvasBackgroundColorKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Background Color"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Choose a color for the background."), true},
    {K::kCanvasCopyDPIKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Copy/Save DPI"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Desired number of dots per inch (DPI) for copy and save operations.")},
    {K::kCanvasCopyXSizeKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Copy X Size"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Desired X size in inches for saved or clipboard images.")},
    {K::kCanvasCopyYSizeKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Copy Y Size"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Desired Y size in inches for saved or clipboard images.")},
    {zv::canvas::kCanvasXScreenDPIKey, QT_TRANSLATE_NOOP("CCanvasWidget", "X Screen DPI - DEBUG"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "X screen dots per inch (DPI).")},
    {zv::canvas::kCanvasYScreenDPIKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Y Screen DPI - DEBUG"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Y screen dots per inch (DPI).")},
    {K::kCanvasSaveFormatKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Image Format"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Format to use in saving graphics.")},
    {K::kCanvasSaveImagePathKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Image Path"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Select the location you want saved images to be stored.")},
    {K::kCanvasSaveImageSubFolderKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Image Subfolder"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Select subfolder to use when saving canvas images.")},
    {K::kFlagForPrintingCanvasKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Flag to Print"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Check to print.")},
    {K::kShowPageNumberKey, QT_TRANSLATE_NOOP("CCanvasWidget", "Page Number"),
     QT_TRANSLATE_NOOP("CCanvasWidget", "Check to show the page number footer or not."), true},
};

// The formats the canvas has always listed, in their order; "svg" is written by the canvas itself.
const char* const kListedImageFormats[] = {"bmp", "jpg", "gif", "tif", "mng", "png", "ppm", "xmb", "xpm"};

const int kCopyResolutions[] = {150, 300, 600, 1200};

CPropertyRegisterItem* Descriptor(qint32 key)
{
    return CPropertyManager::FindPropertyDescriptor(key);
}

}  // namespace

// --- Descriptors ----------------------------------------------------------------------------------

QStringList CCanvasWidget::SaveImageFormats()
{
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    QStringList formats;
    for (const char* format : kListedImageFormats) {
        if (writable.contains(QByteArray(format)))
            formats.append(QString::fromLatin1(format));
    }
    formats.append(QStringLiteral("svg"));
    return formats;
}

void CCanvasWidget::SetUpKeyDescriptors(int screenDpi)
{
    zv::ApplyKeyCaptions("CCanvasWidget", kKeyTexts);
    zv::MarkKeysNotifying({kCanvasModeKey, kCurrentPageKey});

    if (CPropertyRegisterItem* snap = Descriptor(kGridSnapOnKey))
        snap->SetEditor(new CPropertyStringComboBoxEditor({tr("Snap Off"), tr("Snap and Grid"), tr("Snap On")},
                                                          false, true));
    if (CPropertyRegisterItem* grid = Descriptor(kGridSizeKey))
        grid->SetValidator(new CIntValidator(10, 100));
    if (CPropertyRegisterItem* angle = Descriptor(kAngleSnapSizeKey))
        angle->SetValidator(new CIntValidator(1, 90));
    if (CPropertyRegisterItem* zoom = Descriptor(kCanvasZoomPercentKey)) {
        zoom->SetTextConversion(new CPropertyTextConversion(kCanvasZoomPercentKey, 0));
        zoom->SetValidator(new CDoubleValidator(25, 300, 0));
        QStringList steps;
        for (const int percent : {25, 50, 75, 100, 125, 150, 200, 300})
            steps.append(QString::number(percent));
        zoom->SetEditor(new CPropertyStringComboBoxEditor(steps, true, false));
    }
    if (CPropertyRegisterItem* dpi = Descriptor(kCanvasCopyDPIKey)) {
        QStringList texts{tr("Screen (%1)").arg(screenDpi)};
        QList<qint32> values{screenDpi};
        for (const int resolution : kCopyResolutions) {
            texts.append(QString::number(resolution));
            values.append(resolution);
        }
        auto* editor = new CPropertyStringComboBoxEditor(texts, false, true);
        editor->SetItems(texts, values);
        dpi->SetEditor(editor);
        dpi->SetValidator(new CIntValidator(screenDpi, 1200));
        if (dpi->defaultValue.toInt() == 0)
            dpi->defaultValue = screenDpi;
    }
    for (const qint32 key : {kCanvasCopyXSizeKey, kCanvasCopyYSizeKey}) {
        if (CPropertyRegisterItem* size = Descriptor(key))
            size->SetValidator(new CDoubleValidator(1, 100, 1));
    }
    if (CPropertyRegisterItem* format = Descriptor(kCanvasSaveFormatKey))
        format->SetEditor(new CPropertyStringComboBoxEditor(SaveImageFormats(), false, false));
    if (CPropertyRegisterItem* reorder = Descriptor(kAllowReorderPagesKey))
        reorder->notStored = true;

    CActionManager::AddActionName(QStringLiteral("OpenSavedDragObjects"), QString::fromLatin1(s_className));
}

// --- Property list and preferences ----------------------------------------------------------------

void CCanvasWidget::BuildPropertyList()
{
    ClearProperties();
    for (const qint32 key : {kShowPageNumberKey, kGridSnapOnKey, kGridSizeKey, kAngleSnapOnKey, kAngleSnapSizeKey,
                             kCanvasZoomPercentKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Graphics and Output"), QColor(), QColor(160, 160, 164));
    if (CEditPropertyItem* path = AddProperty(kCanvasSaveImagePathKey, CEditPropertyItem::Unlocked,
                                              CEditPropertyItem::PropertyRow))
        path->remembered = true;
    AddProperty(kCanvasSaveImageSubFolderKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    if (CEditPropertyItem* save = AddProperty(kFlagForSavingImageKey, CEditPropertyItem::Unlocked,
                                              CEditPropertyItem::PropertyRow)) {
        save->name = tr("Flag to Save");
        save->prompt = tr("Check to save an image.");
    }
    AddProperty(kFlagForPrintingCanvasKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

void CCanvasWidget::SetupTabEditor(CTabEditProperties* editor)
{
    CSmartObject::SetupTabEditor(editor);
    if (CEditPropertyItem* pageNumber = FindPropertyItem(kShowPageNumberKey))
        pageNumber->visible = m_multiPage;
}

void CCanvasWidget::RegisterPreferences()
{
    auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration());
    if (!configuration)
        return;
    const QString section = QStringLiteral("Graphics");
    configuration->AddSimplePreference(kGridSnapOnKey, this, section, 1, true, QStringLiteral("Snap and Grid"));
    for (const qint32 key : {kGridSizeKey, kAngleSnapOnKey, kAngleSnapSizeKey})
        configuration->AddSimplePreference(key, this, section, 1, false, QString());
    configuration->AddSimplePreference(kCanvasCopyDPIKey, this, section, 1, true, QStringLiteral("Output"));
    configuration->AddSimplePreference(kCanvasSaveFormatKey, this, section, 1, false, QString());
}

// --- Context menu ---------------------------------------------------------------------------------

void CCanvasWidget::ClearContextMenuItems()
{
    const QList<QAction*> actions = std::exchange(m_menuActions, {});
    qDeleteAll(actions);
    m_exportAction = nullptr;
    m_importAction = nullptr;
    m_flagSaveAction = nullptr;
    m_flagPrintAction = nullptr;
}

void CCanvasWidget::CreateContextMenu()
{
    ClearContextMenuItems();
    // Each entry runs its slot by name, so a slot a subclass replaces is the one that runs.
    const auto entry = [this](const QString& text, const QString& tip, const char* slot) {
        auto* action = new QAction(text, this);
        action->setStatusTip(tip);
        const QByteArray name(slot);
        connect(action, &QAction::triggered, this, [this, name] { QMetaObject::invokeMethod(this, name.constData()); });
        m_menuActions.append(action);
        return action;
    };
    const auto separator = [this] {
        auto* action = new QAction(this);
        action->setSeparator(true);
        m_menuActions.append(action);
    };
    entry(tr("Copy"), tr("Copy the page to the clipboard."), "CopyPageToClipboard");
    entry(tr("Paste"), tr("Paste the contents of the clipboard."), "PasteFromClipboard");
    separator();
    m_exportAction = entry(tr("Export page..."), tr("Export the current page."), "ExportPage");
    m_importAction = entry(tr("Import page..."), tr("Import a saved page."), "ImportPage");
    separator();
    entry(tr("Edit..."), tr("Edit the properties (grids, etc)."), "EditCanvasProperties");
    separator();
    entry(tr("Print..."), tr("Print to the current printer.  "), "PrintCanvasSlot");
    entry(tr("Save PDF..."), tr("Create a PDF."), "ExportPDF");
    entry(tr("Save Image..."), tr("Save an image of the page to disk."), "SavePageToDisk");
    separator();
    m_flagSaveAction = entry(tr("Flag to Save"), tr("Enable to save an image."), "UpdateFlagForSavingImage");
    m_flagSaveAction->setCheckable(true);
    m_flagPrintAction = entry(tr("Flag to Print"), tr("Enable to print."), "UpdateFlagForPrintingCanvas");
    m_flagPrintAction->setCheckable(true);
}

void CCanvasWidget::UpdateActionStates()
{
    if (m_exportAction)
        m_exportAction->setVisible(m_multiPage);
    if (m_importAction)
        m_importAction->setVisible(m_multiPage);
    if (m_flagSaveAction)
        m_flagSaveAction->setChecked(GetBoolProperty(kFlagForSavingImageKey));
    if (m_flagPrintAction)
        m_flagPrintAction->setChecked(GetBoolProperty(kFlagForPrintingCanvasKey));
}

void CCanvasWidget::UpdateFlagForSavingImage()
{
    if (m_flagSaveAction)
        SetBoolProperty(kFlagForSavingImageKey, m_flagSaveAction->isChecked(), kNotifyAlways);
}

void CCanvasWidget::UpdateFlagForPrintingCanvas()
{
    if (m_flagPrintAction)
        SetBoolProperty(kFlagForPrintingCanvasKey, m_flagPrintAction->isChecked(), kNotifyAlways);
}

// --- Editing --------------------------------------------------------------------------------------

void CCanvasWidget::EditCanvasProperties()
{
    CDataTransfer packet;
    DoEditTabProperties(&packet);
    if (packet.m_errorCode != 0 && !packet.m_errorMessage.isEmpty())
        CPromptService::Warning(this, tr("Edit..."), packet.m_errorMessage);
    viewport()->update();
}

void CCanvasWidget::EditBackgroundPageProperties()
{
    CDrawPageBackground* background = GetBackgroundDrawing();
    if (!background)
        return;
    background->EditProperties(true, this);
    DropBackgroundPicture();
    viewport()->update();
}
