#pragma once
// The SVG header every picture of the canvas and its objects carries: view box and size, the
// resolution, the title "<name> SVG" and the description "Created by<short name> <version>".

#include <QtCore/QRect>
#include <QtCore/QString>

class CAppInfo;
class QIODevice;
class QSvgGenerator;

void SetUpSvgGenerator(QSvgGenerator& generator, QIODevice* device, const QRect& viewBox, int dpi,
                       const QString& userName, const CAppInfo* info);
