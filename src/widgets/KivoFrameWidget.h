#pragma once
#include "KivoWidget.h"

// Base of the work area's side panels. getType() names the kind of panel: 0 one-click print,
// 1 position, 2 rotation, 3 size, 4 support container, 5 slice model, 6 3D text.
class KivoFrameWidget : public KivoWidget
{
public:
    explicit KivoFrameWidget(QWidget* parent);

    virtual int getType() = 0;
};
