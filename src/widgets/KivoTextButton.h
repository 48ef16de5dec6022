#pragma once
#include <QPushButton>

// The dialogs' text button. It has no behaviour of its own: the application style sheet selects
// it by class name (and a few variants by object name) for its whole look.
class KivoTextButton : public QPushButton
{
    Q_OBJECT
public:
    explicit KivoTextButton(QWidget* parent = nullptr);
};
