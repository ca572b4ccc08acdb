#include "filesystem/FcsIcons.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

// A page with a coloured band, one colour per kind.  Drawn as an image, which, unlike a pixmap,
// may outlive the application object at exit.
QImage DrawIcon(const QColor& band)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawRect(2, 1, 11, 13);
    painter.fillRect(3, 2, 10, 4, band);
    painter.setPen(QColor(128, 128, 128));
    for (int y = 8; y <= 12; y += 2)
        painter.drawLine(4, y, 11, y);
    painter.end();
    return image;
}

}  // namespace

QPixmap FcsClassIcon(FcsIcon which)
{
    static const QImage header = DrawIcon(QColor(0, 90, 170));
    static const QImage section = DrawIcon(QColor(0, 150, 200));
    static const QImage keyword = DrawIcon(QColor(0, 140, 60));
    static const QImage keywordList = DrawIcon(QColor(200, 120, 0));
    static const QImage parameterList = DrawIcon(QColor(120, 40, 160));
    static const QImage parameter = DrawIcon(QColor(170, 60, 60));
    static const QImage dataSetList = DrawIcon(QColor(90, 90, 90));
    static const QImage thesaurusItem = DrawIcon(QColor(0, 120, 90));
    switch (which) {
    case FcsIcon::Header:
        return QPixmap::fromImage(header);
    case FcsIcon::Section:
        return QPixmap::fromImage(section);
    case FcsIcon::Keyword:
        return QPixmap::fromImage(keyword);
    case FcsIcon::ParameterList:
        return QPixmap::fromImage(parameterList);
    case FcsIcon::Parameter:
        return QPixmap::fromImage(parameter);
    case FcsIcon::DataSetList:
        return QPixmap::fromImage(dataSetList);
    case FcsIcon::ThesaurusItem:
        return QPixmap::fromImage(thesaurusItem);
    case FcsIcon::KeywordList:
        break;
    }
    return QPixmap::fromImage(keywordList);
}
