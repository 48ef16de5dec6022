#pragma once
#include <QMatrix4x4>
#include <QString>
#include <QVariant>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

class QOpenGLShaderProgram;

// A named shader value. The same object is shared by every state set that holds it, so set()
// changes the value everywhere at once. set() may change the kind of the value.
class Uniform
{
public:
    Uniform(const QString& name, float value);
    Uniform(const QString& name, double value);
    Uniform(const QString& name, int value);
    Uniform(const QString& name, bool value);
    Uniform(const QString& name, const QVector2D& value);
    Uniform(const QString& name, const QVector3D& value);
    Uniform(const QString& name, const QVector4D& value);
    Uniform(const QString& name, const QMatrix4x4& value);

    void set(float value);
    void set(double value);
    void set(int value);
    void set(bool value);
    void set(const QVector2D& value);
    void set(const QVector3D& value);
    void set(const QVector4D& value);
    void set(const QMatrix4x4& value);

    const QString& getName() const { return m_name; }
    const QVariant& getValue() const { return m_value; }

    // Sends the value to the (bound) program under the name: bool and int as int, double and
    // float as float, vectors and matrices as themselves. A value of any other kind sends
    // nothing; a name the program lacks is ignored by Qt.
    void accept(QOpenGLShaderProgram& program) const;

private:
    QString m_name;
    QVariant m_value;
};
