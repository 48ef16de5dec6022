#pragma once
// The one process-wide store of the support parameters that the support panels edit and that
// click-to-add, drawing and editing read at the moment of use, with the display names of its
// enumerations. It computes nothing. Setters with a notify flag tell the registered delegates (the
// support panels) when the flag is set; the others never do. GUI thread only: automatic generation
// runs on a worker and reads the copy its request carried (KivoSupportSettings), never this store.
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class KivoSupportParam : public QObject
{
    Q_OBJECT
public:
    // Every enumeration here comes from files and settings as a number; with a fixed underlying
    // type an unknown number is a value the code can refuse, not undefined behaviour.
    // Body form: 1 plain ("Plus"), 2 octagonal ("Octagon"), 0 only on a foot standing on a base.
    enum SupportShape : int
    {
        SUPPORT_SHAPE_ON_BASE = 0,
        SUPPORT_SHAPE_PLUS = 1,
        SUPPORT_SHAPE_OCTAGON = 2
    };
    // 1 "Point" (no slab), 2 "Linear", 3 "Triangular", 4 "Full".
    enum BaseStyle : int
    {
        BASE_STYLE_POINT = 1,
        BASE_STYLE_LINEAR = 2,
        BASE_STYLE_TRIANGULAR = 3,
        BASE_STYLE_FULL = 4
    };
    enum SupportStructure : int
    {
        SUPPORT_STRUCTURE_TREE = 0,
        SUPPORT_STRUCTURE_SINGLE = 1
    };
    enum EditMode : int
    {
        EDIT_MODE_NORMAL = 0,
        EDIT_MODE_ADVANCED = 1
    };
    // No named values; only 0 is ever held.
    enum SupportTouchPointStyle : int
    {
        TOUCH_POINT_STYLE_DEFAULT = 0
    };

    // Told synchronously, in registration order, by notifyUI().
    class KivoSupportParamDelegate
    {
    public:
        virtual ~KivoSupportParamDelegate() = default;
        virtual void supportParamValueChanged() = 0;
    };

    // The single store, created with the initial values on the first call (not guarded: the
    // first call comes from the GUI thread during start-up); never destroyed while running.
    static KivoSupportParam* Instance();
    ~KivoSupportParam() override;

    SupportStructure supportStyle() const { return m_structure; }
    void setSupportStyle(SupportStructure style, bool notify);
    // A text that is no display name keeps the previous value.
    void setSupportStyle(const QString& name, bool notify);
    SupportShape supportShape() const { return m_shape; }
    void setSupportShape(SupportShape shape) { m_shape = shape; }
    void setSupportShape(const QString& name);
    BaseStyle baseStyle() const { return m_baseStyle; }
    void setBaseStyle(BaseStyle style) { m_baseStyle = style; }
    void setBaseStyle(const QString& name, bool notify);
    EditMode editModeStyle() const { return m_editMode; }
    void setEditModeStyle(EditMode mode) { m_editMode = mode; }
    void setEditModeStyle(const QString& name);
    SupportTouchPointStyle touchPointStyle() const { return m_touchPointStyle; }
    void setTouchPointStyle(SupportTouchPointStyle style, bool notify);
    void setTouchPointStyle(const QString& name, bool notify);

    // Head radius at the touch point over the touch-point radius (0.5 to 1.0).
    float currentTouchHeadRate() const { return m_touchHeadRate; }
    void setCurrentTouchHeadRate(float rate, bool notify);
    // The text is a decimal number, as the ratio map's keys are written.
    void setCurrentTouchHeadRate(const QString& rate, bool notify);
    void setSupportTouchHeadTouchRate(float rate, bool notify);

    // Lengths in millimetres, the angle in degrees.
    float supportPointSpace() const { return m_pointSpace; }
    void setSupportPointSpace(float space, bool notify);
    float supportTouchPointRadius() const { return m_touchPointRadius; }
    // A negative radius is ignored entirely (nothing stored, nobody told); so are the next two.
    void setSupportTouchPointRadius(float radius, bool notify);
    float supportHeadLength() const { return m_headLength; }
    void setSupportHeadLength(float length, bool notify);
    float supportBodyRadius() const { return m_bodyRadius; }
    void setSupportBodyRadius(float radius, bool notify);
    float tiltAngle() const { return m_tiltAngle; }
    void setTiltAngle(float angle, bool notify);
    // Base thickness and model lift.
    float footHeight() const { return m_footHeight; }
    void setFootHeight(float height, bool notify);

    bool hasConn() const { return m_hasConn; }
    void setHasConn(bool on) { m_hasConn = on; }
    bool showAllSupport() const { return m_showAllSupport; }
    void setShowAllSupport(bool on) { m_showAllSupport = on; }
    bool generateLittleSupport() const { return m_generateLittleSupport; }
    void setGenerateLittleSupport(bool on) { m_generateLittleSupport = on; }
    bool internalSupport() const { return m_internalSupport; }
    void setInternalSupport(bool on) { m_internalSupport = on; }

    // Display names; empty text for a value without one.
    QString supportStyleString(SupportStructure style) const { return m_structureNames.value(style); }
    QString trayStyleString(BaseStyle style) const { return m_baseStyleNames.value(style); }
    QString touchPointStyleString(SupportTouchPointStyle style) const { return m_touchPointStyleNames.value(style); }
    QString currentSupportShapeText() const { return m_shapeNames.value(m_shape); }
    // The names in ascending order of value.
    QStringList supportStyleStringList() const { return m_structureNames.values(); }
    QStringList supportShapeNames() const { return m_shapeNames.values(); }
    QStringList trayStyleStringList() const { return m_baseStyleNames.values(); }
    QStringList touchPointStyleStringList() const { return m_touchPointStyleNames.values(); }
    QMap<EditMode, QString> modelStyleMap() const { return m_editModeNames; }
    // Ratio text ("0.5" .. "1.0") to percent text, so "50%" comes first.
    QMap<QString, QString> supportTouchHeadTouchRate() const { return m_rateNames; }

    // No duplicate check: a delegate registered twice is told twice.
    void registerParamDelegate(KivoSupportParamDelegate* delegate) { m_delegates.append(delegate); }
    // Removes the first occurrence; nothing when absent.
    void unRegisterParamDelegate(KivoSupportParamDelegate* delegate) { m_delegates.removeOne(delegate); }
    void notifyUI();

private:
    KivoSupportParam();

    SupportStructure m_structure = SUPPORT_STRUCTURE_TREE;
    SupportShape m_shape = SUPPORT_SHAPE_PLUS;
    BaseStyle m_baseStyle = BASE_STYLE_LINEAR;
    EditMode m_editMode = EDIT_MODE_NORMAL;
    SupportTouchPointStyle m_touchPointStyle = TOUCH_POINT_STYLE_DEFAULT;
    float m_touchHeadRate = 0.5f;
    float m_pointSpace = 4.8f;
    float m_touchPointRadius = 0.3f;
    float m_headLength = 1.8f;
    float m_bodyRadius = 1.0f;
    float m_tiltAngle = 0.0f;
    float m_footHeight = 1.0f;
    bool m_hasConn = true;
    bool m_showAllSupport = true;
    bool m_generateLittleSupport = false;
    bool m_internalSupport = true;

    QMap<SupportStructure, QString> m_structureNames;
    QMap<SupportShape, QString> m_shapeNames;
    QMap<BaseStyle, QString> m_baseStyleNames;
    QMap<EditMode, QString> m_editModeNames;
    QMap<SupportTouchPointStyle, QString> m_touchPointStyleNames;
    QMap<QString, QString> m_rateNames;
    QVector<KivoSupportParamDelegate*> m_delegates;
};
