// The report's default header and footer.

#include "StateModel/Reports/ReportDefaultPage.h"

#include "SmartSystem/CAppInfo.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragLine.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"

#include <QtCore/QMetaObject>
#include <QtGui/QFont>
#include <QtGui/QPixmap>

#include <cmath>

namespace zv::report {

namespace {

double Inches(const CDrawPageBackground* background, qint32 key)
{
    const double value = background->GetDoubleProperty(key);
    return background->GetBoolProperty(CDrawPageBackground::kUseMetricKey) ? value / 2.54 : value;
}

CDragWidget* Make(CCanvasWidget* canvas, const char* className, const QString& name)
{
    auto* object = dynamic_cast<CDragWidget*>(zv::CreateRegisteredObject(className));
    if (!object)
        return nullptr;
    if (!name.isEmpty())
        object->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
    object->SetIntProperty(CDragWidget::kPageNumberKey, 0, CPropertyManager::kSilent);
    canvas->AddDragWidget(object, false);
    object->SetIntProperty(CDragWidget::kPageNumberKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    return object;
}

CDragWidget* MakeLabel(CCanvasWidget* canvas, const QString& name, const QString& text, quint32 colour,
                       const QString& family, int points, int weight, bool centred)
{
    CDragWidget* label = Make(canvas, "CDragLabel", name);
    if (!label)
        return nullptr;
    const auto mode = CPropertyManager::kNotifyWhenKeyNotifies;
    label->SetStringProperty(CDragLabel::kLabelTextKey, text, mode);
    label->SetBoolProperty(CDragLabel::kLabelWordWrapKey, false, mode);
    label->SetIntProperty(CDragRectangle::kFillColorKey, qint32(0xFFFFFFFFu), mode);
    label->SetIntProperty(CDragRectangle::kFillStyleKey, 0, mode);
    label->SetIntProperty(CDragRectangle::kPenStyleKey, 0, mode);
    label->SetIntProperty(CDragLabel::kLabelColorKey, qint32(colour), mode);
    QFont font(family, points);
    font.setWeight(QFont::Weight(weight));
    label->SetFontProperty(CDragLabel::kLabelFontKey, font, mode);
    label->SetBoolProperty(CDragLabel::kLabelCenterKey, centred, mode);
    return label;
}

void Place(CDragWidget* object, double x, double y, double width, double height)
{
    if (!object)
        return;
    object->MoveTo(QPointF(x, y));
    object->SetSize(width, height);
}

QRectF Placed(const CDragWidget* object)
{
    return object ? object->GetDisplayedRect() : QRectF();
}

}  // namespace

PageFrame FrameOf(const CDrawPageBackground* background, double dpiX, double dpiY)
{
    PageFrame frame;
    if (!background) {
        frame.width = 8.5 * dpiX;
        frame.height = 11 * dpiY;
        frame.bottomMargin = 0.5 * dpiY;
        frame.left = 0.1 * dpiX;
        frame.top = 0.1 * dpiY;
        return frame;
    }
    frame.width = Inches(background, CDrawPageBackground::kPageWidthKey) * dpiX;
    frame.height = Inches(background, CDrawPageBackground::kPageHeightKey) * dpiY;
    frame.bottomMargin = Inches(background, CDrawPageBackground::kBottomMarginKey) * dpiY;
    frame.left = Inches(background, CDrawPageBackground::kLeftMatMarginKey) * dpiX;
    frame.top = Inches(background, CDrawPageBackground::kTopMatMarginKey) * dpiY;
    return frame;
}

HeaderRows RowsOf(const PageFrame& frame, double dpiY)
{
    HeaderRows rows;
    rows.titleRow = std::ceil(dpiY * 18 / 72 * 1.6);
    rows.smallRow = std::ceil(dpiY * 10 / 72 * 1.8);
    rows.labelWidth = frame.width * 3 * 0.125;
    return rows;
}

void BuildDefaultPage(CCanvasWidget* canvas, double dpiX, double dpiY)
{
    if (!canvas)
        return;
    if (dpiX <= 0)
        dpiX = canvas->logicalDpiX();
    if (dpiY <= 0)
        dpiY = canvas->logicalDpiY();
    const PageFrame f = FrameOf(canvas->GetBackgroundDrawing(), dpiX, dpiY);
    const HeaderRows r = RowsOf(f, dpiY);
    const double R = r.titleRow;
    const double S = r.smallRow;
    const double V = r.labelWidth;

    const QVariant* shortName = nullptr;
    if (const CAppInfo* info = canvas->GetAppInfo())
        shortName = info->GetArg(CAppInfo::kAppShortName);
    const QString application = shortName ? shortName->toString() : QString();

    CDragWidget* logo = Make(canvas, "CDragBitmap", QString());
    if (logo)
        QMetaObject::invokeMethod(logo, "SetPixmap", Qt::DirectConnection,
                                  Q_ARG(QPixmap, QPixmap(QStringLiteral(":/Zorvane.png"))));
    CDragWidget* maker = MakeLabel(canvas, QStringLiteral("LogoTextLabel"), QStringLiteral("Branvik"), 0xFF303031,
                                   QStringLiteral("Tahoma"), 18, 700, false);
    CDragWidget* title = MakeLabel(canvas, QStringLiteral("TitleLabel"), application + QStringLiteral(" Report"),
                                   0xFF000286, QStringLiteral("Calibri"), 18, 700, true);
    CDragWidget* date = MakeLabel(canvas, QStringLiteral("DateLabel"), QStringLiteral("[AnalysisDate]"), 0xFF000286,
                                  QStringLiteral("Arial"), 10, 400, true);
    CDragWidget* rule = Make(canvas, "CDragLine", QStringLiteral("TitleLine"));
    if (rule) {
        const auto mode = CPropertyManager::kNotifyWhenKeyNotifies;
        rule->SetIntProperty(CDragLine::kLineTypeKey, 0, mode);
        rule->SetIntProperty(CDragRectangle::kFillStyleKey, 0, mode);
        rule->SetIntProperty(CDragRectangle::kPenStyleKey, 1, mode);
        rule->SetIntProperty(CDragRectangle::kPenWidthKey, 0, mode);
        rule->SetIntProperty(CDragLine::kArrowShaftSizeKey, 0, mode);
    }
    CDragWidget* file = MakeLabel(canvas, QStringLiteral("FileLabel"), QStringLiteral("File: [FileName]"), 0xFF000286,
                                  QStringLiteral("Arial"), 10, 400, true);
    CDragWidget* method = MakeLabel(canvas, QStringLiteral("MethodLabel"),
                                    QStringLiteral("[%1Name]").arg(QStringLiteral("Project")), 0xFF808080,
                                    QStringLiteral("Arial"), 10, 400, true);
    CDragWidget* templ = MakeLabel(canvas, QStringLiteral("TemplateLabel"),
                                   QStringLiteral("[Application_Template Model] ([General Analysis_Version Stamp])"),
                                   0xFF808080, QStringLiteral("Arial"), 10, 400, true);

    Place(title, f.left, f.top + 0.01 * dpiY, f.width, R);
    const double titleTop = title ? Placed(title).top() : f.top + 0.01 * dpiY;
    Place(logo, f.left + 0.25 * dpiX, titleTop, 0.8 * R, 0.8 * R);
    const double logoLeft = logo ? Placed(logo).left() : f.left + 0.25 * dpiX;
    Place(maker, logoLeft + 0.8 * R, f.top + 0.01 * dpiY, 1.2 * dpiX, R);
    Place(date, f.width - V + f.left, titleTop, V, R);
    const double ruleTop = std::max(Placed(logo).bottom(), Placed(title).bottom());
    Place(rule, f.left, ruleTop, f.width, 0.05 * dpiY);
    Place(file, f.left, Placed(rule).bottom(), f.width, S);
    const double footTop = f.height - f.bottomMargin - S + f.top;
    Place(method, f.left, footTop, V, S);
    Place(templ, f.width - V + f.left, footTop, V, S);
}

}  // namespace zv::report
