/*
 * Turns the bytes of one layer into a QPainterPath and that into a mask image or millimetre
 * polygons. readTaggedLayer() fetches the bytes and the version, decodeLayer() picks the encoding
 * and runs the shared decode() walk, and renderLayer() or layerPolygons() consumes the path. The
 * factor that decodeLayer() returns states the path's scale and has to be passed on to either
 * consumer unchanged.
 */
#include "KivoLayerDecoder.h"

#include "KivoMaskRaster.h"

#include <QFile>
#include <QPainter>
#include <QPolygonF>
#include <QVector3D>

#include <cstdint>

namespace {

// Bytes that close a layer file written without a version record: its summary records.
constexpr qint64 kSummaryBytes = 18;

inline quint16 be16(const unsigned char* p)
{
    return quint16((p[0] << 8) | p[1]);
}

// The shifts are done unsigned and the result is then read as signed: FF FF FF 38 gives -200.
inline qint32 be32(const unsigned char* p)
{
    return qint32((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]));
}

enum class Token
{
    Begin,
    End,
    Marker,
    Parameter,
    Other
};

Token token2(const unsigned char* p)
{
    if (p[1] != 0xFF)
        return Token::Other;
    switch (p[0]) {
    case 0xFF:
        return Token::Begin;
    case 0xFE:
        return Token::End;
    case 0x1A:
        return Token::Marker;
    case 0x1B:
        return Token::Parameter;
    default:
        return Token::Other;
    }
}

// Read as a micrometre coordinate, each of the four tags would lie more than 268 metres from the
// centre, so no point of a real build area is mistaken for one.
Token token4(const unsigned char* p)
{
    if (p[1] != 0xFF || p[2] != 0xFF || p[3] != 0xFF)
        return Token::Other;
    switch (p[0]) {
    case 0xEF:
        return Token::Begin;
    case 0xEE:
        return Token::End;
    case 0x1A:
        return Token::Marker;
    case 0x1B:
        return Token::Parameter;
    default:
        return Token::Other;
    }
}

// The walk both encodings share; `point` reads one point at p (pointSize bytes available).
template <class TokenOf, class PointOf>
QPainterPath decode(const QByteArray& bytes, int tokenSize, int pointSize, int markerSkip, int parameterSkip,
                    TokenOf tokenOf, PointOf pointOf)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qint64 size = bytes.size();
    QPolygonF polygon;
    bool inside = false;
    qint64 pos = 0;
    // Fewer than three points enclose no area, so such a polygon is discarded.
    auto flush = [&] {
        if (polygon.size() >= 3)
            path.addPolygon(polygon);
        polygon.clear();
    };
    while (pos < size) {
        if (size - pos < tokenSize)
            break; // a partial token is the end of the bytes
        // Tags are looked for ahead of points at each step, also inside a polygon; what matches
        // none is a point there and filler elsewhere.
        const Token token = tokenOf(data + pos);
        switch (token) {
        case Token::Begin:
            flush();
            inside = true;
            pos += tokenSize;
            break;
        case Token::End:
            flush();
            return path;
        // The skips cover the whole record, tag included. Points gathered so far stay in polygon
        // and are added by the next Begin or End, while untagged data before that Begin is stepped
        // over one token size at a time.
        case Token::Marker:
            inside = false;
            pos += markerSkip;
            break;
        case Token::Parameter:
            inside = false;
            pos += parameterSkip;
            break;
        case Token::Other:
            if (!inside) {
                pos += tokenSize;
                break;
            }
            if (size - pos < pointSize)
                return path; // a truncated point: the open polygon is dropped
            polygon.append(pointOf(data + pos));
            pos += pointSize;
            break;
        }
    }
    // Reached when the bytes run out with no End tag; a polygon still open is not added.
    return path;
}

} // namespace

QPainterPath KivoLayerDecoder::parsePainterPath(const QByteArray& bytes, int divisor)
{
    const float a = divisor > 0 ? float(divisor) : 1.0f;
    return decode(bytes, 2, 4, 2, 10, token2,
                  [a](const unsigned char* p) { return QPointF(float(be16(p)) / a, float(be16(p + 2)) / a); });
}

// The factor is applied after the mapping so that it also scales the origin offset. With 50
// micrometre pixels and a 100 mm wide area, a stored 10000 is 10 mm, pixel (10 + 50) x 20 = 1200,
// and 2400 at factor 2.
QPainterPath KivoLayerDecoder::parsePainterPath2(const QByteArray& bytes, int factor, const QTransform& mmToPixel)
{
    const double a = factor > 0 ? factor : 1;
    return decode(bytes, 4, 8, 4, 12, token4, [a, &mmToPixel](const unsigned char* p) {
        const QPointF mm(float(be32(p)) * 0.001f, float(be32(p + 4)) * 0.001f);
        return mmToPixel.map(mm) * a;
    });
}

QTransform KivoLayerDecoder::mmToPixelTransform(const KivoPrinterProperty& property)
{
    const QVector3D area = property.computeBuildArea();
    const double scale = property.pixelSize() > 0 ? 1000.0 / property.pixelSize() : 1.0;
    QTransform transform;
    // QTransform applies the last call first: points are shifted by half the area, then scaled.
    // Swapping the two calls would add the millimetre offset as if it were pixels.
    transform.scale(scale, scale);
    transform.translate(area.x() / 2.0, area.y() / 2.0);
    return transform;
}

QTransform KivoLayerDecoder::pixelToMmTransform(const KivoPrinterProperty& property)
{
    return mmToPixelTransform(property).inverted();
}

float KivoLayerDecoder::readVersion(const QByteArray& head)
{
    static const char kVersionTag[] = {'\x0B', '\xFF', '\xFF', '\xFF'};
    if (head.size() < 8 || !head.startsWith(QByteArray::fromRawData(kVersionTag, 4)))
        return 1.0f;
    // A stored 20 gives 2.0, the value at which decodeLayer() switches encoding.
    return float(be32(reinterpret_cast<const unsigned char*>(head.constData()) + 4)) * 0.1f;
}

bool KivoLayerDecoder::readTaggedLayer(const QString& path, const QVector<KivoSliceWoker::LayerInfo>& records, int n,
                                       QByteArray* bytes, float* version)
{
    // When false is returned, neither output has been written.
    if (n < 1 || n > records.size())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *version = readVersion(file.read(8));
    const qint64 offset = records[n - 1].fileOffset;
    // A layer ends where the next begins. The last one has no successor: in a 1000 byte file with
    // offset 900 it covers 900 to 981, 82 bytes. A file under 18 bytes gives a negative end and so
    // empty bytes.
    const qint64 end = n == records.size() ? file.size() - kSummaryBytes : qint64(records[n].fileOffset);
    bytes->clear();
    // Offsets from a damaged file may point anywhere: read only what lies inside it.
    if (offset < 0 || offset >= file.size() || end <= offset || !file.seek(offset))
        return true;
    *bytes = file.read(qMin(end, file.size()) - offset);
    return true;
}

QPainterPath KivoLayerDecoder::decodeLayer(const QByteArray& bytes, float version, bool detail, int sliceScale,
                                           const QTransform& mmToPixel, int* factor)
{
    const int scale = sliceScale > 0 ? sliceScale : 1;
    const bool second = version >= 2.0f;
    QPainterPath path;
    // The first encoding stores coordinates already multiplied by the slice scale, so detail keeps
    // them and the plain view divides; the second stores micrometres, so detail multiplies. With
    // scale 4, a stored 300 in the first encoding is 75 at factor 1 or 300 at factor 4.
    if (!detail) {
        *factor = 1;
        path = second ? parsePainterPath2(bytes, 1, mmToPixel) : parsePainterPath(bytes, scale);
    } else {
        *factor = scale;
        path = second ? parsePainterPath2(bytes, scale, mmToPixel) : parsePainterPath(bytes, 1);
    }
    path.setFillRule(Qt::WindingFill);
    return path;
}

QImage KivoLayerDecoder::renderLayer(const QPainterPath& path, const KivoPrinterProperty& property, int factor)
{
    // The decoders build polygons only, so the sub-paths are the decoded polygons as they were.
    const QVector<QPolygonF> polygons = path.toSubpathPolygons().toVector();
    const int width = property.resolutionX() * factor, height = property.resolutionY() * factor;
    // The slicer's fill keeps an entry for every row an edge crosses. A job file is outside
    // input: a contour of a million edges zigzagging over every row would need tens of gigabytes
    // there. Past the bound the layer is filled by QPainter's aliased scanline fill, which holds
    // a row at a time and lights the same pixel centres; a slicer's layer stays far below it.
    if (width <= 0 || height <= 0 || KivoMaskRaster::crossingCount(polygons, height) <= kMaxFillCrossings)
        return KivoMaskRaster::image(polygons, width, height);
    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    // A new QImage has undefined pixels, so the black background must be written first.
    image.fill(0);
    QPainter painter(&image);
    // A pen would also light pixels along the outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    QPainterPath filled = path;
    filled.setFillRule(Qt::WindingFill);
    painter.drawPath(filled);
    return image;
}

QVector<QVector<QVector3D>> KivoLayerDecoder::layerPolygons(const QPainterPath& path, int factor,
                                                            const QTransform& pixelToMm, float height)
{
    QTransform toMm;
    toMm.scale(1.0 / (factor > 0 ? factor : 1), 1.0 / (factor > 0 ? factor : 1));
    // Undoes the factor first, then maps to millimetres: with the sizes used at
    // parsePainterPath2(), 2400 at factor 2 is pixel 1200, and 60 - 50 = 10 mm.
    toMm *= pixelToMm;
    QVector<QVector<QVector3D>> polygons;
    const QList<QPolygonF> subpaths = path.toSubpathPolygons(toMm);
    polygons.reserve(subpaths.size());
    for (const QPolygonF& polygon : subpaths) {
        QVector<QVector3D> points;
        points.reserve(polygon.size());
        for (const QPointF& p : polygon)
            points.append(QVector3D(float(p.x()), float(p.y()), height));
        polygons.append(points);
    }
    return polygons;
}
