#include "Graphics/Canvas/CDrawPageBackground.h"

#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Canvas/PropertyChange.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CUtils.h"

#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>
#include <QtWidgets/QStatusBar>

using K = CDrawPageBackground;

ZV_REGISTER_PROPERTY_KEY(K::kUseMetricKey, "UseMetric", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(K::kZoomPercentageKey, "ZoomPercentage", PropertyType::Real, 100.0);
ZV_REGISTER_PROPERTY_KEY(K::kPageWidthKey, "PageWidth", PropertyType::Real, 8.5);
ZV_REGISTER_PROPERTY_KEY(K::kPageHeightKey, "PageHeight", PropertyType::Real, 11.0);
ZV_REGISTER_PROPERTY_KEY(K::kShowMatKey, "ShowMat", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(K::kRightMatMarginKey, "RightMatMargin", PropertyType::Real, 8.0);
ZV_REGISTER_PROPERTY_KEY(K::kBottomMatMarginKey, "BottomMatMargin", PropertyType::Real, 2.0);
ZV_REGISTER_PROPERTY_KEY(K::kLeftMatMarginKey, "LeftMatMargin", PropertyType::Real, 0.1);
ZV_REGISTER_PROPERTY_KEY(K::kTopMatMarginKey, "TopMatMargin", PropertyType::Real, 0.1);
ZV_REGISTER_PROPERTY_KEY(K::kShadowOffsetKey, "ShadowOffset", PropertyType::Real, 0.1);
ZV_REGISTER_PROPERTY_KEY(K::kPageColorKey, "PageColor", PropertyType::Colour, 0xFFFFFFFFu);
ZV_REGISTER_PROPERTY_KEY(K::kMatColorKey, "MatColor", PropertyType::Colour, 0xFFA0A0A4u);
ZV_REGISTER_PROPERTY_KEY(K::kShadowColorKey, "ShadowColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(K::kRightMarginKey, "RightMargin", PropertyType::Real, 0.5);
ZV_REGISTER_PROPERTY_KEY(K::kBottomMarginKey, "BottomMargin", PropertyType::Real, 0.5);
ZV_REGISTER_PROPERTY_KEY(K::kLeftMarginKey, "LeftMargin", PropertyType::Real, 0.5);
ZV_REGISTER_PROPERTY_KEY(K::kTopMarginKey, "TopMargin", PropertyType::Real, 0.5);
ZV_REGISTER_PROPERTY_KEY(K::kShowMarginGuideKey, "ShowMarginGuide", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CDrawPageBackground, CDumbObject);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {K::kUseMetricKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Units"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Choose the units to use for the page size."), true},
    {K::kZoomPercentageKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Percent Zoom"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Shows the current zooming status."), true},
    {K::kPageWidthKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Page Width"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Edit the page width in appropriate units."), true},
    {K::kPageHeightKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Page Height"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Edit the page height in appropriate units."), true},
    {K::kShowMatKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Show Mat"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Check to show mat."), true},
    {K::kRightMatMarginKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Mat Right Width"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Edit to change the mat's right width in appropriate units."), true},
    {K::kBottomMatMarginKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Mat Bottom Height"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Edit to change the mat's bottom height in appropriate units."), true},
    {K::kLeftMatMarginKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Mat Left Width"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Edit to change the mat's left width in appropriate units."), true},
    {K::kTopMatMarginKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Mat Top Height"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Edit to change the mat's top height in appropriate units."), true},
    {K::kShadowOffsetKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Shadow Offset"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Shadow offset in appropriate units.")},
    {K::kPageColorKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Page Color"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Select the page color.")},
    {K::kMatColorKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Mat Color"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Select the mat color.")},
    {K::kShadowColorKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Shadow Color"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Select the shadow color.")},
    {K::kRightMarginKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Right Margin"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Edit to change the right margin."), true},
    {K::kBottomMarginKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Bottom Margin"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Edit to change the bottom margin."), true},
    {K::kLeftMarginKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Left Margin"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Edit to change the left margin"), true},
    {K::kTopMarginKey, QT_TRANSLATE_NOOP("CDrawPageBackground", "Top Margin"),
     QT_TRANSLATE_NOOP("CDrawPageBackground", "Edit to change the top margin."), true},
};

struct LengthLimits
{
    qint32 key;
    double bottom;
    double top;
    int decimals;
};

const LengthLimits kLimits[] = {
    {K::kPageWidthKey, 3.0, 100.0, 2},     {K::kPageHeightKey, 3.0, 100.0, 2},
    {K::kRightMatMarginKey, 0.0, 10.0, 2}, {K::kBottomMatMarginKey, 0.0, 10.0, 1},
    {K::kLeftMatMarginKey, 0.0, 10.0, 2},  {K::kTopMatMarginKey, 0.0, 10.0, 2},
    {K::kShadowOffsetKey, 0.0, 10.0, 2},   {K::kRightMarginKey, 0.0, 10.0, 2},
    {K::kBottomMarginKey, 0.0, 10.0, 2},   {K::kLeftMarginKey, 0.0, 10.0, 2},
    {K::kTopMarginKey, 0.0, 10.0, 2},
};

// The lengths that follow a change of unit, in the order they are converted.
constexpr qint32 kLengthKeys[] = {K::kPageWidthKey,      K::kPageHeightKey,       K::kLeftMarginKey,
                                  K::kRightMarginKey,    K::kTopMarginKey,        K::kBottomMarginKey,
                                  K::kLeftMatMarginKey,  K::kRightMatMarginKey,   K::kTopMatMarginKey,
                                  K::kBottomMatMarginKey, K::kShadowOffsetKey};

// Keys whose change moves the page, the margins or the mat.
constexpr qint32 kSizeKeys[] = {K::kPageWidthKey,     K::kPageHeightKey,      K::kShowMatKey,
                                K::kRightMatMarginKey, K::kBottomMatMarginKey, K::kLeftMatMarginKey,
                                K::kTopMatMarginKey,  K::kRightMarginKey,     K::kBottomMarginKey,
                                K::kLeftMarginKey,    K::kTopMarginKey};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CDrawPageBackground", kKeyTexts);
    for (const LengthLimits& limits : kLimits) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(limits.key))
            descriptor->SetValidator(new CDoubleValidator(limits.bottom, limits.top, limits.decimals));
    }
    if (CPropertyRegisterItem* bottom = CPropertyManager::FindPropertyDescriptor(K::kBottomMatMarginKey))
        bottom->SetTextConversion(new CPropertyTextConversion(K::kBottomMatMarginKey, 1));
    if (CPropertyRegisterItem* units = CPropertyManager::FindPropertyDescriptor(K::kUseMetricKey))
        units->SetEditor(new CPropertyStringComboBoxEditor(
            {CDrawPageBackground::tr("English (inches)"), CDrawPageBackground::tr("Metric (cm's)")}, false, true));
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

bool Contains(const qint32* begin, const qint32* end, qint32 key)
{
    return std::find(begin, end, key) != end;
}

QColor OpaqueColor(quint32 argb)
{
    return QColor(qRed(argb), qGreen(argb), qBlue(argb));
}

}  // namespace

CDrawPageBackground::CDrawPageBackground()
{
    SetUp();
}

CDrawPageBackground::CDrawPageBackground(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
    SetUp();
}

void CDrawPageBackground::SetUp()
{
    FirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    const auto row = [this](qint32 key) { AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow); };
    row(kUseMetricKey);
    AddNamedProperty(tr("Page Size and Margins"), QColor(), QColor::fromRgba(0xFFA0A0A4u));
    for (const qint32 key : {kPageWidthKey, kPageHeightKey, kLeftMarginKey, kRightMarginKey, kTopMarginKey,
                             kBottomMarginKey})
        row(key);
    // Every background starts with its mat shown, whatever the registered default says.
    SetBoolProperty(kShowMatKey, true, kSilent);
}

// --- Geometry -------------------------------------------------------------------------------------

double CDrawPageBackground::Horizontal(double length) const
{
    const double dpi = m_canvas ? m_canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey) : 0;
    return GetIntProperty(kUseMetricKey) == 0 ? length * dpi : length * dpi / 2.54;
}

double CDrawPageBackground::Vertical(double length) const
{
    const double dpi = m_canvas ? m_canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey) : 0;
    return GetIntProperty(kUseMetricKey) == 0 ? length * dpi : length * dpi / 2.54;
}

void CDrawPageBackground::ComputeGeometry()
{
    if (!m_canvas)
        return;
    const double z = GetDoubleProperty(kZoomPercentageKey) / 100.0;
    const auto ceil = [](double v) { return CUtils::CeilToInt(v); };
    const auto h = [&](qint32 key) { return Horizontal(GetDoubleProperty(key)) * z; };
    const auto v = [&](qint32 key) { return Vertical(GetDoubleProperty(key)) * z; };
    int left = 0;
    int top = 0;
    if (GetBoolProperty(kShowMatKey)) {
        left = ceil(h(kLeftMatMarginKey));
        top = ceil(v(kTopMatMarginKey));
    }
    const int right = left + ceil(h(kPageWidthKey)) - 1;
    const int bottom = top + ceil(v(kPageHeightKey)) - 1;
    m_pageRect = QRect(QPoint(left, top), QPoint(right, bottom));
    if (GetBoolProperty(kShowMatKey)) {
        m_matRect = QRect(QPoint(0, 0), QPoint(ceil(right + h(kRightMatMarginKey)), ceil(bottom + v(kBottomMatMarginKey))));
        // The horizontal length serves both directions of the shadow.
        const int s = ceil(h(kShadowOffsetKey));
        m_rightShadowRect = QRect(QPoint(right + 1, top + s), QPoint(right + 1 + s, bottom + s));
        m_bottomShadowRect = QRect(QPoint(left + s, bottom + 1), QPoint(right + s, bottom + 1 + s));
    }
    m_marginRect = QRect(QPoint(left + ceil(h(kLeftMarginKey)), top + ceil(v(kTopMarginKey))),
                         QPoint(right - ceil(h(kRightMarginKey)), bottom - ceil(v(kBottomMarginKey))));
}

QRect CDrawPageBackground::GetDrawingRect() const
{
    return GetBoolProperty(kShowMatKey) ? m_matRect : m_pageRect;
}

void CDrawPageBackground::DrawBackground(QPainter* painter, const QRect& /*area*/)
{
    if (!painter)
        return;
    const QPaintDevice* device = painter->device();
    DrawBackgroundFor(painter, device && device->devType() == QInternal::Widget);
}

void CDrawPageBackground::DrawBackgroundFor(QPainter* painter, bool onScreen)
{
    if (!painter)
        return;
    painter->save();
    painter->setPen(QPen());
    const auto fill = [&](const QRect& rect, qint32 colorKey) {
        painter->fillRect(rect, QBrush(OpaqueColor(GetUIntProperty(colorKey)), Qt::SolidPattern));
    };
    if (onScreen && GetBoolProperty(kShowMatKey)) {
        fill(m_matRect, kMatColorKey);
        fill(m_pageRect, kPageColorKey);
        fill(m_rightShadowRect, kShadowColorKey);
        fill(m_bottomShadowRect, kShadowColorKey);
    } else {
        fill(m_pageRect, kPageColorKey);
    }
    if (onScreen && GetBoolProperty(kShowMarginGuideKey)) {
        QPen guide(QColor::fromRgb(kMarginGuideColor), 0, Qt::DashLine);
        guide.setCosmetic(true);
        painter->setPen(guide);
        painter->setBrush(Qt::NoBrush);
        // Inclusive corners: the outline runs along the first and the last pixel of the rectangle.
        const QRect& m = m_marginRect;
        painter->drawRect(QRect(m.topLeft(), QSize(m.width() - 1, m.height() - 1)));
    }
    painter->restore();
}

// --- Messages and object model --------------------------------------------------------------------

void CDrawPageBackground::SendResizeAndRepaint(qint32 reason)
{
    SendMessage(RESIZE, reason, nullptr);
    SendMessage(REPAINT, kNoParameter, nullptr);
}

void CDrawPageBackground::CreateAllCommunications()
{
    CDumbObject::CreateAllCommunications();
    m_canvas = dynamic_cast<CPropertyManager*>(GetOwner());
    ComputeGeometry();
}

void CDrawPageBackground::OnAddedToParent()
{
    CDumbObject::OnAddedToParent();
    if (m_canvas) {
        SendMessage(RESIZE, kNoParameter, nullptr);
        SendMessage(REPAINT, kNoParameter, nullptr);
    }
}

void CDrawPageBackground::SerializeExtraData(CArchive& archive)
{
    CDumbObject::SerializeExtraData(archive);
    if (archive.IsStoring())
        return;
    ComputeGeometry();
    SendResizeAndRepaint(kSizeChanged);
}

void CDrawPageBackground::CopyFrom(CDumbObject* source)
{
    CDumbObject::CopyFrom(source);
    if (!m_canvas)
        return;
    ComputeGeometry();
    SendResizeAndRepaint(kSizeChanged);
}

void CDrawPageBackground::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    const std::optional<zv::canvas::PropertyChange> change = zv::canvas::ReadPropertyChange(packet);
    if (!change)
        return;
    const qint32 key = change->key;

    const bool widthMat = key == kRightMatMarginKey || key == kLeftMatMarginKey;
    const bool heightMat = key == kTopMatMarginKey || key == kBottomMatMarginKey;
    if (widthMat || heightMat) {
        const double third = GetDoubleProperty(widthMat ? kPageWidthKey : kPageHeightKey) / 3.0;
        if (GetDoubleProperty(key) > third) {
            // The clipped value is announced in its turn, and that change brings the geometry
            // along.
            SetDoubleProperty(key, third, kNotifyAlways);
            if (GetMainWindow()) {
                if (QStatusBar* status = GetStatusBar())
                    status->showMessage(tr("Mat clipped to 1/3 the width or height."));
            }
            return;
        }
    }
    if (Contains(std::begin(kSizeKeys), std::end(kSizeKeys), key)) {
        ComputeGeometry();
        SendMessage(RESIZE, kSizeChanged, nullptr);
    } else if (key == kZoomPercentageKey) {
        ComputeGeometry();
        SendMessage(RESIZE, kZoomChanged, nullptr);
    } else if (key == kUseMetricKey) {
        if (change->changed) {
            const bool metric = GetIntProperty(kUseMetricKey) != 0;
            for (const qint32 length : kLengthKeys) {
                const double value = GetDoubleProperty(length);
                SetDoubleProperty(length, metric ? value * 2.54 : value / 2.54, kNotifyAlways);
            }
        }
    } else if (key == kPageColorKey || key == kMatColorKey || key == kShadowColorKey) {
        SendMessage(REPAINT, kNoParameter, nullptr);
    }
}

quint16 CDrawPageBackground::GetClassVersion() const
{
    return 0;
}

QPixmap CDrawPageBackground::GetClassIcon()
{
    return zv::ClassIcon<CDrawPageBackground>();
}

QString CDrawPageBackground::GetSourceFileName()
{
    return QStringLiteral("DrawPageBackground");
}
