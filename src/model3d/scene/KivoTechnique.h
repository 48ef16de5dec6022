#pragma once
#include "KivoStateSet.h"

#include <QSharedPointer>
#include <QVector>

class KivoEffect;
class KivoNodeVistor;

// One way of drawing an effect: a list of passes, each a state set under which the effect's
// children are drawn once by the render visitor. Other visitors see the children once.
class KivoTechnique
{
public:
    KivoTechnique();
    virtual ~KivoTechnique();

    // True when the technique can be used here.
    virtual bool validate() const = 0;
    // Fills the pass list; called once, at the first traversal.
    virtual void definePasses() = 0;

    void addPass(const QSharedPointer<KivoStateSet>& pass) { m_passes.append(pass); }
    int getNumPasses() const { return m_passes.size(); }
    QSharedPointer<KivoStateSet> getPass(int index) const { return m_passes.value(index); }

    void traverse(KivoNodeVistor& visitor, KivoEffect* effect);

protected:
    QVector<QSharedPointer<KivoStateSet>> m_passes;
};
