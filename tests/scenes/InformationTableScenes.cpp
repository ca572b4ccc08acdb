// The canvas information table on a page: a 4 x 4 table of a sample's keyword values with one
// value in its unit's colour; the same table with a cell's menu open; the unit chooser of a
// cell; the editors of the descriptive fields and of the colour palette; and the page printed
// into a PDF.

#include "SceneRegistry.h"

#include "App/CSmartPrinter.h"
#include "Transforms/CColorPalette.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "Graphics/DragObjects/CDragInformationTable.h"
#include "Information/CInformationTable.h"
#include "Information/CInformationTableColumn.h"
#include "Information/CInformationUnit.h"
#include "PropertySystem/CInfoLineEdit.h"
#include "PropertySystem/CPropertyInformationTableText.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>

#include <memory>

namespace {

constexpr qint64 kAllInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;
constexpr qint64 kPrinterRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 2;

// The application's side of the tree: the information collection and the printer.
class CSceneRoot : public CSmartObject
{
public:
    CSceneRoot() : CSmartObject(QStringLiteral("AppRoot"), QString())
    {
        CDumbObject::ResetWellKnownObjects();
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, nullptr);
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        AddChild(information);
        CSmartPrinter::ForgetPrintersCreatedForTesting();
        printer = new CSmartPrinter(QStringLiteral("Printer"), QString());
        AddChild(printer);
    }
    ~CSceneRoot() override
    {
        RemoveChildren(false);
        CDumbObject::ResetWellKnownObjects();
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (id == kAllInformationRequest && packet) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        if (id == kPrinterRequest && packet && printer) {
            packet->SetArg(CDataTransfer::ReturnName(),
                           qulonglong(reinterpret_cast<quintptr>(static_cast<CDumbObject*>(printer))));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CAllInformation* information = nullptr;
    CSmartPrinter* printer = nullptr;
};

// A sample's information and a page with a table quoting it.
class CTablePage : public QWidget
{
public:
    CTablePage()
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x60, 0x60, 0x60));
        setPalette(p);
        CAllInformation* info = root.information;
        info->AddInformation(QStringLiteral("FileName"), QStringLiteral("PBMC_donor07.fcs"), QStringLiteral("File Attribs"),
                             QString());
        info->AddInformation(QStringLiteral("$CYT"), QStringLiteral("FACSCanto II"), QStringLiteral("Keywords"), QString());
        info->AddInformation(QStringLiteral("$TOT"), 48213, QStringLiteral("Keywords"), QString());
        info->AddInformation(QStringLiteral("$DATE"), QStringLiteral("14-NOV-2026"), QStringLiteral("Keywords"), QString());
        info->AddInformation(QStringLiteral("Lymphocytes"), 61.4283, QStringLiteral("Results"), QString());
        info->AddInformation(QStringLiteral("Monocytes"), 18.0511, QStringLiteral("Results"), QString());
        CInformationUnit* fit = info->AddInformation(QStringLiteral("RCS"), 1.0732, QStringLiteral("Results"), QString());
        fit->SetUIntProperty(CDumbObject::kColorKey, 0xFFC0392Bu, CPropertyManager::kSilent);

        canvas = new CCanvasWidget(this, QStringLiteral("CanvasWidget"), QString());
        root.AddChild(canvas);
        canvas->SetBoolProperty(CCanvasWidget::kCanvasResizeContentsKey, false, CPropertyManager::kSilent);
        background = new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString());
        canvas->SetBackgroundDrawing(background);
        canvas->move(0, 0);

        table = new CDragInformationTable(QStringLiteral("Sample Summary"), QString());
        const QRectF r = QRectF(40, 40, 560, 150).translated(background->GetPageRect().topLeft());
        table->SetObjectPoints({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
        canvas->AddDragWidget(table, false);
        table->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("[FileName]"),
                                 CPropertyManager::kNotifyAlways);
        const char* cells[4][4] = {
            {"File", "[FileName]", "Cytometer", "[$CYT]"},
            {"Events", "[$TOT]", "Acquired", "[$DATE]"},
            {"Lymphocytes %", "[Lymphocytes]", "Monocytes %", "[Monocytes]"},
            {"Fit (RCS)", "[RCS]", "Unknown", "[NoSuchKeyword]"},
        };
        CInformationTable* model = table->GetInformationTable();
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                model->SetCellText(row, column, QString::fromUtf8(cells[row][column]));
        table->ResetColumnWidths();
        canvas->show();
        QCoreApplication::processEvents();
    }
    ~CTablePage() override { root.RemoveChildren(false); }

    CSceneRoot root;
    CCanvasWidget* canvas = nullptr;
    CDrawPageBackground* background = nullptr;
    CDragInformationTable* table = nullptr;
};

// A prompt service that takes a picture of the menu or dialog it is asked to show, and chooses
// nothing.
class CPictureTaker : public CPromptService
{
public:
    CPromptService::Button ShowMessage(const Message&) override { return CPromptService::Ok; }
    CPromptService::Button ShowCountdown(const Countdown&) override { return CPromptService::Ok; }
    int ChooseButton(const ButtonChoice&) override { return -1; }
    std::optional<QString> GetText(const TextInput&) override { return std::nullopt; }
    std::optional<double> GetNumber(const NumberInput&) override { return std::nullopt; }
    std::optional<QString> GetItem(const ItemChoice&) override { return std::nullopt; }
    QStringList GetFiles(const FileRequest&) override { return {}; }
    QAction* ChooseFromMenu(QMenu* menu, const QPoint&) override
    {
        emit menu->aboutToShow();
        menu->ensurePolished();
        menu->adjustSize();
        picture = menu->grab();
        return nullptr;
    }
    int ExecDialog(QDialog* dialog) override
    {
        dialog->resize(dialog->sizeHint().expandedTo(QSize(560, 420)));
        dialog->show();
        zvscenes::SettleWindows();
        picture = dialog->grab();
        dialog->hide();
        return QDialog::Rejected;
    }
    void ShowWindow(QWidget*) override {}
    bool OpenUrl(const QUrl&) override { return false; }
    void ShowTimedMessage(const TimedMessage&) override {}

    QPixmap picture;
};

struct PictureGuard
{
    PictureGuard() : previous(CPromptService::Install(std::make_unique<CPictureTaker>()))
    {
        taker = dynamic_cast<CPictureTaker*>(&CPromptService::Instance());
    }
    ~PictureGuard() { CPromptService::Install(std::move(previous)); }
    std::unique_ptr<CPromptService> previous;
    CPictureTaker* taker = nullptr;
};

// The page with a picture laid over it at a point.
QString SaveWithOverlay(const zvscenes::SceneContext& scene, CTablePage& page, const QPixmap& overlay,
                        const QPoint& at)
{
    page.resize(scene.size);
    page.show();
    zvscenes::SettleWindows();
    QImage image(scene.size, QImage::Format_ARGB32);
    image.fill(QColor(0x60, 0x60, 0x60));
    {
        QPainter painter(&image);
        page.render(&painter);
        if (!overlay.isNull()) {
            painter.drawPixmap(at, overlay);
            painter.setPen(QColor(0x80, 0x80, 0x80));
            painter.drawRect(QRect(at, overlay.size() / overlay.devicePixelRatio()).adjusted(0, 0, -1, -1));
        }
    }
    return image.save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
}

// A dialog's picture on the grey ground of the scenes.  A build without the object-list editor
// shows none: the scene says so instead.
QString SavePicture(const zvscenes::SceneContext& scene, const QPixmap& picture)
{
    QImage image(scene.size, QImage::Format_ARGB32);
    image.fill(QColor(0x60, 0x60, 0x60));
    {
        QPainter painter(&image);
        if (picture.isNull()) {
            painter.setPen(Qt::white);
            painter.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
            painter.drawText(image.rect(), Qt::AlignCenter,
                             QStringLiteral("This build has no object-list editor to show."));
        } else {
            painter.drawPixmap(10, 10, picture);
        }
    }
    return image.save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
}

}  // namespace

ZV_WIDGET_SCENE("information-table", "info-table", 760, 360)
{
    return std::make_unique<CTablePage>();
}

ZV_FILE_SCENE("information-table", "info-table-menu", 760, 360)
{
    CTablePage page;
    page.resize(scene.size);
    page.show();
    zvscenes::SettleWindows();
    PictureGuard pictures;
    CSmartChildListTable* grid = page.table->GetGrid();
    QTableWidgetItem* item = grid->item(1, 2);
    const QPoint at = grid->visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &event);
    if (pictures.taker->picture.isNull())
        return QStringLiteral("no cell menu was shown");
    return SaveWithOverlay(scene, page, pictures.taker->picture, grid->viewport()->mapTo(&page, at));
}

ZV_FILE_SCENE("information-table", "info-chooser", 760, 560)
{
    CTablePage page;
    PictureGuard pictures;
    CPropertyInformationTableText editor;
    CInformationTableColumn* cell = page.table->GetCell(2, 1);
    std::unique_ptr<QWidget> field(editor.CreateEditor(page.table->GetGrid()->viewport(),
                                                       CInformationTableColumn::kInfoTextKey, cell, nullptr));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(field.get(), &event);
    return SavePicture(scene, pictures.taker->picture);
}

ZV_FILE_SCENE("information-table", "fields-editor", 1140, 480)
{
    CTablePage page;
    PictureGuard pictures;
    auto* fields = new CAllDescriptiveInformation(QStringLiteral("All Descriptive Information"), page.root.information,
                                                  QStringLiteral("Controls what information is displayed."));
    page.root.AddChild(fields);
    bool created = false;
    fields->GetOrCreateInformation(page.root.information->FindUnit(QStringLiteral("$CYT")), QStringLiteral("Keywords"),
                                   &created);
    fields->Edit(true, nullptr);
    return SavePicture(scene, pictures.taker->picture);
}

ZV_FILE_SCENE("information-table", "palette-editor", 760, 560)
{
    CSceneRoot root;
    PictureGuard pictures;
    auto* palette = new CColorPalette(QStringLiteral("Color Palette"), QStringLiteral("Color palette"));
    root.AddChild(palette);
    palette->Edit(true, nullptr);
    return SavePicture(scene, pictures.taker->picture);
}

ZV_PDF_SCENE("information-table", "info-table-pdf", 680, 880)
{
    CTablePage page;
    page.resize(900, 1150);
    page.show();
    zvscenes::SettleWindows();
    if (!page.canvas->PrintCanvas(false, CPrinterAccess::kPdfPrinter, scene.PdfPath()))
        return QStringLiteral("printing the canvas into the PDF failed");
    return {};
}
