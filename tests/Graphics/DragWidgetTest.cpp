// The drag object model: construction, keys and descriptors, links and states, copies and
// archives.

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CIntValidator.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <QtCore/QDataStream>
#include <QtGui/QImage>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Records the notifications it receives from the objects it is linked to.
class CNotifyRecorder : public CCommonInterface
{
public:
    struct Received
    {
        qint64 id;
        qint32 code;
        QVariant overrideState;
    };
    bool OnNotify(CCommonInterface* /*sender*/, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        const QVariant* state = packet ? packet->GetArg(QStringLiteral("OverrideState")) : nullptr;
        received.push_back({id, code, state ? *state : QVariant()});
        return true;
    }
    std::vector<Received> received;
};

void ExpectPointsNear(const QList<QPointF>& actual, const QList<QPointF>& expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), tolerance) << "point " << i;
    }
}

}  // namespace

TEST(DragWidget, ConstructionDefaults)
{
    CDragWidget object;
    EXPECT_EQ(object.GetName(), QStringLiteral("DragObject"));
    EXPECT_EQ(object.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("DragObject"));
    EXPECT_EQ(object.GetObjectPoints(), (QList<QPointF>{{0, 0}, {9, 0}, {9, 9}, {0, 9}}));
    EXPECT_EQ(object.GetIntProperty(CDragWidget::kControlSizeKey), 16);
    EXPECT_EQ(object.GetDoubleProperty(CDragWidget::kRotationAngleKey), 0.0);
    EXPECT_EQ(object.GetDoubleProperty(CDragObject::kZoomFactorKey), 1.0);
    EXPECT_EQ(object.GetIntProperty(CDragWidget::kOutputResolutionKey), -1);
    EXPECT_EQ(object.GetStringProperty(CDragWidget::kImageFormatKey), QStringLiteral("jpg"));
    EXPECT_EQ(object.GetStringProperty(CDragWidget::kImageFilePathKey), CFileUtils::GetUserDocumentsFolder(false));
    EXPECT_FALSE(object.isVisible());
    EXPECT_FALSE(object.isVisibleTo(nullptr) && object.parentWidget());
    EXPECT_EQ(object.parentWidget(), nullptr);
    EXPECT_TRUE(object.hasMouseTracking());
    EXPECT_EQ(object.statusTip(),
              QStringLiteral("Use controls to resize and rotate.  <Shift>click to multiple select.  <Alt>bypass grids."));
    EXPECT_TRUE(object.IsContextMenuEnabled());
    EXPECT_FALSE(object.GetOverrideState());
    EXPECT_EQ(object.GetMinimumVisiblePercentage(), 25.0);
    EXPECT_EQ(object.GetCanvasWidget(), nullptr);
    EXPECT_EQ(object.GetClassName(), QStringLiteral("CDragWidget"));
    EXPECT_EQ(object.GetSourceFileName(), QStringLiteral("DragWidget"));
    EXPECT_EQ(object.GetClassVersion(), 0);
    EXPECT_TRUE(CIdentificationSystem::IsKindOf(&object, CDragObject::s_classId));

    // Ten handles in type order; the rotation centre hidden; the grip 4 pixels larger.
    const auto& handles = object.GetControlHandles();
    for (int type = 0; type < CControlHandle::kDragHandleCount; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(handles[std::size_t(type)].type, type);
        EXPECT_EQ(handles[std::size_t(type)].visible, type != CControlHandle::kRotationCentre);
        EXPECT_EQ(handles[std::size_t(type)].color, QColor(Qt::black));
        EXPECT_FALSE(handles[std::size_t(type)].cursorPicture.isNull());
        EXPECT_FALSE(handles[std::size_t(type)].handlePicture.isNull());
        EXPECT_EQ(object.GetControlHandle(type), &handles[std::size_t(type)]);
    }
    EXPECT_EQ(object.GetControlHandle(10), nullptr);
    EXPECT_EQ(handles[CControlHandle::kRotationGrip].handlePicture.size(), QSize(16, 16));
    EXPECT_EQ(handles[CControlHandle::kRotationCentre].handlePicture.size(), QSize(32, 32));
    EXPECT_EQ(handles[CControlHandle::kTopLeft].handlePicture.size(), QSize(16, 16));

    CDragWidget named(QStringLiteral("Gate label"), QStringLiteral("a label"));
    EXPECT_EQ(named.GetName(), QStringLiteral("Gate label"));
    EXPECT_EQ(named.GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("a label"));
}

TEST(DragWidget, ControlHandleRecordAndPictures)
{
    CControlHandle handle;
    handle.visible = false;
    const QPixmap cursor(QStringLiteral(":/DragControls/SizeHorCursor32.png"));
    ASSERT_FALSE(cursor.isNull());
    InitControlHandle(handle, 12.5, 10, cursor);
    EXPECT_TRUE(handle.visible);
    EXPECT_EQ(handle.rect, QRectF(0, 0, 12.5, 12.5));
    EXPECT_EQ(handle.type, 10);
    EXPECT_EQ(handle.color, QColor(Qt::black));
    EXPECT_EQ(handle.cursorPicture.cacheKey(), cursor.cacheKey());
    EXPECT_EQ(handle.handlePicture.size(), QSize(16, 16));

    // Every picture is drawn with a transparent ground and something opaque on it.
    for (int type = 0; type < CControlHandle::kDragHandleCount; ++type) {
        const QImage picture(CControlHandle::CursorPicturePath(type));
        SCOPED_TRACE(CControlHandle::CursorPicturePath(type).toStdString());
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(qAlpha(picture.pixel(0, picture.height() - 1)), 0);
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                opaque += qAlpha(picture.pixel(x, y)) == 255 ? 1 : 0;
        }
        EXPECT_GT(opaque, picture.width() * picture.height() / 10);
    }
    EXPECT_TRUE(CControlHandle::CursorPicturePath(10).isEmpty());
}

TEST(DragWidget, PropertyListAndDescriptors)
{
    CDragWidget object;
    std::vector<qint32> keys;
    QStringList headings;
    for (const CEditPropertyItem* item : object.GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow) {
            headings.append(item->headerText.trimmed());
            keys.push_back(0);
        } else {
            EXPECT_EQ(item->lockState, CEditPropertyItem::Unlocked);
            keys.push_back(item->propertyId);
        }
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Save Image"), QStringLiteral("Position and Size")}));
    const std::vector<qint32> expected = {0,
                                          CDragWidget::kFlagForSavingImageKey,
                                          CDumbObject::kUserNameKey,
                                          CDragWidget::kSavedImageSubFolderKey,
                                          0,
                                          CDragWidget::kXPositionInInchesKey,
                                          CDragWidget::kYPositionInInchesKey,
                                          CDragWidget::kXSizeInInchesKey,
                                          CDragWidget::kYSizeInInchesKey};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(object.GetPropertyCaption(CDumbObject::kUserNameKey), QStringLiteral("File Name"));

    CPropertyRegisterItem* angle = CPropertyManager::FindPropertyDescriptor(CDragWidget::kRotationAngleKey);
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->alias, QStringLiteral("Rotation Angle"));
    EXPECT_EQ(angle->prompt, QStringLiteral("Rotation angle (degrees)"));
    EXPECT_TRUE(angle->notifyChanges);
    auto* angleRange = dynamic_cast<QDoubleValidator*>(angle->GetValidator());
    ASSERT_NE(angleRange, nullptr);
    EXPECT_EQ(angleRange->bottom(), -360.0);
    EXPECT_EQ(angleRange->top(), 360.0);
    EXPECT_EQ(angleRange->decimals(), 2);
    ASSERT_NE(angle->GetTextConversion(), nullptr);
    EXPECT_EQ(angle->GetTextConversion()->EffectiveDecimals(), 2);

    CPropertyRegisterItem* transparency = CPropertyManager::FindPropertyDescriptor(CDragWidget::kPcntTransparencyKey);
    ASSERT_NE(transparency, nullptr);
    EXPECT_EQ(transparency->alias, QStringLiteral("Transparency"));
    EXPECT_EQ(transparency->prompt, QStringLiteral("Amount of transparency (percent)"));
    auto* transparencyRange = dynamic_cast<QIntValidator*>(transparency->GetValidator());
    ASSERT_NE(transparencyRange, nullptr);
    EXPECT_EQ(transparencyRange->bottom(), 0);
    EXPECT_EQ(transparencyRange->top(), 100);

    for (const qint32 key : {CDragWidget::kSelectedKey, CDragWidget::kPageNumberKey, CDragWidget::kFreezeDragWidgetKey,
                             CDragWidget::kFlagForSavingImageKey, CDragWidget::kXPositionInInchesKey,
                             CDragWidget::kYSizeInInchesKey})
        EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(key)->notifyChanges) << key;
    EXPECT_FALSE(CPropertyManager::FindPropertyDescriptor(CDragWidget::kEnableMovingKey)->notifyChanges);
    EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(CDragWidget::kControlSizeKey)->keepOnCancel);

    const auto range = [](qint32 key) {
        return dynamic_cast<QDoubleValidator*>(CPropertyManager::FindPropertyDescriptor(key)->GetValidator());
    };
    ASSERT_NE(range(CDragWidget::kXSizeInInchesKey), nullptr);
    EXPECT_EQ(range(CDragWidget::kXSizeInInchesKey)->bottom(), 0.0);
    EXPECT_EQ(range(CDragWidget::kXPositionInInchesKey)->bottom(), -std::numeric_limits<double>::max());
    EXPECT_EQ(range(CDragWidget::kOutputWidthKey)->bottom(), -1.0);
    EXPECT_EQ(range(CDragWidget::kOutputWidthKey)->decimals(), 1);

    // The descriptors are completed once per run: a later object finds the same validator.
    const QValidator* before = angle->GetValidator();
    CDragWidget later;
    EXPECT_EQ(angle->GetValidator(), before);
}

TEST(DragWidget, OutputResolutionChoices)
{
    CDragWidget object;
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CDragWidget::kOutputResolutionKey);
    ASSERT_NE(descriptor, nullptr);
    auto* editor = dynamic_cast<CPropertyStringComboBoxEditor*>(descriptor->GetEditor());
    ASSERT_NE(editor, nullptr);
    const QStringList texts = editor->GetItems(&object);
    const QList<qint32> values = editor->GetItemValues();
    struct Choice
    {
        const char* text;
        qint32 value;
    };
    for (const Choice& c : {Choice{"Screen Resolution", -1}, Choice{"150 DPI", 150}, Choice{"300 DPI", 300},
                            Choice{"600 DPI", 600}, Choice{"1200 DPI", 1200}}) {
        const qsizetype index = texts.indexOf(QString::fromLatin1(c.text));
        ASSERT_GE(index, 0) << c.text;
        EXPECT_EQ(values.value(index), c.value) << c.text;
        EXPECT_EQ(editor->TextOfValue(c.value), QString::fromLatin1(c.text));
    }
    auto* validator = dynamic_cast<QIntValidator*>(descriptor->GetValidator());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->bottom(), -1);
    EXPECT_EQ(validator->top(), 1200);
}

TEST(DragWidget, MarkedOutsideTheDragCollection)
{
    CSmartObject plain(QStringLiteral("Templates"), QString());
    auto* prototype = new CDragWidget(QStringLiteral("Prototype"), QString());
    plain.AddChild(prototype);
    prototype->CreateAllCommunications();
    EXPECT_TRUE(prototype->IsMarkerFlagSet());

    CAllCanvasDragWidgets collection(QStringLiteral("AllCanvasDragWidgets"), QString());
    auto* member = new CDragWidget(QStringLiteral("Member"), QString());
    collection.AddChild(member);
    member->CreateAllCommunications();
    EXPECT_FALSE(member->IsMarkerFlagSet());
}

TEST(DragWidget, TheOverrideEndingGivesThePartnerItsShapeAgain)
{
    struct CMaskCounter : CDragWidget
    {
        using CDragWidget::CDragWidget;
        void UpdateMask() override
        {
            ++masks;
            CDragWidget::UpdateMask();
        }
        int masks = 0;
    };
    CDragWidget region(QStringLiteral("Region"), QString());
    CMaskCounter label(QStringLiteral("Label"), QString());
    ASSERT_TRUE(region.LinkTo(&label));
    region.SetOverrideState(true);
    const int before = label.masks;
    region.SetOverrideState(false);
    EXPECT_FALSE(label.GetOverrideState());
    EXPECT_GT(label.masks, before);
}

TEST(DragWidget, LinksFollowPageAndOverrideState)
{
    CDragWidget region(QStringLiteral("Region"), QString());
    CDragWidget label(QStringLiteral("Label"), QString());
    EXPECT_EQ(region.GetLinkedDragWidget(), nullptr);
    EXPECT_TRUE(region.LinkTo(&label));
    EXPECT_FALSE(region.LinkTo(&label));
    EXPECT_FALSE(label.LinkTo(&region));
    EXPECT_EQ(region.GetLinkedDragWidget(), &label);
    EXPECT_EQ(label.GetLinkedDragWidget(), &region);

    // The partner takes over the page.
    region.SetIntProperty(CDragWidget::kPageNumberKey, 3, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(label.GetIntProperty(CDragWidget::kPageNumberKey), 3);
    label.SetIntProperty(CDragWidget::kPageNumberKey, 2, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(region.GetIntProperty(CDragWidget::kPageNumberKey), 2);

    CNotifyRecorder watcher;
    watcher.CIRegisterNotify(&region, CDragWidget::OVERRIDE_STATE_CHANGED);
    region.SetOverrideState(true);
    EXPECT_TRUE(region.GetOverrideState());
    EXPECT_TRUE(label.GetOverrideState());
    ASSERT_EQ(watcher.received.size(), 1u);
    EXPECT_EQ(watcher.received[0].id, CDragWidget::OVERRIDE_STATE_CHANGED);
    EXPECT_EQ(watcher.received[0].code, CCommonInterface::kNotifyPlain);
    EXPECT_EQ(watcher.received[0].overrideState, QVariant(true));
    region.SetOverrideState(true);  // the current value: nothing
    EXPECT_EQ(watcher.received.size(), 1u);
    label.SetOverrideState(false);  // reaches the partner, which announces it
    EXPECT_FALSE(region.GetOverrideState());
    ASSERT_EQ(watcher.received.size(), 2u);
    EXPECT_EQ(watcher.received[1].overrideState, QVariant(false));

    // Deleting one marks the other so that it paints nothing more.
    {
        auto partner = std::make_unique<CDragWidget>(QStringLiteral("Partner"), QString());
        CDragWidget survivor(QStringLiteral("Survivor"), QString());
        ASSERT_TRUE(partner->LinkTo(&survivor));
        EXPECT_FALSE(survivor.IsBeingRemoved());
        partner.reset();
        EXPECT_TRUE(survivor.IsBeingRemoved());
        EXPECT_EQ(survivor.GetLinkedDragWidget(), nullptr);
    }
}

TEST(DragWidget, LockAndUnlockRestoreTheMenuFlagAndFreezeFollowsTheKey)
{
    CDragWidget object;
    for (const bool before : {true, false}) {
        // The flag is taken down by the lock; a widget whose menu was off keeps it off.
        if (!before) {
            object.OnNotify(nullptr, SYSTEM_LOCKED, CCommonInterface::kNotifyBroadcast, nullptr);
        }
        object.OnNotify(nullptr, SYSTEM_LOCKED, CCommonInterface::kNotifyBroadcast, nullptr);
        EXPECT_TRUE(object.IsLocked());
        EXPECT_FALSE(object.IsContextMenuEnabled());
        object.OnNotify(nullptr, SYSTEM_UNLOCKED, CCommonInterface::kNotifyBroadcast, nullptr);
        EXPECT_FALSE(object.IsLocked());
        EXPECT_EQ(object.IsContextMenuEnabled(), before);
        object.OnNotify(nullptr, SYSTEM_UNLOCKED, CCommonInterface::kNotifyBroadcast, nullptr);
    }

    object.SetBoolProperty(CDragWidget::kFreezeDragWidgetKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_TRUE(object.IsFrozen());
    object.SetBoolProperty(CDragWidget::kFreezeDragWidgetKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_FALSE(object.IsFrozen());
}

TEST(DragWidget, ControlSizeIsKeptWhenEditsAreCancelled)
{
    CDragWidget object;
    object.SetIntProperty(CDragWidget::kControlSizeKey, 16, CPropertyManager::kSilent);
    object.SetIntProperty(CDragWidget::kPageNumberKey, 1, CPropertyManager::kSilent);
    CDragWidget saved;
    saved.CopyPropertiesFrom(&object);
    object.SetIntProperty(CDragWidget::kControlSizeKey, 24, CPropertyManager::kSilent);
    object.SetIntProperty(CDragWidget::kPageNumberKey, 4, CPropertyManager::kSilent);
    object.RestorePropertiesFrom(&saved);
    EXPECT_EQ(object.GetIntProperty(CDragWidget::kControlSizeKey), 24);
    EXPECT_EQ(object.GetIntProperty(CDragWidget::kPageNumberKey), 1);
}

TEST(DragWidget, CopiesKeepTheirOwnUniqueName)
{
    CDragWidget source(QStringLiteral("Box"), QString());
    source.SetDoubleProperty(CDragWidget::kRotationAngleKey, 30, CPropertyManager::kSilent);
    source.SetObjectPoints({{0, 0}, {40, 0}, {40, 20}, {0, 20}});

    CSmartObject parent(QStringLiteral("Page objects"), QString());
    parent.AddChild(new CDragWidget(QStringLiteral("Box"), QString()));
    std::unique_ptr<CDumbObject> copy(source.Clone(CDumbObject::kAttached));
    auto* widget = dynamic_cast<CDragWidget*>(copy.get());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetObjectPoints(), source.GetObjectPoints());
    ExpectPointsNear(widget->GetDisplayedOutline(), source.GetDisplayedOutline(), 1e-12);
    EXPECT_EQ(widget->GetFrameRect(), source.GetFrameRect());

    // The copy gets a new unique name in its new parent; its UserName follows it, since the
    // source showed its own name.
    parent.AddChild(copy.release());
    ASSERT_EQ(parent.GetChildCount(), 2);
    auto* added = dynamic_cast<CDragWidget*>(parent.GetChildAt(1));
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->GetName(), QStringLiteral("Box"));
    added->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Box"), CPropertyManager::kSilent);
    added->OnCopied(&source);
    EXPECT_EQ(added->GetStringProperty(CDumbObject::kUserNameKey), added->GetName());

    // A source with a name of the user's own passes it on unchanged.
    source.SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("My box"), CPropertyManager::kSilent);
    added->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("My box"), CPropertyManager::kSilent);
    added->OnCopied(&source);
    EXPECT_EQ(added->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("My box"));
}

TEST(DragWidget, StoredPointsAreABigEndianVersion8Stream)
{
    const QByteArray bytes = CDragWidget::EncodeObjectPoints({{1.5, -2}, {3, 4}});
    ASSERT_EQ(bytes.size(), 4 + 2 * 16);
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("00000002"));
    EXPECT_EQ(bytes.mid(4, 8), QByteArray::fromHex("3FF8000000000000"));   // 1.5
    EXPECT_EQ(bytes.mid(12, 8), QByteArray::fromHex("C000000000000000"));  // -2
    EXPECT_EQ(CDragWidget::DecodeObjectPoints(bytes, 8), (QList<QPointF>{{1.5, -2}, {3, 4}}));

    struct Damaged
    {
        const char* what;
        QByteArray bytes;
    };
    const Damaged damaged[] = {
        {"empty", QByteArray()},
        {"negative count", QByteArray::fromHex("FFFFFFFF") + bytes.mid(4)},
        {"count beyond the bytes", QByteArray::fromHex("7FFFFFFF") + bytes.mid(4)},
        {"one point short", QByteArray::fromHex("00000003") + bytes.mid(4)},
        {"cut inside a point", bytes.left(bytes.size() - 3)},
        {"a coordinate beyond any canvas", CDragWidget::EncodeObjectPoints({{1.5, -2}, {6.6e179, 4}})},
        {"a coordinate just beyond", CDragWidget::EncodeObjectPoints({{1.5, -16777216}})},
        {"not a number", CDragWidget::EncodeObjectPoints({{std::nan(""), 4}})},
        {"infinite", CDragWidget::EncodeObjectPoints({{1, -std::numeric_limits<double>::infinity()}})},
    };
    for (const Damaged& d : damaged)
        EXPECT_TRUE(CDragWidget::DecodeObjectPoints(d.bytes, 8).isEmpty()) << d.what;
    // The farthest points a canvas holds still read.
    const QList<QPointF> farthest{{16777215, -16777215}, {0.5, 3}};
    EXPECT_EQ(CDragWidget::DecodeObjectPoints(CDragWidget::EncodeObjectPoints(farthest), 8), farthest);
}

TEST(DragWidget, ARotatedObjectThroughBothArchives)
{
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        CDragWidget saved(QStringLiteral("Turned"), QString());
        saved.SetObjectPoints({{10, 20}, {70, 20}, {70, 50}, {10, 50}});
        saved.SetDoubleProperty(CDragWidget::kRotationAngleKey, 33.5, CPropertyManager::kNotifyWhenKeyNotifies);
        ASSERT_NE(saved.GetDisplayedOutline(), saved.GetObjectPoints());

        CDragWidget read(QStringLiteral("Turned"), QString());
        ASSERT_EQ(archivetest::RoundTrip(&saved, &read, format), 0);
        EXPECT_EQ(read.GetDoubleProperty(CDragWidget::kRotationAngleKey), 33.5);
        ExpectPointsNear(read.GetObjectPoints(), saved.GetObjectPoints(), 1e-12);
        ExpectPointsNear(read.GetDisplayedOutline(), saved.GetDisplayedOutline(), 1e-9);
        EXPECT_EQ(read.GetObjectRect(), saved.GetObjectRect());
        EXPECT_FALSE(read.HasProperty(CDragWidget::kSerializeObjectPointsKey));
        EXPECT_FALSE(saved.HasProperty(CDragWidget::kSerializeObjectPointsKey));
        EXPECT_EQ(read.geometry(), saved.geometry());
    }
}

TEST(DragWidget, DamagedStoredPointsLeaveAnEmptyShape)
{
    CDragWidget saved(QStringLiteral("Shape"), QString());
    CDragWidget read(QStringLiteral("Shape"), QString());
    // The count field of the points is the only 00000004 after the key; a count far beyond the
    // bytes that follow must not be trusted.
    const QByteArray points = CDragWidget::EncodeObjectPoints(saved.GetObjectPoints());
    const int code = archivetest::RoundTrip(&saved, &read, CArchive::kBinary, [&](QByteArray& bytes) {
        const qsizetype at = bytes.indexOf(points);
        ASSERT_GE(at, 0);
        bytes.replace(at, 4, QByteArray::fromHex("7FFFFFF0"));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(read.GetObjectPoints().isEmpty());
    EXPECT_EQ(read.GetObjectRect(), QRectF(0, 0, 0, 0));
    EXPECT_FALSE(read.HasProperty(CDragWidget::kSerializeObjectPointsKey));
}

TEST(DragWidget, CanvasNotificationsRebuildTheGeometry)
{
    for (const qint64 notification : {CDragWidget::CANVAS_ZOOMED, CDragWidget::CANVAS_GEOMETRY_CHANGED}) {
        CDragWidget object;
        object.SetObjectPoints({{0, 0}, {40, 0}, {40, 20}, {0, 20}});
        // The angle arrives unannounced; the canvas's notification brings the outline along.
        object.SetDoubleProperty(CDragWidget::kRotationAngleKey, 90, CPropertyManager::kSilent);
        ASSERT_EQ(object.GetDisplayedRect(), QRectF(0, 0, 40, 20));
        EXPECT_TRUE(object.OnNotify(nullptr, notification, CCommonInterface::kNotifyPlain, nullptr));
        EXPECT_NEAR(object.GetDisplayedRect().width(), 20, 1e-9) << notification;
        EXPECT_NEAR(object.GetDisplayedRect().height(), 40, 1e-9) << notification;
    }
    // Other notifications are not taken.
    CDragWidget object;
    EXPECT_FALSE(object.OnNotify(nullptr, CDragWidget::kCanvasCommandBase + 7, CCommonInterface::kNotifyPlain, nullptr));
}
