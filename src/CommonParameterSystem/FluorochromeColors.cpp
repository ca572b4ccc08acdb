#include "CommonParameterSystem/FluorochromeColors.h"

#include <cmath>
#include <limits>

SpectralRgb WavelengthToColor(int w)
{
    double r = 0;
    double g = 0;
    double b = 0;
    if (w >= 380 && w <= 439) {
        r = (440.0 - w) / 60.0;
        b = 1;
    } else if (w >= 440 && w <= 489) {
        g = (w - 440.0) / 50.0;
        b = 1;
    } else if (w >= 490 && w <= 509) {
        g = 1;
        b = (510.0 - w) / 20.0;
    } else if (w >= 510 && w <= 579) {
        r = (w - 510.0) / 70.0;
        g = 1;
    } else if (w >= 580 && w <= 644) {
        r = 1;
        g = (645.0 - w) / 65.0;
    } else if (w >= 645 && w <= 780) {
        r = 1;
    }
    double f = 0;
    if (w >= 380 && w <= 419)
        f = 0.3 + 0.7 * (w - 380.0) / 40.0;
    else if (w >= 420 && w <= 700)
        f = 1;
    else if (w >= 701 && w <= 780)
        f = 0.3 + 0.7 * (780.0 - w) / 80.0;
    const auto channel = [f](double component) {
        if (component == 0 || f == 0)
            return 0;
        return int(std::round(255.0 * std::pow(f * component, 0.8)));
    };
    return SpectralRgb{channel(r), channel(g), channel(b)};
}

int FluorochromeWavelength(const QString& text)
{
    const QString word = text.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    bool ok = false;
    const qint64 value = word.toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return 0;
    return int(value);
}

quint32 FluorochromeColor(const QString& text)
{
    const SpectralRgb rgb = WavelengthToColor(FluorochromeWavelength(text));
    return 0xFF000000u + quint32(rgb.red) * 65536u + quint32(rgb.green) * 256u + quint32(rgb.blue);
}

const QStringList& FluorochromeNames()
{
    static const QStringList names{
    QStringLiteral("000   Unknown"), QStringLiteral("555   6-Carboxyrhodamine 6G"),
    QStringLiteral("647   7-Aminoactinomycin D (7-AAD)"), QStringLiteral("455   7-Hydroxy-4-methylcoumarin"),
    QStringLiteral("526   Acridine orange+DNA"), QStringLiteral("650   Acridine orange+RNA"),
    QStringLiteral("442   Alexa Fluor 350"), QStringLiteral("421   Alexa Fluor 405"),
    QStringLiteral("539   Alexa Fluor 430"), QStringLiteral("519   Alexa Fluor 488"),
    QStringLiteral("525   Alexa Fluor 500"), QStringLiteral("540   Alexa Fluor 514"),
    QStringLiteral("554   Alexa Fluor 532"), QStringLiteral("573   Alexa Fluor 546"),
    QStringLiteral("565   Alexa Fluor 555"), QStringLiteral("603   Alexa Fluor 568"),
    QStringLiteral("617   Alexa Fluor 594"), QStringLiteral("628   Alexa Fluor 610"),
    QStringLiteral("647   Alexa Fluor 633"), QStringLiteral("647   Alexa Fluor 635"),
    QStringLiteral("668   Alexa Fluor 647"), QStringLiteral("690   Alexa Fluor 660"),
    QStringLiteral("702   Alexa Fluor 680"), QStringLiteral("723   Alexa Fluor 700"),
    QStringLiteral("775   Alexa Fluor 750"), QStringLiteral("491   AMCyan"),
    QStringLiteral("660   Allophycocyanin"), QStringLiteral("450   Aminomethylcoumarin, AMCA"),
    QStringLiteral("660   APC"), QStringLiteral("755   APC-Cy7"), QStringLiteral("785   APC-H7"),
    QStringLiteral("448   BD Horizon V450"), QStringLiteral("458   Bimane"), QStringLiteral("481   BOBO-1"),
    QStringLiteral("481   BO-PRO-1"), QStringLiteral("650   BODIPY 630/650"),
    QStringLiteral("665   BODIPY 650/665"), QStringLiteral("513   BODIPY FL"),
    QStringLiteral("574   BODIPY TMR-X"), QStringLiteral("617   BODIPY TR-X"),
    QStringLiteral("517   Calcein"), QStringLiteral("517   Calcein, AM"),
    QStringLiteral("615   Calcium Crimson indicator"), QStringLiteral("533   Calcium Green indicators"),
    QStringLiteral("576   Calcium Orange indicator"), QStringLiteral("587   Carboxy SNARF (low pH)"),
    QStringLiteral("635   Carboxy SNARF (high pH)"), QStringLiteral("420   Cascade Blue"),
    QStringLiteral("545   Cascade Yellow"), QStringLiteral("517   CFSE"),
    QStringLiteral("510   Cyanine, Cy2"), QStringLiteral("620   CyTRAK Orange"),
    QStringLiteral("461   DAPI"), QStringLiteral("635   Di-8-ANEPPS, Di-4-ANEPPS"),
    QStringLiteral("590   DiA"), QStringLiteral("665   DiD (DiIC18(5))"),
    QStringLiteral("565   DiI (DiIC18(3))"), QStringLiteral("501   DiO (DiOC18(3))"),
    QStringLiteral("779   DiR (DiIC18(7))"), QStringLiteral("697   DRAQ5"),
    QStringLiteral("530   ELF 97 alcohol"), QStringLiteral("544   Eosin"),
    QStringLiteral("556   ER Tracker Blue-White DPX"), QStringLiteral("617   EthD-1"),
    QStringLiteral("605   Ethidium bromide"), QStringLiteral("526   Fluo-3 indicator"),
    QStringLiteral("516   Fluo-4 indicator"), QStringLiteral("520   Fluorescein, FITC"),
    QStringLiteral("598   FM 1-43"), QStringLiteral("598   FM 1-43FX"), QStringLiteral("750   FM 4-64"),
    QStringLiteral("657   Fura Red indicator (low Ca2+)"),
    QStringLiteral("637   Fura Red indicator (high Ca2+)"),
    QStringLiteral("512   Fura-2 indicator (low Ca2+)"),
    QStringLiteral("505   Fura-2 indicator   (high Ca2+)"), QStringLiteral("516   GFP"),
    QStringLiteral("461   Hoechst 33258"), QStringLiteral("461   Hoechst 33342"),
    QStringLiteral("475   Indo-1   (low Ca2+)"), QStringLiteral("401   Indo-1   (high Ca2+)"),
    QStringLiteral("570   Indocarbocyanine, Cy3"), QStringLiteral("670   Indodicarbocyanine, Cy5"),
    QStringLiteral("525   JC-1   (monomer)"), QStringLiteral("595   JC-1   (aggregate)"),
    QStringLiteral("525   JC-9 (monomer)"), QStringLiteral("635   JC-9 (aggregate)"),
    QStringLiteral("555   JOE "), QStringLiteral("590   Lissamine rhodamine B"),
    QStringLiteral("536   Lucifer yellow CH"), QStringLiteral("425   LysoSensor Blue DND-167"),
    QStringLiteral("505   LysoSensor Green DND-153, DND-189"),
    QStringLiteral("540   LysoSensor Yellow/Blue (low pH)"),
    QStringLiteral("440   LysoSensor Yellow/Blue (high pH)"), QStringLiteral("511   LysoTracker Green"),
    QStringLiteral("592   LysoTracker Red"), QStringLiteral("531   Magnesium Green indicator"),
    QStringLiteral("460   Marina Blue"), QStringLiteral("516   MitoTracker Green FM "),
    QStringLiteral("576   MitoTracker Orange CMTMRos"), QStringLiteral("599   MitoTracker Red CMXRos"),
    QStringLiteral("490   Monobromobimane"), QStringLiteral("535   NBD amines "),
    QStringLiteral("525   NeuroTrace 500/525 green Nissl stain"), QStringLiteral("628   Nile red"),
    QStringLiteral("524   Oregon Green 488 and BAPTA indicators"), QStringLiteral("530   Oregon Green 514"),
    QStringLiteral("455   Pacific Blue"), QStringLiteral("551   Pacific Orange"),
    QStringLiteral("675   PerCP"), QStringLiteral("710   PerCP-Cy5.5"), QStringLiteral("575   PE"),
    QStringLiteral("670   PE-Cy5"), QStringLiteral("710   PE-Cy5.5"), QStringLiteral("760   PE-Cy7"),
    QStringLiteral("615   PE-TR"), QStringLiteral("456   POPO-1"), QStringLiteral("456   PO-PRO-1"),
    QStringLiteral("617   Propidium iodide"), QStringLiteral("525   Qdot 525"),
    QStringLiteral("565   Qdot 565"), QStringLiteral("605   Qdot 605"), QStringLiteral("655   Qdot 655"),
    QStringLiteral("705   Qdot 705"), QStringLiteral("800   Qdot 800"), QStringLiteral("585   Resorufin"),
    QStringLiteral("578   Rhod-2 indicator"), QStringLiteral("520   Rhodamine 110"),
    QStringLiteral("529   Rhodamine 123"), QStringLiteral("527   Rhodamine Green"),
    QStringLiteral("590   Rhodamine Red"), QStringLiteral("590   Rhodamine Red-X, RRX"),
    QStringLiteral("605   ROX"), QStringLiteral("575   RPE"), QStringLiteral("628   RPE-Alexa Fluor 610"),
    QStringLiteral("723   RPE-Alexa Fluor 700"), QStringLiteral("694   RPE-Cy5.5"),
    QStringLiteral("775   RPE-Cy7"), QStringLiteral("615   RPE-TR"),
    QStringLiteral("535   Sodium Green indicator"),
    QStringLiteral("454   SYTO Blue nucleic acid stains 40, 41, 42, 43"),
    QStringLiteral("478   SYTO Blue nucleic acid stains 44, 45"),
    QStringLiteral("543   SYTO Green nucleic acid stains 11, 14, 15, 20, 22, 25"),
    QStringLiteral("515   SYTO Green nucleic acid stains 12, 13, 16, 21, 23, 24"),
    QStringLiteral("552   SYTO Orange nucleic acid stains 80, 81, 82, 83"),
    QStringLiteral("583   SYTO Orange nucleic acid stains 84, 85"),
    QStringLiteral("632   SYTO Red nucleic acid stains 17, 59, 61, 64"),
    QStringLiteral("675   SYTO Red nucleic acid stains 60, 62, 63"),
    QStringLiteral("470   SYTOX Blue nucleic acid stain"),
    QStringLiteral("523   SYTOX Green nucleic acid stain"),
    QStringLiteral("570   SYTOX Orange nucleic acid stain"), QStringLiteral("650   Sytox Red"),
    QStringLiteral("570   Tetramethyl Rhodamine, TRITC"),
    QStringLiteral("580   Tetramethylrhodamine, Rhodamine B"),
    QStringLiteral("615   Texas Red and Texas Red-X"), QStringLiteral("620   Texas Red, TR"),
    QStringLiteral("480   Thiozole Orange"), QStringLiteral("533   TO-PRO-1"),
    QStringLiteral("660   TO-PRO-3"), QStringLiteral("533   TOTO-1"), QStringLiteral("660   TOTO-3"),
    QStringLiteral("602   X-rhod-1 indicator"), QStringLiteral("509   YO-PRO-1"),
    QStringLiteral("527   YFP"), QStringLiteral("631   YO-PRO-3"), QStringLiteral("509   YOYO-1"),
    QStringLiteral("631   YOYO-3"), QStringLiteral("437   Vybrant Violet (VV)"),
    };
    return names;
}
