#include "PropertySystem/PropertySheetFixture.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

namespace sheettest {

namespace {

constexpr qint64 kStatusBarRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 0;

}  // namespace

void RegisterKeys()
{
    static const bool done = [] {
        const auto reg = [](const char* name, qint32 code, const QVariant& value, const char* caption) {
            const qint32 id = CPropertyManager::RegisterPropertyKey(QString::fromLatin1(name), code, value);
            CPropertyManager::FindPropertyDescriptor(id)->alias = QString::fromLatin1(caption);
        };
        reg("SheetTestText", PropertyType::Text, QStringLiteral("alpha"), "Label");
        reg("SheetTestCount", PropertyType::Integer, 5, "Count");
        reg("SheetTestSwitch", PropertyType::Switch, false, "Shown");
        reg("SheetTestReal", PropertyType::Real, 1.5, "Gain");
        reg("SheetTestColour", PropertyType::Colour, 0xFF00FF00u, "Colour");
        reg("SheetTestPath", PropertyType::FilePath, QString(), "Data file");
        reg("SheetTestFont", PropertyType::Font, QApplication::font(), "Font");
        reg("SheetTestLine", PropertyType::LineStyle, 1, "Line");
        reg("SheetTestFill", PropertyType::FillStyle, 1, "Fill");
        reg("SheetTestPassword", PropertyType::Password, QString(), "Password");
        reg("SheetTestAddress", PropertyType::WebAddress, QStringLiteral("https://example.org"), "Help");
        reg("SheetTestBytes", PropertyType::ByteArray, QByteArray("ab"), "Bytes");
        reg("SheetTestNoValue", PropertyType::NoValue, QVariant(), "Nothing");
        CPropertyManager::FindPropertyDescriptor(kCount)->notifyChanges = true;
        CPropertyManager::FindPropertyDescriptor(kText)->notifyChanges = true;
        CPropertyManager::FindPropertyDescriptor(kColour)->notifyChanges = true;
        return true;
    }();
    Q_UNUSED(done);
}

bool RecordingObject::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == kStatusBarRequest && statusBar && packet) {
        packet->SetArg(CDataTransfer::ReturnName(), qulonglong(reinterpret_cast<quintptr>(statusBar)));
        return true;
    }
    return CDumbObject::ProcessRequest(sender, id, packet);
}

void SheetFixture::SetUp()
{
    RegisterKeys();
    g_heard.clear();
    CDumbObject::ResetWellKnownObjects();
    owner.statusBar = &statusBar;
}

void SheetFixture::TearDown()
{
    CDumbObject::ResetWellKnownObjects();
    g_heard.clear();
}

QStyleOptionViewItem OptionFor(QTableWidget& table, QTableWidgetItem* item)
{
    QStyleOptionViewItem option;
    option.initFrom(table.viewport());
    option.rect = table.visualItemRect(item);
    option.font = table.font();
    option.decorationSize = QSize(16, 16);
    option.state = QStyle::State_Active;
    if (item->flags().testFlag(Qt::ItemIsEnabled))
        option.state |= QStyle::State_Enabled;
    option.widget = table.viewport();
    return option;
}

CPaintRecord PaintCell(QTableWidget& table, CSmartTableItem* cell)
{
    CRecordingPaintDevice device(table.viewport()->size());
    {
        QPainter painter(&device);
        EXPECT_TRUE(cell->Paint(&painter, OptionFor(table, cell)));
    }
    return device.engine.record;
}

std::unique_ptr<TestSheet> SheetFixture::MakeSheet(bool showDescription)
{
    auto sheet = std::make_unique<TestSheet>(nullptr, nullptr, showDescription, false);
    owner.SetOwner(static_cast<CDumbObject*>(sheet.get()));
    sheet->resize(600, 400);
    sheet->show();
    sheet->SetObject(&object);
    return sheet;
}

QWidget* SheetFixture::OpenEditor(CSmartPropertyListTable& sheet, CSmartTableItem* cell)
{
    // Making the cell current opens its editor (the sheet edits on every trigger).
    sheet.setCurrentItem(cell);
    if (!cell->GetOpenEditor())
        sheet.editItem(cell);
    return cell->GetOpenEditor();
}

}  // namespace sheettest
