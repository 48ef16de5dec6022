#pragma once
#include <QSharedPointer>
#include <QtGlobal>

class KivoSupportInstance;

// The record of the never-built single drag command: a plain value and one part.
class CustomDragCommandInfo
{
public:
    quint64 value = 0;
    QSharedPointer<KivoSupportInstance> support;
};
