// Damaged and crafted page files: a refused page says what is wrong and where, and a picture that
// cannot be read is reported to the user while the rest of the page is imported.

#include "Graphics/CanvasTransferFixture.h"

#include "Graphics/Canvas/PictureLimits.h"
#include "Graphics/DragObjects/CDragBitmap.h"
#include "SmartSystem/CArchive.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImage>

#include <cmath>
#include <functional>
#include <limits>

using transfertest::CTransferFixture;
using Answer = CScriptedPromptService::Answer;
using Kind = CScriptedPromptService::Kind;

namespace {

const QString kHostileFolder = QStringLiteral(ZORVANE_FCS_CORPUS "/../hostile-inputs/");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The CRC of a PNG chunk (over its type and data).
quint32 PngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The page file with the size in the header of its one picture replaced (the chunk's CRC made
// to match, so that only the size is wrong); empty when the file holds no picture.
QByteArray WithPictureSize(QByteArray bytes, quint32 width, quint32 height)
{
    const qsizetype ihdr = bytes.indexOf("IHDR");
    if (ihdr < 0 || ihdr + 4 + 13 + 4 > bytes.size())
        return QByteArray();
    qToBigEndian(width, bytes.data() + ihdr + 4);
    qToBigEndian(height, bytes.data() + ihdr + 8);
    qToBigEndian(PngCrc(bytes.mid(ihdr, 4 + 13)), bytes.data() + ihdr + 4 + 13);
    return bytes;
}

// The offsets where the page file's objects begin (their class tags).
QList<qsizetype> ClassTagOffsets(const QByteArray& bytes)
{
    QByteArray tag(4, '\0');
    qToBigEndian(CArchive::kClassDefinitionTag, tag.data());
    QList<qsizetype> offsets;
    for (qsizetype at = bytes.indexOf(tag); at >= 0; at = bytes.indexOf(tag, at + 1))
        offsets.append(at);
    return offsets;
}

class PageFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        canvas = f.canvas;
        auto* picture = new CDragBitmap(QPixmap::fromImage(QImage(4, 4, QImage::Format_RGB32)));
        picture->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("Logo"), CPropertyManager::kSilent);
        picture->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Company logo"), CPropertyManager::kSilent);
        picture->SetIntProperty(CDragWidget::kPageNumberKey, 1, CPropertyManager::kSilent);
        picture->FitToPixmap();
        canvas->AddDragWidget(picture, false);
        f.AddBox(QStringLiteral("Frame"), 1, 200, 100);
        prompts->Expect(Answer::Files({Path("good.cpd")}));
        canvas->ExportPage();
        good = ReadAll(Path("good.cpd"));
        ASSERT_FALSE(good.isEmpty());
        prompts->ClearPrompts();
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    // Imports the file; the message boxes the import showed.
    QList<CScriptedPromptService::Prompt> Import(const QString& path)
    {
        prompts->ClearPrompts();
        prompts->Expect(Answer::Files({path}));
        canvas->ImportPage();
        QList<CScriptedPromptService::Prompt> boxes;
        for (const CScriptedPromptService::Prompt& prompt : prompts->Prompts())
            if (prompt.kind == Kind::Message)
                boxes.append(prompt);
        return boxes;
    }

    // The picture of the last page, null when there is none on it.
    CDragBitmap* ImportedPicture() const
    {
        const int page = canvas->GetPageCount() - 1;
        for (CDragWidget* object : canvas->GetDragWidgetsOfClass(QStringLiteral("CDragBitmap")))
            if (object->GetIntProperty(CDragWidget::kPageNumberKey) == page)
                return dynamic_cast<CDragBitmap*>(object);
        return nullptr;
    }

    CScriptedPromptGuard prompts;
    CTransferFixture f{true};
    CCanvasWidget* canvas = nullptr;
    QTemporaryDir folder;
    QByteArray good;
};

TEST_F(PageFiles, ARefusedPageSaysWhichCheckFailedAndWhere)
{
    const QList<qsizetype> tags = ClassTagOffsets(good);
    ASSERT_GE(tags.size(), 3) << "the page data, the page and its objects";
    struct Case
    {
        const char* what;
        std::function<void(QByteArray&)> damage;
        QStringList reason;  // what the box must say after "Bad file format."
    };
    const Case cases[] = {
        {"the stream version", [](QByteArray& b) { b[3] = 9; },
         {QStringLiteral("stream version 9; versions 1 to 8 are read")}},
        {"the first object's tag", [&](QByteArray& b) { b[tags[0] + 2] = char(0xFF); },
         {QStringLiteral("An object should begin at byte %1").arg(tags[0]), QStringLiteral("0xCDCDFF00"),
          QStringLiteral("It is the first object of the file.")}},
        {"a later object's tag", [&](QByteArray& b) { b[tags[2] + 3] = char(0x01); },
         {QStringLiteral("An object should begin at byte %1").arg(tags[2]), QStringLiteral("0xCDCD0001"),
          QStringLiteral("The last object read before it is \"")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        c.damage(bytes);
        ASSERT_TRUE(WriteAll(Path("damaged.cpd"), bytes));
        const int pages = canvas->GetPageCount();
        const QList<CScriptedPromptService::Prompt> boxes = Import(Path("damaged.cpd"));
        EXPECT_EQ(canvas->GetPageCount(), pages) << "nothing imported";
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.contains(CSerializeError::MessageForCode(CSerializeError::kBadFileFormat)))
            << boxes[0].text.toStdString();
        for (const QString& part : c.reason)
            EXPECT_TRUE(boxes[0].text.contains(part)) << boxes[0].text.toStdString();
    }
}

TEST_F(PageFiles, APictureTooLargeToReadIsReportedAndThePageKeepsItsObjects)
{
    struct Case
    {
        const char* what;
        quint32 width;
        quint32 height;
        QString told;  // empty: the picture reads and nothing is shown
    };
    const Case cases[] = {
        {"as saved", 4, 4, QString()},
        {"60000 x 60000", 60000, 60000, QStringLiteral("It claims 60000 x 60000 pixels")},
        {"one column past the limit", 8193, 8192, QStringLiteral("It claims 8193 x 8192 pixels")},
        {"a long strip", 1000000, 68, QStringLiteral("It claims 1000000 x 68 pixels")},
        // Wider than any PNG reader takes: the header itself is refused as damaged.
        {"2147483647 wide", 2147483647u, 1, QStringLiteral("Its bytes are damaged and do not decode.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = WithPictureSize(good, c.width, c.height);
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(WriteAll(Path("picture.cpd"), bytes));
        const int pages = canvas->GetPageCount();
        const QList<CScriptedPromptService::Prompt> boxes = Import(Path("picture.cpd"));
        ASSERT_EQ(canvas->GetPageCount(), pages + 1) << "the page is imported";
        CDragBitmap* picture = ImportedPicture();
        ASSERT_NE(picture, nullptr) << "the object keeps its place";
        if (c.told.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).Describe().toStdString();
            EXPECT_EQ(picture->GetPixmap().size(), QSize(4, 4));
            continue;
        }
        EXPECT_TRUE(picture->GetPixmap().isNull());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Picture Not Read"));
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("\"Company logo\""))) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(c.told)) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("keeps its place without its picture")));
    }
}

TEST_F(PageFiles, TheFoundDamagedPagesGiveTheirReasons)
{
    struct Case
    {
        const char* file;
        bool imports;
        QString title;
        QStringList told;
    };
    const Case cases[] = {
        {"page-flip-06-empty-reason.cpd", false, QStringLiteral("Serialization Open Error"),
         {QStringLiteral("An object should begin at byte 382"), QStringLiteral("0xCDCDFF00")}},
        {"page-picture-60000x60000.cpd", true, QStringLiteral("Picture Not Read"),
         {QStringLiteral("It claims 60000 x 60000 pixels")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = kHostileFolder + QLatin1String(c.file);
        if (!QFile::exists(path)) {
            GTEST_LOG_(INFO) << path.toStdString() << " is absent: not checked";
            continue;
        }
        const int pages = canvas->GetPageCount();
        const QList<CScriptedPromptService::Prompt> boxes = Import(path);
        EXPECT_EQ(canvas->GetPageCount(), pages + (c.imports ? 1 : 0));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, c.title);
        for (const QString& part : c.told)
            EXPECT_TRUE(boxes[0].text.contains(part)) << boxes[0].text.toStdString();
    }
}

TEST_F(PageFiles, AnObjectWhosePointsLieBeyondAnyCanvasKeepsNoneOfThem)
{
    const CDragWidget* frame = f.Find(QStringLiteral("Frame"));
    ASSERT_NE(frame, nullptr);
    const QByteArray stored = CDragWidget::EncodeObjectPoints(frame->GetObjectPoints());
    ASSERT_EQ(good.count(stored), 1) << "the frame's points stand once in the file";
    struct Case
    {
        const char* what;
        QPointF point;  // put in place of the frame's second point
    };
    const Case cases[] = {
        {"far beyond", {6.60703e+179, 100}},
        {"not a number", {200, std::nan("")}},
        {"infinite", {-std::numeric_limits<double>::infinity(), 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QPointF> points = frame->GetObjectPoints();
        points[1] = c.point;
        QByteArray bytes = good;
        bytes.replace(stored, CDragWidget::EncodeObjectPoints(points));
        ASSERT_TRUE(WriteAll(Path("far.cpd"), bytes));
        const int pages = canvas->GetPageCount();
        EXPECT_TRUE(Import(Path("far.cpd")).isEmpty());
        ASSERT_EQ(canvas->GetPageCount(), pages + 1) << "the page is imported";
        const CDragWidget* imported = nullptr;
        for (CDragWidget* object : canvas->GetDragWidgetsOfClass(QStringLiteral("CDragRectangle")))
            if (object->GetIntProperty(CDragWidget::kPageNumberKey) == pages)
                imported = object;
        ASSERT_NE(imported, nullptr);
        EXPECT_TRUE(imported->GetObjectPoints().isEmpty());
        EXPECT_LT(imported->geometry().width(), 1000);
    }
    // The page file the fuzzer found (a picture of such points) is read without a fault.
    const QString found = QStringLiteral(ZORVANE_TEST_DATA "/pages/object-point-6e179.cpd");
    ASSERT_TRUE(QFile::exists(found));
    const int pages = canvas->GetPageCount();
    Import(found);
    EXPECT_LE(canvas->GetPageCount(), pages + 1);
}

TEST_F(PageFiles, AnObjectLargerThanAnyPictureIsNeitherShapedNorCached)
{
    // The side of a square object whose mask would hold more pixels than any picture of a canvas.
    const int beyond = int(std::ceil(std::sqrt(double(zv::canvas::kMaxPicturePixels)))) + 8;
    struct Case
    {
        const char* what;
        int side;
        bool shaped;
    };
    const Case cases[] = {{"an object of the page", 120, true}, {"beyond any picture", beyond, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* box = new CDragRectangle(QString::fromLatin1(c.what), QString());
        box->SetIntProperty(CDragWidget::kPageNumberKey, 1, CPropertyManager::kSilent);
        const QRectF rect(10, 10, c.side, c.side);
        box->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
        canvas->AddDragWidget(box, false);
        ASSERT_TRUE(box->isVisible());
        ASSERT_GE(box->width(), c.side);
        box->UpdateMask();
        EXPECT_EQ(!box->mask().isEmpty(), c.shaped);
        // Drawn on screen without a picture of its whole size.
        box->repaint();
    }
    // The page file the fuzzer found (an object of such a size) is imported and drawn without a
    // mask or a picture of gigabytes.
    const QString found = QStringLiteral(ZORVANE_TEST_DATA "/pages/object-size-6a734.cpd");
    ASSERT_TRUE(QFile::exists(found));
    const int pages = canvas->GetPageCount();
    Import(found);
    EXPECT_LE(canvas->GetPageCount(), pages + 1);
    canvas->repaint();
    QCoreApplication::processEvents();
}

}  // namespace
