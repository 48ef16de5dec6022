#pragma once
// Fetches the foot mesh of the set shape when it reaches a foot's mesh (shape 0: the column used
// under feet standing on a base); newSupportData() returns it for the foot's setData. Callers set
// the shape before the visit; it starts as the plus shape.
#include "KivoNodeVistor.h"
#include "KivoSupportParam.h"

#include <QSharedPointer>

class KivoFootDataChangedVistor : public KivoNodeVistor
{
public:
    KivoFootDataChangedVistor();
    ~KivoFootDataChangedVistor() override;
    using KivoNodeVistor::apply;
    void apply(KivoSupportData& mesh) override;

    void setShape(KivoSupportParam::SupportShape shape) { m_shape = shape; }
    // Null until a visit fetched one.
    QSharedPointer<KivoSupportData> newSupportData() const { return m_newData; }

private:
    QSharedPointer<KivoSupportData> m_newData;
    KivoSupportParam::SupportShape m_shape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
};
