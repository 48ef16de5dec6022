#include "KivoLoginWin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

KivoLoginWin::KivoLoginWin(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(360, 240);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Log In"), this));
    m_pUserEdit = new QLineEdit(this);
    m_pUserEdit->setObjectName(QStringLiteral("username_edit"));
    layout->addWidget(m_pUserEdit);
    m_pPasswordEdit = new QLineEdit(this);
    m_pPasswordEdit->setObjectName(QStringLiteral("password_edit"));
    m_pPasswordEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_pPasswordEdit);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(close);
}
