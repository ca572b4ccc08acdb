// The standard pictures of CFileUtils (Utilities/StandardFileImages.h) from the application's
// style.

#include "Utilities/StandardFileImages.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

namespace {

zv::StandardFileImages FromStyle(int size)
{
    zv::StandardFileImages table;
    const QStyle* style = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    if (!style)
        return table;
    static constexpr std::array<QStyle::StandardPixmap, 13> kRoles = {
        QStyle::SP_DriveFDIcon,   QStyle::SP_DriveCDIcon,   QStyle::SP_DriveHDIcon,     QStyle::SP_DriveNetIcon,
        QStyle::SP_DriveNetIcon,  QStyle::SP_DriveNetIcon,  QStyle::SP_DriveNetIcon,    QStyle::SP_DirHomeIcon,
        QStyle::SP_DesktopIcon,   QStyle::SP_DirIcon,       QStyle::SP_DirOpenIcon,     QStyle::SP_DirClosedIcon,
        QStyle::SP_FileIcon};
    for (size_t i = 0; i < kRoles.size(); ++i)
        table[i] = style->standardIcon(kRoles[i]).pixmap(QSize(size, size), 1.0).toImage();
    return table;
}

const bool s_entered = (zv::SetStandardFileImagesMaker(&FromStyle), true);

}  // namespace
