#pragma once

class QOpenGLShaderProgram;
class KivoRenderSceneVistor;

// What a drawable's draw() receives: the program to draw with and the render visitor that
// calls it (null in picking passes). A plain copyable record.
class KivoRenderInfo
{
public:
    KivoRenderInfo();

    void setProgram(QOpenGLShaderProgram* program) { m_program = program; }
    // The program a drawable must draw with in the current pass; may be null.
    QOpenGLShaderProgram* getProgram() const { return m_program; }
    void setRenderVistor(KivoRenderSceneVistor* visitor) { m_renderVistor = visitor; }
    KivoRenderSceneVistor* getRenderVistor() const { return m_renderVistor; }

private:
    QOpenGLShaderProgram* m_program = nullptr;
    KivoRenderSceneVistor* m_renderVistor = nullptr;
};
