#pragma once
#include <QObject>
#include <QString>

// Area thresholds of the automatic layer values, mm²: [0] upper, [1] lower.
inline constexpr float AREA_BOUND[2] = {2500.0f, 100.0f};

// The fixed rules of the slicer that depend only on a layer's area or on the printer type: the
// lift speed, lift height and cooldown of layers set to automatic, the slice scale, the layer
// thickness in Z units and the converter's offset scales. They consult no file, setting or
// table; every operation is a pure function of its arguments (static, so a caller needs no
// instance) and may be called from any thread.
class KivoSliceSettingModel : public QObject
{
    Q_OBJECT

public:
    explicit KivoSliceSettingModel(QObject* parent = nullptr);

    // area: the layer's cross-section in mm². Above AREA_BOUND[0] the large class, above
    // AREA_BOUND[1] the middle one, else (a threshold itself and NaN included) the small one.
    // The printer type is not consulted.
    static int searchMoterSpeed(float area, QString printerType); // 10, 5, 3
    static int searchLiftHeight(float area, QString printerType); // 15, 8, 3 mm
    static int searchCooldown(float area, QString printerType);   // 4, 3, 2 s
    // Contour units per screen pixel in the layer file: 4 for "MORVO J", "MORVO J RVM" and "T1".
    static int searchSliceScale(QString printerType);
    // The thickness (mm) in the printer's Z units: × 6400, × 0.8 more for the kRUVA and OKAP
    // printers, truncated toward zero.
    static int searchThickness(double thickness, QString printerType);
    static double searchSliceOffsetScaleX(QString printerType); // 1.0
    static double searchSliceOffsetScaleY(QString printerType); // 1.0
    // True exactly for -1, the automatic value of cooldown, speed and lift height.
    static bool isAutoIntParameter(int value) { return value == -1; }

    // Plain stored values that nothing reads: the slicer takes these from the advanced settings.
    void setWallThickness(int value) { m_wallThickness = value; }
    int getWallThickness() const { return m_wallThickness; }
    void setFillStyle(int value) { m_fillStyle = value; }
    int getFillStyle() const { return m_fillStyle; }
    void setOffsetXScale(double value) { m_offsetXScale = value; }
    double getOffsetXScale() const { return m_offsetXScale; }
    void setOffsetYScale(double value) { m_offsetYScale = value; }
    double getOffsetYScale() const { return m_offsetYScale; }

private:
    int m_wallThickness = 0;
    int m_fillStyle = 0;
    double m_offsetXScale = 1.0;
    double m_offsetYScale = 1.0;
};
