/*
 * Builds a sign-in form in code, stacking a logo label, two text fields, a check box and the
 * buttons in one vertical layout. The form is the parent of its controls, so Qt deletes them
 * together with it. Only the two text fields are kept as members, for the accessors and
 * initWidget; the other controls can be found by object name.
 */
#include "KivoLogWidget.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The two expanding spacers share the spare width equally, which keeps the widget in the middle.
// The row has no parent until the caller passes it to addLayout, which takes it over.
QHBoxLayout* logWidgetCentredRow(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(widget);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

} // namespace

KivoLogWidget::KivoLogWidget(QWidget* parent)
    : QWidget(parent)
{
    QFile sheet(QStringLiteral(":/qss/qss/store.qss"));
    // If the resource cannot be opened the form goes on without a sheet of its own.
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));

    setObjectName(QStringLiteral("KivoLogWidget"));
    resize(248, 294);
    setWindowTitle(tr("Form"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    const QMargins margins = layout->contentsMargins();
    // Left and right keep the margins of the current style; only top and bottom are fixed.
    layout->setContentsMargins(margins.left(), 15, margins.right(), 25);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("m_pLabelKivoLog"));
    logo->setMinimumSize(78, 62);
    logo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);

    m_pLineEditEmail = new QLineEdit(this);
    m_pLineEditEmail->setObjectName(QStringLiteral("m_pLineEditEmail"));
    m_pLineEditEmail->setMinimumSize(196, 27);
    m_pLineEditEmail->setPlaceholderText(tr("E-mail"));
    layout->addWidget(m_pLineEditEmail);

    m_pLineEditPassword = new QLineEdit(this);
    m_pLineEditPassword->setObjectName(QStringLiteral("m_pLineEditPassword"));
    m_pLineEditPassword->setMinimumSize(196, 27);
    m_pLineEditPassword->setEchoMode(QLineEdit::Password);
    m_pLineEditPassword->setPlaceholderText(tr("Password"));
    layout->addWidget(m_pLineEditPassword);

    auto* remember = new QCheckBox(tr("Remeber Me"), this);
    remember->setObjectName(QStringLiteral("m_pCBRemeberMe"));
    layout->addLayout(logWidgetCentredRow(remember));
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));

    auto* buttons = new QHBoxLayout;
    auto* forgot = new QPushButton(tr("Forgot Password?"), this);
    forgot->setObjectName(QStringLiteral("m_pBtnForgetPassword"));
    forgot->setMinimumSize(120, 22);
    buttons->addWidget(forgot);
    auto* logIn = new QPushButton(tr("Sign in"), this);
    logIn->setObjectName(QStringLiteral("m_pBtnLogIn"));
    logIn->setMinimumSize(99, 28);
    buttons->addWidget(logIn);
    layout->addLayout(buttons);

    auto* signUp = new QPushButton(tr("Sign up"), this);
    signUp->setObjectName(QStringLiteral("m_pBtnRegister"));
    signUp->setMinimumSize(99, 22);
    layout->addLayout(logWidgetCentredRow(signUp));
    // Comes last because initWidget dereferences both text fields.
    initWidget();
}

void KivoLogWidget::initWidget()
{
    // Typed text starts 25 pixels in from the left edge of the field.
    m_pLineEditEmail->setTextMargins(25, 0, 0, 0);
    m_pLineEditPassword->setTextMargins(25, 0, 0, 0);
}
