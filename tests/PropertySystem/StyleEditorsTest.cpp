// The line and fill style editors and the colour, path, font and web-address renderers.
#include "PropertySystem/PropertySheetFixture.h"

#include "PropertySystem/CPropertyBrushStyleEditor.h"
#include "PropertySystem/CPropertyColorRendering.h"
#include "PropertySystem/CPropertyFilePathRendering.h"
#include "PropertySystem/CPropertyLineStyleEditor.h"
#include "WidgetComponents/CTimedMessage.h"
#include "support/RecordingPaintDevice.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>

namespace sheettest {
namespace {

using Answer = CScriptedPromptService::Answer;
using StyleEditors = SheetFixture;

QImage RenderCell(QTableWidget& table, CSmartTableItem* cell)
{
    QImage image(table.viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    cell->Paint(&painter, OptionFor(table, cell));
    return image;
}

TEST_F(StyleEditors, StylesWithoutAnEntryShowNoneAndOpenWithNothingChosen)
{
    const struct
    {
        qint32 key;
        int value;
        bool known;
    } cases[] = {{kFill, 15, false}, {kFill, -1, false}, {kFill, 14, true}, {kLine, 6, false}, {kLine, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.key == kFill ? "fill " : "line ") << c.value);
        RecordingObject shown(QStringLiteral("Styles"));
        shown.SetIntProperty(c.key, c.value, CPropertyManager::kSilent);
        shown.AddProperty(c.key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
        CSmartPropertyListTable sheet(&shown);
        sheet.resize(400, 200);
        CSmartTableItem* cell = sheet.FindValueCell(c.key);
        const CPaintRecord plain = PaintCell(sheet, cell);
        EXPECT_EQ(plain.TextList(), c.known ? QStringList() : QStringList{QStringLiteral("None")});

        cell->SetEditable(true);
        std::unique_ptr<QWidget> editor(cell->CreateEditor());
        auto* box = qobject_cast<QComboBox*>(editor.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->count(), c.key == kFill ? 15 : 6);
        EXPECT_EQ(box->itemText(0), QStringLiteral("None"));
        EXPECT_EQ(box->currentIndex(), c.known ? c.value : -1);
        CPropertyCreateEditor* styles = shown.GetPropertyEditor(c.key);
        EXPECT_EQ(styles->GetEditorValue(box, c.key, &shown).isValid(), c.known) << "no entry chosen is no value";
        EXPECT_EQ(styles->SizeHint(cell, &shown, &sheet, c.key, QStyleOptionViewItem()), QSize(40, 20));
    }
}

TEST_F(StyleEditors, ReadOnlyFillShowsOnlyTheSwatchAndEditableTheBox)
{
    object.SetIntProperty(kFill, int(Qt::Dense4Pattern), CPropertyManager::kSilent);
    object.AddProperty(kFill, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kLine, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);

    const CPaintRecord swatch = PaintCell(*sheet, sheet->FindValueCell(kFill));
    EXPECT_TRUE(swatch.pictures.empty()) << "no combo-box picture";
    ASSERT_EQ(swatch.fills.size(), 1u);
    EXPECT_EQ(swatch.fills[0].brush.style(), Qt::Dense4Pattern);

    const CPaintRecord box = PaintCell(*sheet, sheet->FindValueCell(kLine));
    ASSERT_EQ(box.pictures.size(), 1u) << "the snapshot of the shared box";
    EXPECT_EQ(box.pictures[0].target, QRectF(sheet->visualItemRect(sheet->FindValueCell(kLine)).adjusted(0, 0, 0, -1)));
    const QComboBox* shared = CPropertyLineStyleEditor::CurrentSharedBox();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->count(), 0) << "left empty";
    EXPECT_EQ(shared->size(), QSize(1, 1)) << "and small";
    EXPECT_NE(CPropertyBrushStyleEditor::CurrentSharedBox(), shared) << "each class keeps its own box";
}

TEST_F(StyleEditors, ColourSwatchAndWheel)
{
    object.AddProperty(kColour, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* cell = sheet->FindValueCell(kColour);
    const int f = sheet->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, sheet.get());
    cell->Update();
    EXPECT_EQ(cell->SizeHint(OptionFor(*sheet, cell)), QSize(4 * f + 56, 4 * f + 16));

    const QRect rect = sheet->visualItemRect(cell);
    const QRect swatch = CPropertyColorRendering::SwatchRect(
        QRect(rect.topLeft(), QSize(cell->GetCachedSize().width(), cell->GetCachedSize().height() - 1)), 2 * f);
    const QRect wheel(swatch.right() + 1 + 2 * f, rect.top() + 2 * f, 16, 16);
    const auto saturation = [&](const QImage& image) {
        int most = 0;
        for (int y = wheel.top(); y <= wheel.bottom(); ++y)
            for (int x = wheel.left(); x <= wheel.right(); ++x)
                most = std::max(most, image.pixelColor(x, y).hsvSaturation());
        return most;
    };

    const QImage enabled = RenderCell(*sheet, cell);
    EXPECT_EQ(enabled.pixelColor(swatch.center()), QColor(0, 255, 0)) << "0x00FF00 is green";
    EXPECT_GT(saturation(enabled), 150) << "the colour wheel in colour";
    object.NotifyPropertyState(kColour, false);
    const QImage disabled = RenderCell(*sheet, cell);
    EXPECT_EQ(disabled.pixelColor(swatch.center()), QColor(0, 255, 0));
    EXPECT_LT(saturation(disabled), 60) << "the wheel greyed";
}

TEST(FilePathRendering, AbbreviatedForms)
{
    const struct
    {
        const char* path;
        int type;
        int mode;
        const char* shown;
    } cases[] = {
        {"C:/Data/Run1/sample.fcs", 1, 1, "... \\Run1\\sample.fcs"},
        {"C:/Data/Run1", 0, 1, "... \\Run1"},
        {"C:/Data/Run1/", 0, 1, "... \\Run1"},
        {"/data/run2/tube.fcs", 2, 1, "... \\run2\\tube.fcs"},
        {"C:/Data/Run1/sample.fcs", 1, 0, "C:/Data/Run1/sample.fcs"},
        {"C:/Data/Run1/sample.fcs", 1, 2, "sample.fcs"},
        {"C:/Data/Run1", 0, 2, "Run1"},
        {"", 1, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPropertyFilePathRendering::AbbreviatePath(QString::fromLatin1(c.path), c.type, c.mode),
                  QString::fromLatin1(c.shown))
            << c.path << " type " << c.type << " mode " << c.mode;
}

class FilePathCell : public SheetFixture
{
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"a.fcs", "b.fcs"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        item = object.AddProperty(kPath, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        item->options.SetArg(CPropertyManager::FilePathTypeOptionName(), 1);
    }
    bool DragOver(const QStringList& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        drags.emplace_back(data);
        return DragAgain();
    }
    bool DragAgain()
    {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, drags.back().get(), Qt::LeftButton, Qt::NoModifier);
        return cell->DragEnter(&event);
    }
    bool Drop(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        return cell->Drop(&event);
    }
    QList<CTimedMessage*> Messages()
    {
        QList<CTimedMessage*> messages;
        for (QWidget* window : prompts->Windows())
            if (auto* message = qobject_cast<CTimedMessage*>(window))
                messages << message;
        return messages;
    }

    QTemporaryDir folder;
    CEditPropertyItem* item = nullptr;
    CSmartTableItem* cell = nullptr;
    std::vector<std::unique_ptr<QMimeData>> drags;
};

TEST_F(FilePathCell, PromptWhileUnsetThenThePathWithTheWholePathAsToolTip)
{
    item->options.SetArg(CPropertyManager::FilePathPromptOptionName(), QStringLiteral("Choose a data file"));
    auto sheet = MakeSheet();
    cell = sheet->FindValueCell(kPath);
    EXPECT_EQ(PaintCell(*sheet, cell).TextList(), QStringList{QStringLiteral("Choose a data file")});
    object.SetStringProperty(kPath, QStringLiteral("C:/Data/Run1/sample.fcs"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(PaintCell(*sheet, cell).TextList(), QStringList{QStringLiteral("... \\Run1\\sample.fcs")});
    EXPECT_EQ(cell->toolTip(), QStringLiteral("C:/Data/Run1/sample.fcs"));
}

TEST_F(FilePathCell, SeveralFilesAreRefusedWithOneMessagePerDrag)
{
    auto sheet = MakeSheet();
    cell = sheet->FindValueCell(kPath);
    const QStringList two = {folder.filePath(QStringLiteral("a.fcs")), folder.filePath(QStringLiteral("b.fcs"))};
    EXPECT_FALSE(DragOver(two));
    EXPECT_FALSE(DragAgain());
    EXPECT_FALSE(DragAgain());
    QList<CTimedMessage*> messages = Messages();
    ASSERT_EQ(messages.size(), 1) << "one message for the whole drag over the cell";
    EXPECT_EQ(messages[0]->Text(), QStringLiteral("You can't drop 2 files here.  Please select only one file."));
    EXPECT_EQ(messages[0]->SecondsLeft(), 3);
    EXPECT_FALSE(object.HasProperty(kPath));

    EXPECT_FALSE(DragOver(two)) << "a new drag is told again";
    EXPECT_EQ(Messages().size(), 2);
    qDeleteAll(Messages());
}

TEST_F(FilePathCell, OneFileOfTheRightKindIsTaken)
{
    auto sheet = MakeSheet();
    cell = sheet->FindValueCell(kPath);
    const QString file = folder.filePath(QStringLiteral("a.fcs"));
    EXPECT_FALSE(DragOver({folder.path()})) << "a folder for a file property";
    EXPECT_FALSE(DragOver({folder.filePath(QStringLiteral("missing.fcs"))}));
    EXPECT_TRUE(DragOver({file}));
    EXPECT_TRUE(Messages().isEmpty()) << "refused silently";
    EXPECT_TRUE(Drop(file));
    EXPECT_EQ(object.GetStringProperty(kPath), file);
    EXPECT_FALSE(Drop(folder.path()));
    EXPECT_EQ(object.GetStringProperty(kPath), file);

    item->options.SetArg(CPropertyManager::FilePathTypeOptionName(), 0);
    EXPECT_TRUE(DragOver({folder.path()})) << "a folder for a folder property";
    EXPECT_FALSE(DragOver({file}));
    cell->SetEditable(false);
    EXPECT_FALSE(DragOver({folder.path()})) << "a locked cell takes nothing";
}

TEST_F(FilePathCell, OpenFileLocationOnlyForAnExistingPath)
{
    auto sheet = MakeSheet();
    cell = sheet->FindValueCell(kPath);
    const QPoint at = sheet->visualItemRect(cell).center();
    object.SetStringProperty(kPath, folder.filePath(QStringLiteral("missing.fcs")), CPropertyManager::kSilent);
    sheet->ContextMenuAt(at);
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << "no menu for a path that does not exist";

    object.SetStringProperty(kPath, folder.filePath(QStringLiteral("a.fcs")), CPropertyManager::kSilent);
    prompts->Expect(Answer::Choice(QStringLiteral("Open file location")));
    sheet->ContextMenuAt(at);
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts()[0].kind, CScriptedPromptService::Kind::Menu);
    EXPECT_EQ(prompts->Prompts()[0].items, QStringList{QStringLiteral("Open file location")});
    EXPECT_EQ(prompts->Prompts()[1].kind, CScriptedPromptService::Kind::Url);
    EXPECT_EQ(prompts->Prompts()[1].url, QUrl::fromLocalFile(QDir(folder.path()).absolutePath()))
        << "the folder that holds the file";
}

TEST_F(StyleEditors, FontAndAddressCells)
{
    object.AddProperty(kFont, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    object.AddProperty(kAddress, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    auto sheet = MakeSheet();
    CSmartTableItem* font = sheet->FindValueCell(kFont);
    CSmartTableItem* address = sheet->FindValueCell(kAddress);
    const QPalette palette = sheet->palette();

    CPaintRecord record = PaintCell(*sheet, font);
    EXPECT_EQ(record.TextList(), QStringList{QStringLiteral("Sample...")});
    record = PaintCell(*sheet, address);
    ASSERT_EQ(record.texts.size(), 1u);
    EXPECT_EQ(record.texts[0].text, QStringLiteral("https://example.org"));
    EXPECT_EQ(record.texts[0].color, palette.color(QPalette::Active, QPalette::Link));

    object.NotifyPropertyState(kFont, false);
    object.NotifyPropertyState(kAddress, false);
    record = PaintCell(*sheet, font);
    ASSERT_EQ(record.texts.size(), 1u);
    EXPECT_EQ(record.texts[0].text, QStringLiteral("Sample"));
    EXPECT_EQ(record.texts[0].color, palette.color(QPalette::Disabled, QPalette::WindowText));
    record = PaintCell(*sheet, address);
    ASSERT_EQ(record.texts.size(), 1u);
    EXPECT_EQ(record.texts[0].color, palette.color(QPalette::Disabled, QPalette::Link));

    QFont big = sheet->font();
    big.setPointSize(30);
    object.SetFontProperty(kFont, big, CPropertyManager::kSilent);
    font->Update();
    EXPECT_EQ(font->SizeHint(OptionFor(*sheet, font)), QFontMetrics(big).boundingRect(QStringLiteral("Sample...")).size());
}

}  // namespace
}  // namespace sheettest
