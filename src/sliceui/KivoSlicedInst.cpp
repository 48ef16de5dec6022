/*
 * Sets the current draw colour and builds a placement that is dropped again before returning, so
 * the caller's matrix stays as it was.
 */
#include "KivoSlicedInst.h"

#include <GL/gl.h>

const QColor KivoSlicedInst::sColor(71, 140, 187, 255);

KivoSlicedInst::KivoSlicedInst(KivoModelData* model)
    : m_model(model)
    , m_pos(0, 0, 0)
    , m_rot(0, 0, 0)
    , m_scale(0, 0, 0)
{
}

void KivoSlicedInst::render()
{
    glPushMatrix();
    glColor3ub(static_cast<GLubyte>(sColor.red()), static_cast<GLubyte>(sColor.green()),
               static_cast<GLubyte>(sColor.blue()));
    glTranslatef(m_pos.x(), m_pos.y(), m_pos.z());
    // Fixed-function calls apply in reverse: scale, Z, X, Y, then the move.
    glRotatef(m_rot.y(), 0.0f, 1.0f, 0.0f);
    glRotatef(m_rot.x(), 1.0f, 0.0f, 0.0f);
    glRotatef(m_rot.z(), 0.0f, 0.0f, 1.0f);
    glScalef(m_scale.x(), m_scale.y(), m_scale.z());
    glPopMatrix();
}
