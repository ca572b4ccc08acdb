#pragma once
// A paint device that records what is drawn on it instead of drawing: texts with their pen colour
// and font, filled rectangles with their brush, lines with their pen, pixmaps with their target
// rectangle, and ellipses, polygons, paths and points with the pen and brush they were drawn
// with.  Every position is in device coordinates (the painter's transform applied).  For checks that pixels cannot make (which text, in which colour, how many
// characters), independent of the fonts of the machine.

#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtGui/QPolygonF>

#include <vector>

class CPaintRecord
{
public:
    struct Text
    {
        QString text;
        QPointF at;
        QColor color;
        QFont font;
        QTransform transform;  // the painter's transform the text was drawn with
    };
    struct Fill
    {
        QRectF rect;
        QBrush brush;
        QPen pen;
    };
    struct Line
    {
        QLineF line;
        QPen pen;
    };
    struct Picture
    {
        QRectF target;
        QSize size;
        QRectF source;
    };
    struct Ellipse
    {
        QRectF rect;
        QPen pen;
        QBrush brush;
    };
    // A polygon (closed, filled by its rule) or a polyline (open).
    struct Polygon
    {
        QPolygonF points;
        QPen pen;
        QBrush brush;
        QPaintEngine::PolygonDrawMode mode;
        bool closed = false;
        Qt::FillRule fillRule = Qt::OddEvenFill;
    };
    struct Path
    {
        QPainterPath path;
        QPen pen;
        QBrush brush;
    };
    struct Point
    {
        QPointF at;
        QPen pen;
    };

    // All recorded texts joined, in drawing order.
    QStringList TextList() const
    {
        QStringList list;
        for (const Text& text : texts)
            list << text.text;
        return list;
    }

    std::vector<Text> texts;
    std::vector<Fill> fills;
    std::vector<Line> lines;
    std::vector<Picture> pictures;
    std::vector<Ellipse> ellipses;
    std::vector<Polygon> polygons;
    std::vector<Path> paths;
    std::vector<Point> points;

};

class CRecordingPaintEngine : public QPaintEngine
{
public:
    CRecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyFont)
            m_font = state.font();
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        record.texts.push_back({item.text(), m_transform.map(at), m_pen.color(), item.font(), m_transform});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            record.fills.push_back({m_transform.mapRect(rects[i]), m_brush, m_pen});
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            record.fills.push_back({m_transform.mapRect(QRectF(rects[i])), m_brush, m_pen});
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            record.lines.push_back({m_transform.map(lines[i]), m_pen});
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            record.lines.push_back({m_transform.map(QLineF(lines[i])), m_pen});
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        record.pictures.push_back({m_transform.mapRect(target), pixmap.size(), source});
    }
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override
    {
        record.pictures.push_back({m_transform.mapRect(target), image.size(), source});
    }
    void drawPath(const QPainterPath& path) override
    {
        record.paths.push_back({m_transform.map(path), m_pen, m_brush});
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << m_transform.map(points[i]);
        record.polygons.push_back({polygon, m_pen, m_brush, mode, mode != QPaintEngine::PolylineMode,
                                   mode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill});
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << m_transform.map(QPointF(points[i]));
        record.polygons.push_back({polygon, m_pen, m_brush, mode, mode != QPaintEngine::PolylineMode,
                                   mode == QPaintEngine::WindingMode ? Qt::WindingFill : Qt::OddEvenFill});
    }
    void drawEllipse(const QRectF& rect) override
    {
        record.ellipses.push_back({m_transform.mapRect(rect), m_pen, m_brush});
    }
    void drawEllipse(const QRect& rect) override { drawEllipse(QRectF(rect)); }
    void drawPoints(const QPointF* points, int count) override
    {
        for (int i = 0; i < count; ++i)
            record.points.push_back({m_transform.map(points[i]), m_pen});
    }
    void drawPoints(const QPoint* points, int count) override
    {
        for (int i = 0; i < count; ++i)
            record.points.push_back({m_transform.map(QPointF(points[i])), m_pen});
    }

    CPaintRecord record;

private:
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
};

class CRecordingPaintDevice : public QPaintDevice
{
public:
    explicit CRecordingPaintDevice(QSize size = QSize(400, 100)) : m_size(size) {}
    ~CRecordingPaintDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable CRecordingPaintEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
};
