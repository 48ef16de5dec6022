#pragma once
#include "KivoFramelessDrag.h"

#include <QDialog>

namespace Ui {
class KivoDialog;
}

// Frameless dialog with a blue title bar (title and close button) above a content area in which a
// derived dialog builds its form. Dragged with the left button; each time it is shown it centres
// its content area over its parent (a parentless dialog keeps the standard placement).
class KivoDialog : public QDialog
{
    Q_OBJECT
public:
    KivoDialog(QString title, QWidget* parent);
    ~KivoDialog() override;

    void initWidget(QString title);
    // Puts content into the content area in a margin-less vertical box and resizes to fit.
    void setContent(QWidget* content);
    // The content area with its object name cleared, so a derived form can give it its own name.
    QWidget* contentWidget();

public slots:
    void on_m_pBtnKivoDialogClose_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::KivoDialog* ui;
    KivoFramelessDrag m_drag;
};
