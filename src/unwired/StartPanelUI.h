#pragma once
#include <QWidget>

// An empty panel.
class StartPanelUI : public QWidget
{
    Q_OBJECT
public:
    explicit StartPanelUI(QWidget* parent = nullptr);
};
