#include "StateModel/Wizard/WizardPageLayout.h"

#include "Utilities/CUtils.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>

namespace zv::wizard {

QGridLayout* MakePageGrid(QWidget* page) { return MakePageGrid(page, 0.5); }

QGridLayout* MakePageGrid(QWidget* page, double inches, bool shrinkable)
{
    auto* grid = new QGridLayout(page);
    const int width = CUtils::RoundToInt(page->logicalDpiX() * inches);
    grid->addItem(new QSpacerItem(width, 0, shrinkable ? QSizePolicy::Preferred : QSizePolicy::Minimum,
                                  QSizePolicy::Expanding),
                  0, 0);
    grid->addItem(new QSpacerItem(width, 0, shrinkable ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                                  QSizePolicy::Minimum),
                  0, 2);
    return grid;
}

QFont ScaledFont(const QFont& font, double factor)
{
    QFont scaled = font;
    scaled.setPointSize(CUtils::RoundToInt(font.pointSizeF() * factor));
    return scaled;
}

QLabel* MakeHeadingLabel(const QString& text, QWidget* page)
{
    auto* label = new QLabel(text, page);
    label->setFont(ScaledFont(page->font(), 1.1));
    return label;
}

}  // namespace zv::wizard
