#pragma once
// Gives a head new centres and radii and builds the matching cone mesh, which newSupportData()
// returns; the visited mesh and the head's transform stay as they are until the caller installs
// the new mesh with KivoSupportHead::setData. The mesh of a hidden head is reached too.
#include "KivoNodeVistor.h"

#include <QSharedPointer>
#include <QVector3D>

class KivoHeadChangedVistor : public KivoNodeVistor
{
public:
    KivoHeadChangedVistor(QVector3D start, QVector3D end, float startRadius, float endRadius);
    ~KivoHeadChangedVistor() override;
    using KivoNodeVistor::apply;
    void apply(KivoSupportData& mesh) override;
    void apply(KivoSupportHead& node) override;

    // Null until a visit built one.
    QSharedPointer<KivoSupportData> newSupportData() const { return m_newData; }

private:
    QSharedPointer<KivoSupportData> m_newData;
    float m_startRadius;
    float m_endRadius;
    QVector3D m_start;
    QVector3D m_end;
};
