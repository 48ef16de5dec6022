#include "KivoRendSupportFilterFaceVisitor.h"

#include "KivoModelData.h"
#include "KivoModelInstance.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

namespace {

// One linked program per context. Generation runs thousands of ray and segment tests per model;
// compiling and linking a program for each made the link the main cost of a test. The entry goes
// when its context is destroyed (the program's GL object goes with the context).
QSharedPointer<QOpenGLShaderProgram> programForCurrentContext()
{
    static QMutex mutex;
    static QHash<QOpenGLContext*, QSharedPointer<QOpenGLShaderProgram>> programs;

    QOpenGLContext* context = QOpenGLContext::currentContext();
    QMutexLocker lock(&mutex);
    auto found = programs.constFind(context);
    if (found != programs.constEnd())
        return found.value();

    QSharedPointer<QOpenGLShaderProgram> program(new QOpenGLShaderProgram);
    // Compile and link results are not checked: a program that failed draws nothing, and every
    // caller reads an empty image as "no face".
    program->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/vshaderRendFaceForSupport.glsl"));
    program->addShaderFromSourceFile(QOpenGLShader::Fragment, QStringLiteral(":/fshaderRendFaceForSupport.glsl"));
    program->link();
    if (context) {
        programs.insert(context, program);
        QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, [context]() {
            QSharedPointer<QOpenGLShaderProgram> dropped;
            QMutexLocker lock(&mutex);
            dropped = programs.take(context);
            lock.unlock();
            // `dropped` is deleted here, while the context is still current.
        });
    }
    return program;
}

} // namespace

KivoRendSupportFilterFaceVisitor::KivoRendSupportFilterFaceVisitor()
    : KivoNodeVistor(VisitChildren)
    , m_program(programForCurrentContext())
{
    m_program->bind();
}

KivoRendSupportFilterFaceVisitor::~KivoRendSupportFilterFaceVisitor() = default;

void KivoRendSupportFilterFaceVisitor::apply(KivoModelInstance& node)
{
    m_model.setToIdentity();
    node.computeLocalToWorldMatrix(m_model);
    traverse(node);
}

void KivoRendSupportFilterFaceVisitor::apply(KivoModelData& node)
{
    // Bound again: a draw between construction and this call may have bound another program.
    m_program->bind();
    m_program->setUniformValue("projection", m_projection);
    m_program->setUniformValue("modelView", m_view * m_model);
    m_renderInfo.setProgram(m_program.data());
    node.draw(m_renderInfo);
}

bool KivoRendSupportFilterFaceVisitor::isMirrored(const KivoModelInstance& instance)
{
    return KivoModelInstance::isOddMirror(instance.getMirrorFlag());
}

void KivoRendSupportFilterFaceVisitor::cullFaces(bool mirrored, bool frontFaces)
{
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    if (!gl->glIsEnabled(GL_CULL_FACE))
        gl->glEnable(GL_CULL_FACE);
    gl->glCullFace(mirrored != frontFaces ? GL_FRONT : GL_BACK);
}
