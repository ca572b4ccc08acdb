#include "PropertySystem/CellTextMeasure.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <map>

namespace zv::propertycell {

namespace {

// Texts kept per font before its store starts again.
constexpr qsizetype kMaxTextsPerFont = 20000;

struct FontMeasures
{
    QHash<QString, int> advances;
    QHash<QString, QSize> bounds;
};

// The stores by font key and resolution, and the font asked for last, whose store is found
// without building its key (the cells of a table mostly share one font).
struct Stores
{
    std::map<QString, FontMeasures> byFont;
    QFont lastFont;
    qreal lastDpi = -1;
    FontMeasures* last = nullptr;
};

Stores& TheStores()
{
    static Stores stores;
    return stores;
}

FontMeasures& StoreOf(const QFont& font)
{
    Stores& stores = TheStores();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 0.0;
    if (stores.last && dpi == stores.lastDpi && font == stores.lastFont)
        return *stores.last;
    QString key = font.key();
    key += QLatin1Char('@');
    key += QString::number(dpi);
    stores.last = &stores.byFont[key];
    stores.lastFont = font;
    stores.lastDpi = dpi;
    return *stores.last;
}

}  // namespace

int TextAdvance(const QFont& font, const QString& text)
{
    FontMeasures& store = StoreOf(font);
    if (const auto found = store.advances.constFind(text); found != store.advances.cend())
        return found.value();
    if (store.advances.size() >= kMaxTextsPerFont)
        store.advances.clear();
    const int width = QFontMetrics(font).horizontalAdvance(text);
    store.advances.insert(text, width);
    return width;
}

QSize TextBoundingSize(const QFont& font, const QString& text)
{
    FontMeasures& store = StoreOf(font);
    if (const auto found = store.bounds.constFind(text); found != store.bounds.cend())
        return found.value();
    if (store.bounds.size() >= kMaxTextsPerFont)
        store.bounds.clear();
    const QSize size = QFontMetrics(font).boundingRect(text).size();
    store.bounds.insert(text, size);
    return size;
}

void ClearTextMeasures()
{
    Stores& stores = TheStores();
    stores.last = nullptr;
    stores.byFont.clear();
}

}  // namespace zv::propertycell
