#pragma once
#include "KivoInfoDialog.h"

class Ui_AboutKivoDialog;

// The "About" dialog of the help menu: product name and version, logo and rights notice.
// Frameless and application-modal; dragged with the left button; OK, the close button and Escape
// end it. Nothing is stored.
class AboutUsUI : public KivoInfoDialog
{
    Q_OBJECT
public:
    explicit AboutUsUI(QWidget* parent = nullptr);
    ~AboutUsUI() override;

    // Window flags, modality, and the version without its "VERSION:" prefix beside the name.
    void initWidget();

public slots:
    void on_About_OK_clicked();

private:
    Ui_AboutKivoDialog* ui;
};
