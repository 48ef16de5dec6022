#pragma once
// Asks a builder for a part mesh; a short-lived local value around a builder it does not own.
#include "KivoSupportParam.h"

#include <QSharedPointer>

class KivoSupportBuilder;
class KivoSupportData;

class KivoDirector
{
public:
    explicit KivoDirector(KivoSupportBuilder* builder)
        : m_builder(builder)
    {
    }

    void setBuilder(KivoSupportBuilder* builder) { m_builder = builder; }
    // The builder's FormSupportData(shape), unchanged.
    QSharedPointer<KivoSupportData> StartMakeSupport(KivoSupportParam::SupportShape shape);

private:
    KivoSupportBuilder* m_builder;
};
