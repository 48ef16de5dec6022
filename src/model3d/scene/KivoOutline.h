#pragma once
#include "KivoEffect.h"

#include <QVector4D>

// Draws its children normally, then again as wide wireframe stencilled so that only a rim
// around their silhouette shows. Needs a stencil buffer in the framebuffer it draws into.
class KivoOutline : public KivoEffect
{
public:
    class OutlineTechnique : public KivoTechnique
    {
    public:
        bool validate() const override { return true; }
        // Pass 1 marks the covered pixels in the stencil; pass 2 draws wide lines where no
        // mark is.
        void definePasses() override;

        void setWidth(float width) { m_width = width; }
        float getWidth() const { return m_width; }
        void setColor(const QVector4D& color) { m_color = color; }
        const QVector4D& getColor() const { return m_color; }

    private:
        float m_width = 2.0f;
        QVector4D m_color{1.0f, 1.0f, 1.0f, 1.0f};
    };

    KivoOutline();

    // Also reach the technique once it exists; passes already built keep their values.
    void setWidth(float width);
    float getWidth() const { return m_width; }
    void setColor(const QVector4D& color);
    const QVector4D& getColor() const { return m_color; }

    // Drawn in the rim pass instead of the children (say their silhouette's edges as lines);
    // null: the children's own wireframe. Wide lines are what a software renderer pays for most,
    // and of a mesh's edges only those on its silhouette can reach past the stencil.
    void setRim(const QSharedPointer<KivoNode>& rim) { m_rim = rim; }
    const QSharedPointer<KivoNode>& getRim() const { return m_rim; }

    void traverse(KivoNodeVistor& visitor) override;

protected:
    bool defineTechniques() override;

private:
    const QSharedPointer<OutlineTechnique>& technique();

    QSharedPointer<KivoNode> m_rim;
    float m_width = 1.0f;
    QVector4D m_color{1.0f, 1.0f, 1.0f, 1.0f};
    QSharedPointer<OutlineTechnique> m_technique;
};
