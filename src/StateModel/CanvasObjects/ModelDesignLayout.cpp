#include "StateModel/CanvasObjects/ModelDesignLayout.h"

#include "Utilities/CUtils.h"

#include <QtCore/QCoreApplication>

#include <cmath>

namespace zv::design {

namespace {

double Aspect(int n, int columns, double width, double height)
{
    const double rows = std::ceil(double(n) / columns);
    return (width / columns) / (height / rows);
}

QString Translated(const char* text)
{
    return QCoreApplication::translate("CZV_DragModelDesign", text);
}

}  // namespace

PanelGrid LayoutPanels(int n, double width, double height)
{
    PanelGrid grid;
    if (n <= 0 || !(width > 0.0) || !(height > 0.0))
        return grid;
    double d = Aspect(n, 1, width, height);
    double e = Aspect(n, 2, width, height);
    int g = 2;
    // The ratio falls towards 0 as columns are added, so the search ends; the cap only bounds the
    // work for an absurdly wide area.
    constexpr int kMostColumns = 100000;
    while (e > kGoldenRatio && g < kMostColumns) {
        if (std::abs(d - kGoldenRatio) <= std::abs(e - kGoldenRatio))
            break;
        ++g;
        d = e;
        e = Aspect(n, g, width, height);
    }
    grid.columns = g - 1;
    grid.rows = int(std::ceil(double(n) / grid.columns));
    grid.panelWidth = (width - kColumnGap * (grid.columns - 1)) / grid.columns;
    grid.panelHeight = height / grid.rows;
    return grid;
}

const QString& CodeTable(int index)
{
    static const QString tables[4] = {
        Translated("EP Type:\n C=Constant\n U=Step Up\n D=Step Down\n T=Three Level\n O=Other"),
        Translated("Distribution:\n ND=Normal\n IND=Inverse Normal\n ILD=Inverse Low Pass\n LPD=Low Pass\n "
                   "HPD=High Pass\n IHD=Inverse High Pass"),
        Translated("PR=Peak Range\nPF=Peak Fit\nCL=Classifying\nBR=Branched\nI=Insensity\nS=State\nRF=Responder "
                   "Fraction\nR=Required"),
        Translated("Peak Finder Type:\n N=NoEstimate\n CP=Closest Peak\n DP=Dimmest Peak\n BP=Brightest Peak\n "
                   "SP=Smallest Peak\n LP=Largest Peak\n TP=Tallest Peak"),
    };
    static const QString none;
    return index >= 0 && index < 4 ? tables[index] : none;
}

QString ProfileTypeCode(int profileType)
{
    switch (profileType) {
    case 1:
        return QStringLiteral("C");
    case 4:
        return QStringLiteral("U");
    case 5:
        return QStringLiteral("D");
    case 6:
        return QStringLiteral("T");
    default:
        return QStringLiteral("O");
    }
}

QString DistributionCode(int inverseProfile)
{
    static const char* const codes[] = {"ND", "IND", "ILD", "LPD", "HPD", "IHD"};
    return inverseProfile >= 0 && inverseProfile < 6 ? QString::fromLatin1(codes[inverseProfile]) : QString();
}

QString PeakFinderCode(int estimate)
{
    static const char* const codes[] = {"N", "CP", "DP", "BP", "SP", "LP", "TP"};
    return estimate >= 0 && estimate < 7 ? QString::fromLatin1(codes[estimate]) : QString();
}

QString CodeLine(int profileType, int inverseProfile, double estimationRange, bool classifying, bool required)
{
    QString line = QStringLiteral("%1, %2").arg(ProfileTypeCode(profileType), DistributionCode(inverseProfile));
    line += QStringLiteral(", PR=+/-%1%").arg(QString::number(estimationRange, 'g', 6));
    line += classifying ? QStringLiteral(", CL-Yes") : QStringLiteral(", CL-No");
    if (required)
        line += QStringLiteral(", R");
    return line;
}

QString ProfileTitle(int number, const QString& name, const QString& phenotype)
{
    const QString k = QString::number(number);
    if (phenotype.isEmpty())
        return Translated(" %1. %2:  ").arg(k, name);
    if (!phenotype.contains(name, Qt::CaseInsensitive))
        return Translated(" %1. %2 (%3):  ").arg(k, name, phenotype);
    return Translated(" %1. %2:  ").arg(k, phenotype);
}

QString PointValueLine(double value, int estimate, bool fitted)
{
    QString line = CUtils::FormatNumber(value, 2, true, 0) + QStringLiteral(", ") + PeakFinderCode(estimate);
    if (fitted)
        line += QStringLiteral(", PF");
    return line;
}

int DerivedFontSize(int size, int reduction)
{
    const int derived = size - reduction;
    return derived > kSmallestFontSize ? derived : kSmallestFontSize;
}

QList<GradientStop> BandStops(int inverseProfile, double upper, double middle, double lower)
{
    const QColor white(Qt::white);
    const QColor grey(Qt::lightGray);
    switch (inverseProfile) {
    case 0:
        return {{upper, white}, {middle, grey}, {lower, white}};
    case 1:
        return {{upper, grey}, {middle, white}, {lower, grey}};
    case 2:
        return {{upper, grey}, {middle, white}};
    case 3:
        return {{upper, white}, {middle, grey}};
    case 4:
        return {{middle, grey}, {lower, white}};
    case 5:
        return {{middle, white}, {lower, grey}};
    default:
        return {};
    }
}

}  // namespace zv::design
