#include "Graphics/Canvas/SvgOutput.h"

#include "SmartSystem/CAppInfo.h"

#include <QtCore/QCoreApplication>
#include <QtSvg/QSvgGenerator>

void SetUpSvgGenerator(QSvgGenerator& generator, QIODevice* device, const QRect& viewBox, int dpi,
                       const QString& userName, const CAppInfo* info)
{
    generator.setOutputDevice(device);
    generator.setViewBox(viewBox);
    generator.setSize(viewBox.size());
    generator.setResolution(dpi);
    generator.setTitle(userName + QCoreApplication::translate("CCanvasWidget", " SVG"));
    generator.setDescription(QCoreApplication::translate("CCanvasWidget", "Created by") +
                             (info ? info->GetAppShortName() : QString()) + QLatin1Char(' ') +
                             (info ? info->GetAppVersion() : QString()));
}
