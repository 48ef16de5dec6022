/*
 * Wraps a progress bar and a Cancel button in a modal dialog and passes range and value straight
 * to the bar, which holds the only copy of them. Cancel just rejects the dialog, so the caller
 * learns of it through the dialog's result or signals.
 */
#include "KivoLoadingBar.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

KivoLoadingBar::KivoLoadingBar(QWidget* parent)
    : QDialog(parent)
{
    // Creates the widgets that SetupConnections() and the setters use, so it has to run first.
    SetupUI(true);
    SetupConnections();
}

KivoLoadingBar::KivoLoadingBar(int min, int max, bool, QWidget* parent)
    : KivoLoadingBar(parent)
{
    m_progressBar->setRange(min, max);
}

void KivoLoadingBar::SetupUI(bool)
{
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setValue(0);
    m_layout->addWidget(m_progressBar);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("pushButton"));
    m_layout->addWidget(m_cancelButton);
    resize(364, 42);
    setMaximumHeight(42);
    setMaximumWidth(364);
    setModal(true);
}

void KivoLoadingBar::SetupConnections()
{
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void KivoLoadingBar::setMax(int max)
{
    m_progressBar->setMaximum(max);
}

void KivoLoadingBar::setMin(int min)
{
    m_progressBar->setMinimum(min);
}

void KivoLoadingBar::setValue(int val)
{
    // QProgressBar ignores a value outside its range, so the range has to be set beforehand.
    m_progressBar->setValue(val);
}

void KivoLoadingBar::setDescription(QString str)
{
    setWindowTitle(str);
}

void KivoLoadingBar::setProgress(qint64 fraction, qint64 total)
{
    // The maximum goes first: at an old maximum of 100, the value of 150 out of 200 would be
    // ignored.
    m_progressBar->setMaximum(static_cast<int>(total));
    m_progressBar->setValue(static_cast<int>(fraction));
}

void KivoLoadingBar::useCancelButton(bool use)
{
    if (use) {
        // Keeps a repeated call with true from adding the button to the layout twice.
        if (m_layout->indexOf(m_cancelButton) < 0)
            m_layout->addWidget(m_cancelButton);
        m_cancelButton->show();
    } else {
        // Leaving the layout neither hides the button nor changes its parent, hence the hide();
        // the dialog still owns it and can add it again.
        m_layout->removeWidget(m_cancelButton);
        m_cancelButton->hide();
    }
}

int KivoLoadingBar::GetValue()
{
    return m_progressBar->value();
}
