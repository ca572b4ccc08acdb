// The canvas read and written: adapting to the screen's resolution and to the page mode, the copy
// resolution, the page repair, the visible rectangle and the conversions of old versions.

#include "Graphics/CanvasTransferFixture.h"

#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CArchive.h"

#include <gtest/gtest.h>

using transfertest::CTransferFixture;

namespace {

int PageOf(const CTransferFixture& f, const char* name)
{
    CDragWidget* object = f.Find(QString::fromLatin1(name));
    return object ? object->GetIntProperty(CDragWidget::kPageNumberKey) : -99;
}

}  // namespace

TEST(CanvasSerialize, AFileFromAnotherResolutionIsPlacedFromItsInches)
{
    QByteArray bytes;
    {
        CTransferFixture source(false);
        source.canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 144, CPropertyManager::kSilent);
        source.canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 144, CPropertyManager::kSilent);
        CDragWidget* box = source.AddBox(QStringLiteral("Box"), 0, 144, 288);
        box->RecomputeGeometry(false);
        ASSERT_DOUBLE_EQ(box->GetDoubleProperty(CDragWidget::kXPositionInInchesKey), 1.0);
        ASSERT_DOUBLE_EQ(box->GetDoubleProperty(CDragWidget::kYPositionInInchesKey), 2.0);
        bytes = archivetest::SaveBytes(source.canvas);
    }
    CTransferFixture f(false);
    ASSERT_EQ(archivetest::LoadBytes(f.canvas, bytes), 0);
    const int dpiX = f.canvas->logicalDpiX();
    const int dpiY = f.canvas->logicalDpiY();
    ASSERT_NE(dpiX, 144) << "the test needs a screen of another resolution";
    EXPECT_EQ(f.canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey), dpiX);
    EXPECT_EQ(f.canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey), dpiY);
    CDragWidget* box = f.Find(QStringLiteral("Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->GetDisplayedRect().left(), 1.0 * dpiX, 1e-6);
    EXPECT_NEAR(box->GetDisplayedRect().top(), 2.0 * dpiY, 1e-6);
    EXPECT_NEAR(box->GetDisplayedRect().width(), 100.0 / 144 * dpiX, 1e-6);
}

TEST(CanvasSerialize, TheSameScreenKeepsThePointsAsStored)
{
    QByteArray bytes;
    QRectF stored;
    {
        CTransferFixture source(false);
        CDragWidget* box = source.AddBox(QStringLiteral("Box"), 0, 101.3, 57.7);
        stored = box->GetDisplayedRect();
        bytes = archivetest::SaveBytes(source.canvas);
    }
    CTransferFixture f(false);
    ASSERT_EQ(archivetest::LoadBytes(f.canvas, bytes), 0);
    EXPECT_EQ(f.Find(QStringLiteral("Box"))->GetDisplayedRect(), stored);
}

TEST(CanvasSerialize, PageNumbersConvertBetweenPageModes)
{
    struct Case
    {
        const char* what;
        bool savedMultiPage;
        bool readMultiPage;
        int pages[3];     // of objects A, B, C when saved
        int expected[3];  // when read
    };
    const Case cases[] = {
        {"single into multi", false, true, {0, 0, -1}, {1, 1, -1}},
        {"multi into single", true, false, {1, 2, 0}, {0, 0, 0}},
        {"multi into multi", true, true, {1, 2, 0}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes;
        {
            CTransferFixture source(c.savedMultiPage, 2);
            const char* names[] = {"A", "B", "C"};
            for (int i = 0; i < 3; ++i)
                source.AddBox(QString::fromLatin1(names[i]), c.pages[i], 50 + 120 * i, 50);
            bytes = archivetest::SaveBytes(source.canvas);
        }
        CTransferFixture f(c.readMultiPage);
        ASSERT_EQ(archivetest::LoadBytes(f.canvas, bytes), 0);
        EXPECT_EQ(PageOf(f, "A"), c.expected[0]);
        EXPECT_EQ(PageOf(f, "B"), c.expected[1]);
        EXPECT_EQ(PageOf(f, "C"), c.expected[2]);
        EXPECT_FALSE(f.canvas->ArePagesNeedingReset()) << "cleared after the read";
        if (!c.readMultiPage) {
            EXPECT_EQ(f.canvas->GetPageCount(), 1) << "a single-page canvas keeps one page";
        }
    }
}

TEST(CanvasSerialize, CopyResolutionsOutsideTheStandardOnesBecomeTheScreens)
{
    const int screen = CTransferFixture(false).canvas->logicalDpiX();
    for (const int stored : {200, 300, screen}) {
        SCOPED_TRACE(stored);
        QByteArray bytes;
        {
            CTransferFixture source(false);
            source.canvas->SetIntProperty(CCanvasWidget::kCanvasCopyDPIKey, stored, CPropertyManager::kSilent);
            bytes = archivetest::SaveBytes(source.canvas);
        }
        CTransferFixture f(false);
        ASSERT_EQ(archivetest::LoadBytes(f.canvas, bytes), 0);
        EXPECT_EQ(f.canvas->GetIntProperty(CCanvasWidget::kCanvasCopyDPIKey), stored == 200 ? screen : stored);
    }
}

TEST(CanvasSerialize, TheMasterPageComesFirstAndTheVisibleRectangleIsStored)
{
    QByteArray bytes;
    {
        CTransferFixture source(true, 2);
        CAllCanvasPages* pages = source.canvas->GetAllCanvasPages();
        pages->MoveChildToIndex(pages->GetChild(QStringLiteral("Master Page")), 1);
        ASSERT_EQ(pages->GetChildAt(0)->GetName(), QStringLiteral("Page1"));
        // A canvas never resized since it was read has no visible rectangle yet.
        source.canvas->SetRectProperty(CCanvasWidget::kOldVisibleRectKey, QRect(), CPropertyManager::kSilent);
        bytes = archivetest::SaveBytes(source.canvas);
        EXPECT_EQ(source.canvas->GetRectProperty(CCanvasWidget::kOldVisibleRectKey),
                  QRect(QPoint(0, 0), QPoint(source.canvas->width() - 1, source.canvas->height() - 1)));
    }
    CTransferFixture f(true);
    ASSERT_EQ(archivetest::LoadBytes(f.canvas, bytes), 0);
    CAllCanvasPages* pages = f.canvas->GetAllCanvasPages();
    ASSERT_EQ(pages->GetChildCount(), 3);
    EXPECT_EQ(pages->GetChildAt(0)->GetName(), QStringLiteral("Master Page"));
    EXPECT_EQ(pages->GetChildAt(0)->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    for (int i : {1, 2})
        EXPECT_NE(pages->GetChildAt(i)->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_TRUE(f.canvas->IsSizeKnown());
}

TEST(CanvasSerialize, OldVersionsDecideWhetherPagesConvert)
{
    struct Case
    {
        qint16 version;
        bool multiPage;
        bool savedMultiPage;  // as the file says
        bool reset;
    };
    const Case cases[] = {
        {0, true, true, true},   {0, false, false, false}, {1, true, false, false},
        {1, false, false, true}, {2, true, true, false},   {2, true, false, true},
        {3, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " multi " << c.multiPage << " saved "
                                        << c.savedMultiPage);
        CTransferFixture f(c.multiPage);
        QByteArray bytes;
        CArchive archive(&bytes, CArchive::kLoading);
        archive.SetObjectVersion(c.version);
        f.canvas->UpdateProperties(archive);
        f.canvas->SetBoolProperty(CCanvasWidget::kSavedMultiPageKey, c.savedMultiPage, CPropertyManager::kSilent);
        f.canvas->SerializeExtraData(archive);
        EXPECT_EQ(f.canvas->ArePagesNeedingReset(), c.reset);
    }

    // Files up to version 2 kept the page-number switch in the page background.
    for (const quint16 version : {quint16(2), quint16(3)}) {
        CTransferFixture f(false);
        f.canvas->SetBoolProperty(CCanvasWidget::kShowPageNumberKey, false, CPropertyManager::kSilent);
        f.background->SetBoolProperty(CCanvasWidget::kShowPageNumberKey, true, CPropertyManager::kSilent);
        f.canvas->ConvertFromVersion(version);
        EXPECT_EQ(f.canvas->GetBoolProperty(CCanvasWidget::kShowPageNumberKey), version == 2) << version;
    }
}
