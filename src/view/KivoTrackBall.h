#pragma once
#include "KivoDrawable.h"

// The rotation gizmo of the work view; visited through its own apply() overload. So far it keeps
// only the values the view sets on it (ring segments, radius, visibility, selection); the rings
// themselves are not drawn yet.
class KivoTrackBall : public KivoDrawable
{
public:
    KivoTrackBall();

    void accept(KivoNodeVistor& visitor) override;

    void setNumSegments(int segments) { m_numSegments = segments; }
    int getNumSegments() const { return m_numSegments; }
    void setRadius(float radius) { m_radius = radius; }
    float getRadius() const { return m_radius; }
    // Nothing to build while the rings are not drawn; kept so the view's set-up reads as it will.
    void build() {}
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void setGlobalVisible(bool visible) { m_globalVisible = visible; }
    bool isGlobalVisible() const { return m_globalVisible; }
    void setHasSelectedInstance(bool has) { m_hasSelectedInstance = has; }
    bool hasSelectedInstance() const { return m_hasSelectedInstance; }

private:
    int m_numSegments = 0;
    float m_radius = 1.0f;
    bool m_visible = false;
    bool m_globalVisible = true;
    bool m_hasSelectedInstance = false;
};
