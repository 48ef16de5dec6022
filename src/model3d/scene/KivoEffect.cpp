/*
 * Defines techniques lazily, picks one once, and hands the traversal to it.
 */
#include "KivoEffect.h"
#include "KivoLogCategories.h"

#include <QtDebug>

KivoEffect::KivoEffect() = default;

KivoEffect::~KivoEffect() = default;

void KivoEffect::traverse(KivoNodeVistor& visitor)
{
    if (!m_techniquesDefined) {
        // Drops what a failed attempt may have added, so a retry does not list techniques twice.
        m_techniques.clear();
        m_techniquesDefined = defineTechniques();
        if (!m_techniquesDefined) {
            qCDebug(kivoScene) << "could not define techniques for effect!";
            return;
        }
    }
    if (m_selectedTechnique < 0) {
        // Index 0 stands when no technique validates; the choice is then kept for later
        // traversals.
        m_selectedTechnique = 0;
        for (int i = 0; i < m_techniques.size(); ++i) {
            if (m_techniques[i]->validate()) {
                m_selectedTechnique = i;
                break;
            }
        }
    }
    // False only for an empty list, whose effect is walked as a plain group.
    if (m_selectedTechnique < m_techniques.size())
        m_techniques[m_selectedTechnique]->traverse(visitor, this);
    else
        inheritedTraverse(visitor);
}
