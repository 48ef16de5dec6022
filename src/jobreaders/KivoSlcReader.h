#pragma once
// Sequential reader of an SLC contour file: the text header (up to and including the first
// 0D 0A 1A, at most 2048 bytes examined), 256 reserved bytes, the sampling table, then per layer
// a Z level and its boundaries of little-endian float vertices, until the boundary count
// 0xFFFFFFFF. Header keywords, line-width compensation and gap counts are not interpreted.
//
// The file comes from outside: every count (table entries, boundaries, vertices) is checked
// against the bytes left in the device before anything is allocated, offsets are 64-bit, and
// non-finite numbers are refused. Failure contract: readHeader() returns false and readLayer()
// returns Error with a readable errorString(); after an error the reader reads nothing more.
// Only the current layer is held in memory. Pure Qt Core, usable on any one thread.
#include <QCoreApplication>
#include <QMap>
#include <QPolygonF>
#include <QString>
#include <QVector>

class QIODevice;

class KivoSlcReader
{
    Q_DECLARE_TR_FUNCTIONS(KivoSlcReader)

public:
    static constexpr int kMaxHeaderBytes = 2048;
    static constexpr int kReservedBytes = 256;
    static constexpr quint32 kEndOfLayers = 0xFFFFFFFFu;

    struct Layer
    {
        float z = 0.0f;
        // The boundaries in file order; every vertex kept, a closing vertex included.
        QVector<QPolygonF> boundaries;
    };

    enum class Status
    {
        Layer, // a layer was read (it may have no boundaries)
        End,   // the end marker was read
        Error  // truncated or malformed input: see errorString()
    };

    // The device must be open for reading; its size() bounds every count.
    explicit KivoSlcReader(QIODevice* device);

    // Header, reserved area and sampling table.
    bool readHeader();
    Status readLayer(Layer& layer);

    // Minimum Z -> layer thickness, mm; a repeated minimum Z keeps the later thickness.
    const QMap<float, float>& samplingTable() const { return m_sampling; }
    qint64 consumed() const { return m_consumed; }
    qint64 size() const { return m_size; }
    qint64 headerLength() const { return m_headerLength; }
    QString errorString() const { return m_error; }

private:
    bool readBytes(char* data, qint64 count, const char* what);
    bool readUInt32(quint32& value, const char* what);
    bool readFloat(float& value, const char* what);
    bool fail(const QString& message);
    qint64 left() const { return m_size - m_consumed; }

    QIODevice* m_device = nullptr;
    qint64 m_size = 0;
    qint64 m_consumed = 0;
    qint64 m_headerLength = 0;
    QMap<float, float> m_sampling;
    QByteArray m_buffer;
    QString m_error;
    bool m_failed = false;
};
