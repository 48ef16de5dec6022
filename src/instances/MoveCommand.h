#pragma once
#include <QVector3D>

// A request of the position panel: where the bottom centre of the selection is to go.
class MoveCommand
{
public:
    QVector3D position;
};
