/*
 * Keeps a shader uniform's name with its value in a QVariant, whose runtime type later picks the
 * setUniformValue overload. The constructor or setter overload chosen by the caller fixes that
 * type. Values reach OpenGL only in accept, and the program given to it must be bound, since
 * setUniformValue writes to the current program.
 */
#include "Uniform.h"

#include <QOpenGLShaderProgram>

Uniform::Uniform(const QString& name, float value) : m_name(name), m_value(value) {}
Uniform::Uniform(const QString& name, double value) : m_name(name), m_value(value) {}
Uniform::Uniform(const QString& name, int value) : m_name(name), m_value(value) {}
Uniform::Uniform(const QString& name, bool value) : m_name(name), m_value(value) {}
Uniform::Uniform(const QString& name, const QVector2D& value) : m_name(name), m_value(value) {}
Uniform::Uniform(const QString& name, const QVector3D& value) : m_name(name), m_value(value) {}
Uniform::Uniform(const QString& name, const QVector4D& value) : m_name(name), m_value(value) {}
Uniform::Uniform(const QString& name, const QMatrix4x4& value) : m_name(name), m_value(value) {}

void Uniform::set(float value) { m_value = QVariant(value); }
void Uniform::set(double value) { m_value = QVariant(value); }
// A setter replaces the type as well as the value: set(2) on a float uniform stores an int, which
// accept sends as GLint and OpenGL rejects for a GLSL float; write set(2.0f).
void Uniform::set(int value) { m_value = QVariant(value); }
void Uniform::set(bool value) { m_value = QVariant(value); }
void Uniform::set(const QVector2D& value) { m_value = QVariant(value); }
void Uniform::set(const QVector3D& value) { m_value = QVariant(value); }
void Uniform::set(const QVector4D& value) { m_value = QVariant(value); }
void Uniform::set(const QMatrix4x4& value) { m_value = QVariant(value); }

void Uniform::accept(QOpenGLShaderProgram& program) const
{
    const QByteArray name = m_name.toLatin1();
    switch (m_value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
        // A bool goes out as 0 or 1, which OpenGL accepts for a GLSL bool.
        program.setUniformValue(name.constData(), static_cast<GLint>(m_value.toInt()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles are narrowed to float here, so digits beyond about the seventh are lost.
        program.setUniformValue(name.constData(), static_cast<GLfloat>(m_value.toFloat()));
        break;
    case QMetaType::QMatrix4x4:
        program.setUniformValue(name.constData(), m_value.value<QMatrix4x4>());
        break;
    case QMetaType::QVector2D:
        program.setUniformValue(name.constData(), m_value.value<QVector2D>());
        break;
    case QMetaType::QVector3D:
        program.setUniformValue(name.constData(), m_value.value<QVector3D>());
        break;
    case QMetaType::QVector4D:
        program.setUniformValue(name.constData(), m_value.value<QVector4D>());
        break;
    default:
        // Any other stored type sends nothing, and the program keeps the uniform's previous value.
        break;
    }
}
