/*
 * Gives derived dialogs a frameless window whose title, dragging and placement are handled here.
 * The constructor builds the form, then a derived class fills the content area through
 * setContent() or contentWidget(). Mouse events go to the drag helper first and then to QDialog.
 */
#include "KivoDialog.h"

#include "ui_KivoDialog.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The task bar names the window as its title bar does, or by the application when it has no title.
void showTitle(QDialog* dialog, QLabel* label, const QString& title)
{
    label->setText(title);
    dialog->setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
}

} // namespace

KivoDialog::KivoDialog(QString title, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KivoDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    showTitle(this, ui->m_pLabelKivoDialogTitle, title);
}

KivoDialog::~KivoDialog()
{
    delete ui;
}

void KivoDialog::initWidget(QString title)
{
    // The constructor has already set this flag, so the call leaves the flags as they are.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    showTitle(this, ui->m_pLabelKivoDialogTitle, title);
}

void KivoDialog::setContent(QWidget* content)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Qt does not replace a layout that is already installed, so the content area must not have
    // one yet. Installing it makes the content area the parent of content.
    ui->m_pKivoDialogWidgetContent->setLayout(layout);
    ui->m_pKivoDialogWidgetContent->adjustSize();
    adjustSize();
}

QWidget* KivoDialog::contentWidget()
{
    ui->m_pKivoDialogWidgetContent->setObjectName(QString());
    return ui->m_pKivoDialogWidgetContent;
}

void KivoDialog::on_m_pBtnKivoDialogClose_clicked()
{
    close();
}

void KivoDialog::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(this, event);
    QDialog::mousePressEvent(event);
}

void KivoDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event);
    QDialog::mouseMoveEvent(event);
}

void KivoDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.release();
    QDialog::mouseReleaseEvent(event);
}

void KivoDialog::showEvent(QShowEvent* event)
{
    if (const QWidget* parent = parentWidget()) {
        const QPoint parentTopLeft = parent->mapToGlobal(QPoint(0, 0));
        const QWidget* content = ui->m_pKivoDialogWidgetContent;
        // The content area's size is used, not the dialog's. A parent at (100, 50) of 800 x 600
        // with a 400 x 300 content area puts the dialog's top left corner at (300, 200).
        const int x = parent->width() / 2 + parentTopLeft.x() - content->width() / 2;
        const int y = parent->height() / 2 + parentTopLeft.y() - content->height() / 2;
        setGeometry(x, y, width(), height());
    }
    QDialog::showEvent(event);
}

void KivoDialog::keyPressEvent(QKeyEvent* event)
{
    QDialog::keyPressEvent(event);
}
