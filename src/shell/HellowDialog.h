#pragma once
#include "KivoInfoDialog.h"

class Ui_HellowDialog;

// The "What's New?" dialog: frameless and application-modal, it shows the release notes of the
// version. The form holds four feature pages too, but the dialog opens on the notes and hides
// every page selector and arrow, so only the notes and the header (title, close button) show.
// Dragged with the left button; the close button and Escape end it. Nothing is stored.
class HellowDialog : public KivoInfoDialog
{
    Q_OBJECT
public:
    explicit HellowDialog(QWidget* parent = nullptr);
    ~HellowDialog() override;

    // Back to the notes page with the navigation hidden, as after construction.
    void init();

public slots:
    // Page navigation; unreachable through the hidden buttons but kept working.
    void on_pushButton_selected0_clicked();
    void on_pushButton_selected1_clicked();
    void on_pushButton_selected2_clicked();
    void on_pushButton_selected3_clicked();
    void on_pushButton_selected4_clicked();
    void on_pushButton_pre_clicked();
    void on_pushButton_next_clicked();

private:
    // Makes the page current and leaves only that selector checked.
    void selectPage(int index, int selector);

    Ui_HellowDialog* ui;
};
