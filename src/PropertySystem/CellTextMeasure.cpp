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

// The measure of the text from the store, taken and kept when it is not there yet.
template <class Value, class Measure>
Value Remembered(QHash<QString, Value>& store, const QString& text, Measure measure)
{
    if (const auto found = store.constFind(text); found != store.cend())
        return found.value();
    if (store.size() >= kMaxTextsPerFont)
        store.clear();
    const Value value = measure();
    store.insert(text, value);
    return value;
}

}  // namespace

int TextAdvance(const QFont& font, const QString& text)
{
    return Remembered(StoreOf(font).advances, text,
                      [&] { return QFontMetrics(font).horizontalAdvance(text); });
}

QSize TextBoundingSize(const QFont& font, const QString& text)
{
    return Remembered(StoreOf(font).bounds, text, [&] { return QFontMetrics(font).boundingRect(text).size(); });
}

void ClearTextMeasures()
{
    Stores& stores = TheStores();
    stores.last = nullptr;
    stores.byFont.clear();
}

}  // namespace zv::propertycell
