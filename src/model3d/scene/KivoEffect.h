#pragma once
#include "KivoGroup.h"
#include "KivoTechnique.h"

#include <QSharedPointer>
#include <QVector>

// A group whose children are drawn through a technique: the first valid one of those the
// subclass defines at the first traversal. An effect whose techniques cannot be defined draws
// nothing and tries again at the next traversal.
class KivoEffect : public KivoGroup
{
public:
    KivoEffect();
    ~KivoEffect() override;

    void traverse(KivoNodeVistor& visitor) override;
    // The plain group traversal of the children.
    void inheritedTraverse(KivoNodeVistor& visitor) { KivoGroup::traverse(visitor); }
    void addTechnique(const QSharedPointer<KivoTechnique>& technique) { m_techniques.append(technique); }
    int getNumTechniques() const { return m_techniques.size(); }
    // -1 until the first traversal chooses one.
    int getSelectedTechnique() const { return m_selectedTechnique; }

protected:
    // Adds the techniques with addTechnique(); false when they cannot be defined.
    virtual bool defineTechniques() = 0;

private:
    QVector<QSharedPointer<KivoTechnique>> m_techniques;
    bool m_techniquesDefined = false;
    int m_selectedTechnique = -1;
};
