#pragma once
#include <QWidget>

// The model library page. For now a plain page that names itself; the model library replaces it.
class LibraryUI : public QWidget
{
    Q_OBJECT
public:
    explicit LibraryUI(QWidget* parent = nullptr);
};
