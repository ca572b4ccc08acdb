// The cell-type design box: keys and property page, attaching, creation, and the sheet's header,
// legend and panel grid (the panels themselves are in ZV_DragModelDesignPanel.cpp).

#include "StateModel/CanvasObjects/ZV_DragModelDesign.h"

#include "Graphics/Canvas/CGraphUtils.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CanvasObjects/ModelCanvasLinks.h"
#include "StateModel/CanvasObjects/ModelDesignLayout.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/CUtils.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <algorithm>

ZV_REGISTER_CLASS(CZV_DragModelDesign, CDragRectangle);

ZV_REGISTER_PROPERTY_KEY(CZV_DragModelDesign::kAttachedCellTypeNameKey, "AttachedCellTypeName", PropertyType::Text,
                         QString());
ZV_REGISTER_FONT_PROPERTY_KEY(CZV_DragModelDesign::kMaxFontKey, "MaxFont", "QFont(\"Arial\", 14)");

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;

const zv::KeyCaption kKeyTexts[] = {
    {CZV_DragModelDesign::kMaxFontKey, QT_TRANSLATE_NOOP("CZV_DragModelDesign", "Font"),
     QT_TRANSLATE_NOOP("CZV_DragModelDesign", "Font used for the object"), true},
};

// The height of the text's bounding rectangle in the area, in whole pixels.
int TextHeight(QPainter* painter, const QRectF& area, const QString& text)
{
    return painter->boundingRect(area, kTextFlags, text).toRect().height();
}

int TextWidth(QPainter* painter, const QRectF& area, const QString& text)
{
    return painter->boundingRect(area, kTextFlags, text).toRect().width();
}

QFont WithSize(QFont font, int points)
{
    font.setPointSize(points);
    return font;
}

}  // namespace

CZV_DragModelDesign::CZV_DragModelDesign()
{
    InitDesignProperties();
}

CZV_DragModelDesign::CZV_DragModelDesign(QWidget* parent, const QString& name) : CDragRectangle(name, QString())
{
    if (parent)
        setParent(parent);
    InitDesignProperties();
}

void CZV_DragModelDesign::InitDesignProperties()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CZV_DragModelDesign", kKeyTexts); });
    m_unit = logicalDpiX() * 0.03;
    m_normalRangePen = QPen(QColor(0xff000000u), 0, Qt::DashLine);
    m_peakRangePen = QPen(QColor(0xffff0000u), 0, Qt::SolidLine);
    ClearProperties();
    const QColor grey(0xffa0a0a4u);
    AddProperty(kFillColorKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kMaxFontKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Save Image"), QColor(), grey);
    AddProperty(kFlagForSavingImageKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kSavedImageSubFolderKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Position and Size"), QColor(), grey);
    for (const qint32 key : {kXPositionInInchesKey, kYPositionInInchesKey, kXSizeInInchesKey, kYSizeInInchesKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetBoolProperty(kEnableRotatingKey, false, kNotifyWhenKeyNotifies);
    if (CControlHandle* grip = GetControlHandle(CControlHandle::kRotationGrip))
        grip->visible = false;
    SetDoubleProperty(kXDefaultSizeInInchesKey, 4.0, kNotifyWhenKeyNotifies);
    SetDoubleProperty(kYDefaultSizeInInchesKey, 10.0, kNotifyWhenKeyNotifies);
    SetIntProperty(kPenWidthKey, CUtils::RoundToInt(m_unit), kNotifyWhenKeyNotifies);
    SetUIntProperty(kFillColorKey, 0xfff0f0f0u, kNotifyWhenKeyNotifies);
    SetIntProperty(kFillStyleKey, Qt::SolidPattern, kNotifyWhenKeyNotifies);
    SetIntProperty(kPcntTransparencyKey, 0, kNotifyWhenKeyNotifies);
}

QPixmap CZV_DragModelDesign::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragModelDesign>();
}

CZV_CellType* CZV_DragModelDesign::GetCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

CZV_CellTypeMap* CZV_DragModelDesign::GetModel() const
{
    return m_modelGuard.Get() ? m_model : nullptr;
}

// --- Attaching ------------------------------------------------------------------------------------

CZV_CellType* CZV_DragModelDesign::ResolveAttachedCellType()
{
    CZV_CellType* cellType =
        zv::modelcanvas::RequestCellType(*this, GetStringProperty(kAttachedCellTypeNameKey));
    if (cellType)
        SetStringProperty(kAttachedCellTypeNameKey, cellType->GetName(), kNotifyWhenKeyNotifies);
    return cellType;
}

void CZV_DragModelDesign::CreateAllCommunications()
{
    if (zv::modelcanvas::IsLive(*this)) {
        if (CZV_CellTypeMap* model = zv::modelcanvas::RequestModel(*this)) {
            m_model = model;
            m_modelGuard.Set(static_cast<CSmartObject*>(model));
        }
        m_cellType.Set(ResolveAttachedCellType());
        if (CZV_CellTypeMap* model = GetModel())
            CIRegisterNotify(static_cast<CSmartObject*>(model), zv::modelcanvas::kModelNotification, kAliasSameAsId,
                             kDefaultPriority);
    }
    CDragRectangle::CreateAllCommunications();
}

bool CZV_DragModelDesign::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == zv::modelcanvas::kModelNotification) {
        // The sheet shows the model as it is: a changed model is painted afresh.
        if (code == zv::modelcanvas::kGraphsChanged || code == zv::modelcanvas::kAnalysisFinished) {
            DropPicture();
            CGraphUtils::UpdateWidget(this);
        }
        return true;
    }
    return CDragRectangle::OnNotify(sender, id, code, packet);
}

bool CZV_DragModelDesign::CreateByMouse(QMouseEvent* event)
{
    if (!GetCanvas())
        return false;
    // The box is drawn from the press as it is, without the grid's creation snapping.
    const bool bypass = IsBypassGrid();
    SetBypassGrid(true);
    const bool made = CDragWidget::CreateByMouse(event);
    SetBypassGrid(bypass);
    return made;
}

// --- Painting -------------------------------------------------------------------------------------

QList<CZV_CellTypeParameter*> CZV_DragModelDesign::PanelProfiles() const
{
    QList<CZV_CellTypeParameter*> profiles;
    const CZV_CellType* cellType = GetCellType();
    const CZV_AllCellTypeParameters* list = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    if (!list)
        return profiles;
    for (CDumbObject* child : list->GetChildren()) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child);
        if (profile && !profile->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey)
            && profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) != 0)
            profiles.append(profile);
    }
    return profiles;
}

QFont CZV_DragModelDesign::DerivedFont(int reduction, bool bold) const
{
    const QFont base = GetFontProperty(kMaxFontKey);
    QFont font = WithSize(base, zv::design::DerivedFontSize(base.pointSize(), reduction));
    font.setBold(bold);
    return font;
}

void CZV_DragModelDesign::DrawObject(QPainter* painter)
{
    CDragRectangle::DrawObject(painter);
    if (!GetModel() || !GetCellType())
        return;
    const QRectF r = GetObjectRect();
    const double e = GetIntProperty(kPenWidthKey) / 2.0;
    const QRectF inner(r.x() + e, r.y() + e, r.width() - 2 * e, r.height() - 2 * e);
    const double h = inner.height();
    painter->save();
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    const QRectF header = DrawHeader(painter, QRectF(inner.x(), inner.y(), inner.width(), 0.05 * h));
    const QRectF legend = DrawLegend(painter, QRectF(inner.x(), inner.y() + h - 0.07 * h, inner.width(), 0.07 * h));
    DrawProfileGrid(painter, QRectF(inner.x(), header.y() + header.height(), inner.width(),
                                    h - header.height() - legend.height()));
    painter->restore();
}

QRectF CZV_DragModelDesign::DrawHeader(QPainter* painter, const QRectF& area)
{
    const double u = m_unit;
    const double x = area.x(), y = area.y(), w = area.width(), h = area.height();
    const double m = x + w / 2;
    const QRectF left(x + u, y + u, w / 2 - 2 * u, h - 2 * u);
    const QRectF right(m + u, y + u, w / 2 - 2 * u, h - 2 * u);
    CZV_CellType* cellType = GetCellType();
    const CZV_CellTypeMap* model = GetModel();
    if (!cellType || !model)
        return area;
    const QString keyword = QStringLiteral("[%1_Phenotype]").arg(cellType->GetName());
    // Without an information object, or before the cell type has published its phenotype, the
    // phenotype cannot be looked up: it is left blank rather than shown as its raw keyword.
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    const QString phenotype = information ? information->InterpretKeywordsForDisplay(keyword) : QString();
    const QString leftText = tr("Model:\t\t%1\nCell type:\t%2 (%3)\nPhenotype:  %4")
                                 .arg(model->GetStringProperty(CZV_CellTypeMap::kProtocolNameKey),
                                      cellType->GetStringProperty(kUserNameKey), cellType->GetName(), phenotype);
    const auto format = [cellType](qint32 key) {
        return cellType->FormatPropertyValue(key, cellType->GetPropertyValue(key), true);
    };
    const QString rightText = tr("Exclusion:\t%1\nType:\t\t%2\nStates:\t\t%3")
                                  .arg(format(CZV_CellType::kExclusionProbabilityKey),
                                       format(CZV_CellType::kClassificationTypeKey),
                                       format(CZV_CellType::kChooseStateResolutionKey));
    painter->save();
    QFont leftFont = GetFontProperty(kMaxFontKey);
    int s = leftFont.pointSize();
    painter->setFont(leftFont);
    int leftHeight = TextHeight(painter, left, leftText);
    while (s > zv::design::kSmallestFontSize && leftHeight > left.height()) {
        leftFont = WithSize(leftFont, --s);
        painter->setFont(leftFont);
        leftHeight = TextHeight(painter, left, leftText);
    }
    QFont rightFont = leftFont;
    int t = s;
    painter->setFont(rightFont);
    int rightHeight = TextHeight(painter, right, rightText);
    while (t > zv::design::kSmallestFontSize && (leftHeight > left.height() || rightHeight > right.height())) {
        rightFont = WithSize(rightFont, --t);
        painter->setFont(rightFont);
        rightHeight = TextHeight(painter, right, rightText);
    }
    const double needed = 2 * u + std::max(leftHeight, rightHeight);
    QRectF used = area;
    if (h > needed)
        used.setHeight(needed);
    painter->setClipRect(used, Qt::IntersectClip);
    painter->setFont(leftFont);
    painter->drawText(left, kTextFlags, leftText);
    painter->setFont(rightFont);
    painter->drawText(right, kTextFlags, rightText);
    painter->restore();
    return used;
}

QRectF CZV_DragModelDesign::DrawLegend(QPainter* painter, const QRectF& area)
{
    const double u = m_unit;
    const double x = area.x(), y = area.y(), w = area.width(), h = area.height();
    const QRectF text(x + 4 * u, y + u, w - 8 * u, h - 2 * u);
    const double columnWidth = w / 5;
    const double limit = (w - 8 * u) / 5;
    painter->save();
    QFont font = DerivedFont(6, false);
    int f = font.pointSize();
    int widest = 0, tallest = 0;
    const auto measure = [&] {
        painter->setFont(font);
        widest = tallest = 0;
        for (int k = 0; k < 4; ++k) {
            widest = std::max(widest, TextWidth(painter, text, zv::design::CodeTable(k)));
            tallest = std::max(tallest, TextHeight(painter, text, zv::design::CodeTable(k)));
        }
    };
    measure();
    while (f > zv::design::kSmallestFontSize && (tallest > text.height() || limit < widest)) {
        font = WithSize(font, --f);
        measure();
    }
    double top = y;
    double height = h;
    if (h > 2 * u + tallest) {
        height = 2 * u + tallest;
        top = y + h - height;
    }
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter->setFont(font);
    for (int k = 0; k < 4; ++k) {
        painter->drawText(QRectF(x + k * columnWidth + u, top + u, columnWidth - 2 * u, height - 2 * u), kTextFlags,
                          zv::design::CodeTable(k));
        const double lineX = x + (k + 1) * columnWidth;
        painter->drawLine(QPointF(lineX, top), QPointF(lineX, top + height));
    }
    const int lh = painter->fontMetrics().height();
    const double s0 = x + 4 * columnWidth + u;
    const double sw = columnWidth / 8;
    const double labelX = s0 + sw + u;
    const double labelWidth = x + 5 * columnWidth - labelX;
    QLinearGradient swatch(QPointF(0, top + u), QPointF(0, top + u + 2 * lh));
    swatch.setColorAt(0, Qt::white);
    swatch.setColorAt(0.5, Qt::lightGray);
    swatch.setColorAt(1, Qt::white);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(swatch);
    painter->drawRoundedRect(QRectF(s0, top + u, sw, 2 * lh), u, u);
    painter->restore();
    const int middleLeft = Qt::AlignLeft | Qt::AlignVCenter;
    painter->drawText(QRectF(labelX, top + u, labelWidth, 2 * lh), middleLeft, tr("Distribution"));
    const double y1 = top + u + 2 * lh + u;
    painter->setPen(m_normalRangePen);
    painter->drawLine(QPointF(s0, y1 + lh / 2.0), QPointF(s0 + sw, y1 + lh / 2.0));
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter->drawText(QRectF(labelX, y1, labelWidth, lh), middleLeft, tr("Normal Range"));
    const double y2 = y1 + lh + u;
    painter->setPen(m_peakRangePen);
    painter->drawLine(QPointF(s0, y2 + lh / 2.0), QPointF(s0 + sw, y2 + lh / 2.0));
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter->drawText(QRectF(labelX, y2, labelWidth, lh), middleLeft, tr("Peak Range"));
    painter->restore();
    return QRectF(x + 4 * columnWidth, top, columnWidth, height);
}

void CZV_DragModelDesign::DrawProfileGrid(QPainter* painter, const QRectF& area)
{
    const QList<CZV_CellTypeParameter*> profiles = PanelProfiles();
    const zv::design::PanelGrid grid = zv::design::LayoutPanels(int(profiles.size()), area.width(), area.height());
    if (grid.columns == 0)
        return;
    const CZV_AllCellTypeParameters* list = GetCellType()->GetAllCellTypeParameters();
    painter->save();
    int k = 0;
    for (int c = 0; c < grid.columns; ++c) {
        for (int r = 0; r < grid.rows && k < profiles.size(); ++r, ++k) {
            const QRectF panel(area.x() + (grid.panelWidth + zv::design::kColumnGap) * c,
                               area.y() + r * grid.panelHeight, grid.panelWidth, grid.panelHeight);
            DrawProfilePanel(list->IndexOfChild(profiles[k]), panel, painter, k);
        }
    }
    painter->restore();
}
