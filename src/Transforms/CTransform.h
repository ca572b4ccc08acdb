#pragma once
// The mapping of a source rectangle onto a destination rectangle: an axis-parallel affine map in X
// and Y, optionally clamped to a clip rectangle.  Drag widgets move their points with it, the
// canvas maps page coordinates onto the widget, plots map data onto pixels.
//
// The twelve coordinates and the clip switch are properties (so that the transform is saved with
// its owner) and are mirrored into members, which the mappings read for every point.  The five
// 4 x 4 matrices are held, copied and saved for the owners; no mapping uses them.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>

#include <array>

class QDataStream;

class CTransform : public CDumbObject
{
    ZV_CLASS(CTransform)

public:
    static constexpr qint32 kXSrcLowKey = zv::KeyIdOf("XSrcLow");
    static constexpr qint32 kXSrcHighKey = zv::KeyIdOf("XSrcHigh");
    static constexpr qint32 kYSrcLowKey = zv::KeyIdOf("YSrcLow");
    static constexpr qint32 kYSrcHighKey = zv::KeyIdOf("YSrcHigh");
    static constexpr qint32 kXDstLowKey = zv::KeyIdOf("XDstLow");
    static constexpr qint32 kXDstHighKey = zv::KeyIdOf("XDstHigh");
    static constexpr qint32 kYDstLowKey = zv::KeyIdOf("YDstLow");
    static constexpr qint32 kYDstHighKey = zv::KeyIdOf("YDstHigh");
    static constexpr qint32 kClipOnKey = zv::KeyIdOf("ClipOn");
    static constexpr qint32 kXClpLowKey = zv::KeyIdOf("XClpLow");
    static constexpr qint32 kXClpHighKey = zv::KeyIdOf("XClpHigh");
    static constexpr qint32 kYClpLowKey = zv::KeyIdOf("YClpLow");
    static constexpr qint32 kYClpHighKey = zv::KeyIdOf("YClpHigh");

    static constexpr int kMatrixCount = 5;
    using Matrix = std::array<std::array<double, 4>, 4>;

    CTransform();
    ~CTransform() override;

    // Everything 0, clipping off, the matrices the identity.
    void Reset();
    // Two corner points each (not a position and a size).
    void SetSourceRect(double x1, double y1, double x2, double y2);
    // The clip range becomes the destination's, and clipping is on unless all four are 0.
    void SetDestinationRect(double x1, double y1, double x2, double y2);
    void UpdateScales();

    QPointF MapPoint(const QPointF& point) const { return {MapX(point.x()), MapY(point.y())}; }
    double MapX(double x) const;
    double MapY(double y) const;
    // The two corners mapped; width and height negative where the map mirrors an axis.
    QRectF MapRect(const QRectF& rectangle) const;
    // Left and right with the X map, top and bottom with the Y map, rounded half away from zero.
    void MapIntRect(QRect& rectangle) const;

    virtual void CopyTransform(CDumbObject* source);

    // The five matrices, 16 doubles each, row by row.
    void WriteMatrices(QDataStream& stream) const;
    void ReadMatrices(QDataStream& stream);

    double GetXScale() const { return m_xScale; }
    double GetYScale() const { return m_yScale; }
    bool IsClipping() const { return m_clipOn; }
    Matrix& GetMatrix(int index) { return m_matrices[std::size_t(index)]; }
    const Matrix& GetMatrix(int index) const { return m_matrices[std::size_t(index)]; }

    // The object, then the five matrices; after reading, the scales.  Matrices that cannot be read
    // whole are left as they were and the read fails.
    void Serialize(CArchive& archive) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    // The member that mirrors a coordinate key; null for other keys.
    double* MemberOf(qint32 key);

    double m_xSrcLow = 0;
    double m_xSrcHigh = 0;
    double m_ySrcLow = 0;
    double m_ySrcHigh = 0;
    double m_xDstLow = 0;
    double m_xDstHigh = 0;
    double m_yDstLow = 0;
    double m_yDstHigh = 0;
    bool m_clipOn = false;
    double m_xClpLow = 0;
    double m_xClpHigh = 0;
    double m_yClpLow = 0;
    double m_yClpHigh = 0;
    double m_xScale = 0;
    double m_yScale = 0;
    std::array<Matrix, kMatrixCount> m_matrices{};
};
