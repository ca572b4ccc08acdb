// The text label: key descriptors, drawing of the text with its keywords replaced, the in-place
// editor and the clipboard text.

#include "Graphics/DragObjects/CDragLabel.h"

#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CInfoLineEdit.h"
#include "SmartSystem/CPropertyCreateEditor.h"
#include "PropertySystem/CPropertyInformationTableText.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CUtils.h"

#include <QtCore/QMimeData>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>

ZV_REGISTER_PROPERTY_KEY(CDragLabel::kLabelTextKey, "LabelText", PropertyType::Text, QStringLiteral("Label Text"));
// A label's own text colour and font, as the keys are registered with them.
#define ZV_LABEL_COLOUR 0xff000000u
#define ZV_LABEL_FONT_TEXT "QFont(\"Arial\",12)"

ZV_REGISTER_PROPERTY_KEY(CDragLabel::kLabelColorKey, "LabelColor", PropertyType::Colour, ZV_LABEL_COLOUR);
ZV_REGISTER_FONT_PROPERTY_KEY(CDragLabel::kLabelFontKey, "LabelFont", ZV_LABEL_FONT_TEXT);
ZV_REGISTER_PROPERTY_KEY(CDragLabel::kLabelCenterKey, "LabelCenter", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragLabel::kLabelWordWrapKey, "LabelWordWrap", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragLabel::kLabelMarginKey, "LabelMargin", PropertyType::Integer, 3);

ZV_REGISTER_CLASS(CDragLabel, CDragRectangle);

namespace {

constexpr quint32 kLabelFill = 0xffc8c8fa;

const zv::KeyCaption kKeyTexts[] = {
    {CDragLabel::kLabelTextKey, QT_TRANSLATE_NOOP("CDragLabel", "Label Text"),
     QT_TRANSLATE_NOOP("CDragLabel", "Text to be displayed by the label"), true},
    {CDragLabel::kLabelColorKey, QT_TRANSLATE_NOOP("CDragLabel", "Text Color"),
     QT_TRANSLATE_NOOP("CDragLabel", "Color of the label's text"), true},
    {CDragLabel::kLabelFontKey, QT_TRANSLATE_NOOP("CDragLabel", "Label Font"),
     QT_TRANSLATE_NOOP("CDragLabel", "Font of the label's text"), true},
    {CDragLabel::kLabelCenterKey, QT_TRANSLATE_NOOP("CDragLabel", "Alignment"),
     QT_TRANSLATE_NOOP("CDragLabel", "Alignment of the label's text (top left or centered)"), true},
    {CDragLabel::kLabelWordWrapKey, QT_TRANSLATE_NOOP("CDragLabel", "Word Wrap"),
     QT_TRANSLATE_NOOP("CDragLabel", "Check to perform word wrapping."), true},
    {CDragLabel::kLabelMarginKey, QT_TRANSLATE_NOOP("CDragLabel", "Text Margin"),
     QT_TRANSLATE_NOOP("CDragLabel", "Space between the edge of the object and the text."), true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CDragLabel", kKeyTexts);
    if (CPropertyRegisterItem* text = CPropertyManager::FindPropertyDescriptor(CDragLabel::kLabelTextKey))
        text->SetEditor(new CPropertyInformationTableText());
    if (CPropertyRegisterItem* centre = CPropertyManager::FindPropertyDescriptor(CDragLabel::kLabelCenterKey))
        centre->SetTextConversion(new CPropertyTextConversion(CDragLabel::kLabelCenterKey, CDragLabel::tr("Top Left"),
                                                              CDragLabel::tr("Centered")));
    if (CPropertyRegisterItem* wrap = CPropertyManager::FindPropertyDescriptor(CDragLabel::kLabelWordWrapKey))
        wrap->SetTextConversion(
            new CPropertyTextConversion(CDragLabel::kLabelWordWrapKey, CDragLabel::tr("Off"), CDragLabel::tr("On")));
    if (CPropertyRegisterItem* margin = CPropertyManager::FindPropertyDescriptor(CDragLabel::kLabelMarginKey))
        margin->SetValidator(new CIntValidator(0, 10));
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

int TextFlags(bool centred, bool wrapped)
{
    int flags = centred ? int(Qt::AlignHCenter | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignTop);
    if (wrapped)
        flags |= Qt::TextWordWrap;
    return flags;
}

}  // namespace

CDragLabel::CDragLabel()
    : CDragRectangle(kRectangle, QStringLiteral("DragLabel"), QString())
{
    SetUpLabel();
}

CDragLabel::CDragLabel(const QString& text, const QString& name, const QString& description)
    : CDragRectangle(kRectangle, name, description)
{
    SetUpLabel();
    SetStringProperty(kLabelTextKey, text, kNotifyWhenKeyNotifies);
}

CDragLabel::~CDragLabel()
{
    // The editor is a child widget; it goes with the label but must not report back to it.
    if (m_editor)
        m_editor->disconnect(this);
}

void CDragLabel::SetUpLabel()
{
    FirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    const auto row = [this](qint32 key) {
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    };
    for (const qint32 key :
         {kLabelTextKey, kLabelColorKey, kLabelFontKey, kLabelCenterKey, kLabelWordWrapKey, kLabelMarginKey})
        row(key);
    // The region labels share the colour and font keys, and their preferences replace the keys'
    // registered defaults; a label keeps its own, so that its text does not change with them.
    FindPropertyItem(kLabelColorKey)->value = QVariant(ZV_LABEL_COLOUR);
    FindPropertyItem(kLabelFontKey)->value = CPropertyManager::FontFromDefaultText(QStringLiteral(ZV_LABEL_FONT_TEXT));
    AddNamedProperty(tr("Rectangle"), QColor(), QColor());
    for (const qint32 key : {kFillColorKey, kFillStyleKey, kPcntTransparencyKey, kPenColorKey, kPenStyleKey,
                             kPenWidthKey, kRotationAngleKey})
        row(key);
    SetUIntProperty(kFillColorKey, kLabelFill, kNotifyWhenKeyNotifies);
}

CAllInformation* CDragLabel::GetInformation()
{
    return dynamic_cast<CAllInformation*>(GetAllInformation());
}

QString CDragLabel::GetShownText()
{
    const QString text = GetStringProperty(kLabelTextKey);
    if (CAllInformation* information = GetInformation())
        return information->InterpretKeywordsForDisplay(text);
    return text;
}

QRectF CDragLabel::GetTextArea() const
{
    const qint64 inset = qint64(std::max(0, GetIntProperty(kLabelMarginKey))) + GetPenWidth();
    const QRectF rect = GetObjectRect();
    // An inset past the middle leaves an empty area at the centre, never a turned-over one.
    const double dx = std::min(double(inset), rect.width() / 2);
    const double dy = std::min(double(inset), rect.height() / 2);
    return rect.adjusted(dx, dy, -dx, -dy);
}

QFont CDragLabel::GetDrawnFont(int dpi) const
{
    QFont font = GetFontProperty(kLabelFontKey);
    const int points = CUtils::RoundToInt(font.pointSizeF() * GetDoubleProperty(kZoomFactorKey));
    font.setPointSize(std::max(1, points));
    return CGraphUtils::FontForResolution(font, dpi);
}

CDragLabel::DrawnText CDragLabel::CurrentDrawnText(const QString& shown) const
{
    return DrawnText{shown, geometry(), IsEditing()};
}

bool CDragLabel::IsEditing() const
{
    return m_editor && m_editor->isVisible();
}

void CDragLabel::DrawObject(QPainter* painter)
{
    CDragRectangle::DrawObject(painter);
    painter->save();
    if (IsBuildingMask())
        painter->setBackgroundMode(Qt::OpaqueMode);
    painter->setFont(GetDrawnFont(logicalDpiY()));
    painter->setPen(QColor::fromRgba(GetUIntProperty(kLabelColorKey)));
    const QRect area = ToWholePixels(GetTextArea());
    painter->setClipRect(area, Qt::ReplaceClip);
    const QString shown = IsEditing() ? QString() : GetShownText();
    if (IsPaintingPicture())
        m_pictureText = CurrentDrawnText(shown);
    else if (IsBuildingMask())
        m_maskText = CurrentDrawnText(shown);
    if (!IsEditing()) {
        QRect bounds;
        painter->drawText(area, TextFlags(GetBoolProperty(kLabelCenterKey), GetBoolProperty(kLabelWordWrapKey)),
                          shown, &bounds);
        m_textRect = bounds;
    } else if (IsBuildingMask()) {
        QRectF editorArea(QPointF(), QSizeF(m_editor->size()));
        editorArea.moveCenter(m_textRect.center());
        painter->fillRect(editorArea, QColor::fromRgb(QColor::fromRgba(GetUIntProperty(kFillColorKey)).rgb()));
    }
    painter->restore();
}

bool CDragLabel::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == INFO_REFRESHED) {
        // Only the shown text follows the information; while it reads as it was drawn, the
        // picture and the mask stay.  A label without a picture whose mask is left behind keeps
        // nothing the text could match, so the text is not made (most labels of pages not shown).
        const bool hasPicture = HasPicture();
        const bool maskBehind = IsMaskBehind();
        bool pictureCurrent = false;
        bool maskCurrent = false;
        if (hasPicture || !maskBehind) {
            const DrawnText now = CurrentDrawnText(GetShownText());
            pictureCurrent = hasPicture && m_pictureText == now;
            maskCurrent = !maskBehind && m_maskText == now;
        }
        if (!pictureCurrent)
            DropPicture();
        if (!maskCurrent)
            UpdateMask();
        if (!pictureCurrent || !maskCurrent)
            update();
        return true;
    }
    return CDragRectangle::OnNotify(sender, id, code, packet);
}

void CDragLabel::OnPropertyChanged(CDataTransfer* packet)
{
    if (const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet)) {
        switch (change->key) {
        case kLabelTextKey:
        case kLabelFontKey:
        case kLabelCenterKey:
        case kLabelWordWrapKey:
        case kLabelMarginKey:
            DropPicture();
            UpdateMask();
            break;
        case kLabelColorKey:
            DropPicture();
            CGraphUtils::UpdateWidget(this);
            break;
        case kSelectedKey:
            if (!GetBoolProperty(kSelectedKey) && IsEditing())
                EndTextEdit();
            break;
        default:
            break;
        }
    }
    CDragRectangle::OnPropertyChanged(packet);
}

void CDragLabel::CreateAllCommunications()
{
    // The drag widget marks prototypes and templates (objects outside the canvas's list) first.
    CDragRectangle::CreateAllCommunications();
    bool marked = false;
    for (const CDumbObject* object = this; object && !marked; object = object->GetParentObject())
        marked = object->IsMarkerFlagSet();
    if (marked || !GetTopOwner() || m_editor)
        return;
    CAllInformation* information = GetInformation();
    if (information && !information->HasNotify(this, INFO_REFRESHED))
        CIRegisterNotify(information, INFO_REFRESHED, kAliasSameAsId, kDefaultPriority);
    m_editor = new CInfoLineEdit(this);
    m_editor->hide();
    m_editor->setFrame(false);
    m_editor->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(0, 0, 0, 0); }"));
    m_editor->SetInformation(information);
    m_editor->SetEditedObject(this);
    connect(m_editor, &QLineEdit::editingFinished, this, &CDragLabel::EndTextEdit);
}

void CDragLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressedRect = rect();
    CDragRectangle::mousePressEvent(event);
}

void CDragLabel::mouseReleaseEvent(QMouseEvent* event)
{
    CDragRectangle::mouseReleaseEvent(event);
    const std::optional<QRect> pressed = m_pressedRect;
    m_pressedRect.reset();
    if (!FindPropertyItem(kLabelTextKey) || !GetBoolProperty(kEditEnableKey))
        return;
    const QPointF canvasPoint = event->position() + QPointF(geometry().topLeft());
    if (pressed && *pressed == rect() && m_textRect.contains(canvasPoint))
        BeginTextEdit();
    else
        EndTextEdit();
}

void CDragLabel::BeginTextEdit()
{
    if (!m_editor)
        return;
    if (CPropertyCreateEditor* editor = GetPropertyEditor(kLabelTextKey))
        editor->SetEditorValue(m_editor, kLabelTextKey, GetStringProperty(kLabelTextKey), this);
    else
        m_editor->setText(GetStringProperty(kLabelTextKey));
    m_editor->setFont(GetFontProperty(kLabelFontKey));
    QPalette palette = m_editor->palette();
    const QColor textColour = QColor::fromRgba(GetUIntProperty(kLabelColorKey));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, textColour);
    m_editor->setPalette(palette);
    m_editor->setAlignment(GetBoolProperty(kLabelCenterKey) ? Qt::AlignHCenter | Qt::AlignVCenter
                                                            : Qt::AlignLeft | Qt::AlignTop);

    // Widget coordinates: canvas pixels less the widget's corner.
    const QPoint corner = geometry().topLeft();
    const qint64 inset = GetPenWidth() / 2 + 1;
    const int in = int(std::min<qint64>(inset, 1 << 20));
    const QRect inner = ToWholePixels(GetDisplayedRect()).translated(-corner).adjusted(in, in, -in, -in);
    const int growX = int(0.1 * logicalDpiX());
    const int growY = int(0.1 * logicalDpiY());
    const QRect text = m_textRect.toAlignedRect().translated(-corner).adjusted(-growX, -growY, growX, growY);
    QRect area = inner.intersected(text);
    if (area.width() < inner.width()) {
        area.setLeft(inner.left());
        area.setRight(inner.right());
    }
    m_editor->setGeometry(area);
    m_editor->show();
    m_editor->setFocus(Qt::MouseFocusReason);
    if (CControlHandle* grip = GetControlHandle(CControlHandle::kRotationGrip))
        grip->visible = false;
    // The shown text goes while the editor covers it.
    DropPicture();
    UpdateMask();
    update();
}

void CDragLabel::EndTextEdit()
{
    if (!m_editor || !m_editor->isVisible() || m_editor->IsChoosing())
        return;
    m_editor->hide();
    SetStringProperty(kLabelTextKey, m_editor->text(), kNotifyWhenKeyNotifies);
    if (CControlHandle* grip = GetControlHandle(CControlHandle::kRotationGrip))
        grip->visible = true;
    PlaceHandles();
    DropPicture();
    UpdateMask();
}

void CDragLabel::CreateMimeData(QMimeData* mimeData)
{
    CDumbObject::CreateMimeData(mimeData);
    mimeData->setText(GetShownText());
}

quint16 CDragLabel::GetClassVersion() const
{
    return 0;
}

QPixmap CDragLabel::GetClassIcon()
{
    return zv::ClassIcon<CDragLabel>();
}

QString CDragLabel::GetSourceFileName()
{
    return QStringLiteral("DragLabel");
}
