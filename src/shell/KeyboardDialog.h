#pragma once
#include "KivoInfoDialog.h"

class Ui_KeyboardDialog;

// The "Keyboard Shortcuts" dialog of the help menu: a fixed table of the work area's shortcuts
// (it binds no key). On macOS the Ctrl and Delete key names are replaced by the Mac names
// ("command+N", "fn+delete"). Frameless and application-modal; dragged with the left button;
// OK, the close button and Escape end it.
class KeyboardDialog : public KivoInfoDialog
{
    Q_OBJECT
public:
    explicit KeyboardDialog(QWidget* parent = nullptr);
    ~KeyboardDialog() override;

public slots:
    void on_Key_OK_clicked();

private:
    Ui_KeyboardDialog* ui;
};
