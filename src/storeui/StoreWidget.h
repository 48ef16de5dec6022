#pragma once
#include <QWidget>

// The online store page. For now a plain page that names itself; the store pages replace it.
class StoreWidget : public QWidget
{
    Q_OBJECT
public:
    explicit StoreWidget(QWidget* parent = nullptr);
};
