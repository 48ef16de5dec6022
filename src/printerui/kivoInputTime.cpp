/*
 * Lays out a small frameless dialog around one number field and turns its text into the dialog's
 * result. The buttons lead into two slots: one reads the field, stores the number and ends the
 * dialog with it, the other ends it with 0. The caller's texts are kept as members because the
 * warning is needed only later, when OK finds the field empty. Mouse and paint events go to a
 * shared frame helper, which stands in for the missing system frame.
 */
#include "kivoInputTime.h"

#include "KivoLineEdit.h"
#include "KivoMaintenanceDialogs.h"
#include "KivoNumberFieldGuard.h"
#include "KivoPrompts.h"
#include "KivoPushButton.h"
#include "KivoTextButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegExp>
#include <QRegExpValidator>
#include <QVBoxLayout>

// The text parameters are moved into the members, so the body has to read m_title and m_prompt;
// the parameters no longer hold the texts.
kivoInputTime::kivoInputTime(QWidget* parent, QString title, QString prompt, QString emptyWarning)
    : QDialog(parent)
    , m_title(std::move(title))
    , m_prompt(std::move(prompt))
    , m_emptyWarning(std::move(emptyWarning))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFocusPolicy(Qt::StrongFocus);

    m_pBtnClose = new KivoPushButton(this);
    m_pBtnClose->loadPixmap(QStringLiteral(":/image/logwin_close"), false);
    m_pPromptLabel = new QLabel(m_prompt, this);
    m_pPromptLabel->setObjectName(QStringLiteral("title_label"));
    m_pPromptLabel->setWordWrap(false);
    m_pTimeLabel = new QLabel(tr("Time:"), this);
    m_pTimeLabel->setFixedWidth(120);
    m_pTimeEdit = new KivoLineEdit(this);
    m_pBtnCancel = new KivoTextButton(this);
    m_pBtnCancel->setText(tr("Cancel"));
    m_pBtnCancel->setFixedSize(90, 23);
    m_pBtnOk = new KivoTextButton(this);
    m_pBtnOk->setText(tr("OK"));
    m_pBtnOk->setFixedSize(90, 23);
    m_pBtnOk->setDefault(true);

    auto* titleRow = new QHBoxLayout();
    auto* titleLabel = new QLabel(m_title, this);
    titleLabel->setObjectName(QStringLiteral("m_pLabelTitle"));
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel->setFixedHeight(23);
    titleRow->addWidget(titleLabel, 0, Qt::AlignLeft);
    titleRow->addStretch(1);
    titleRow->addWidget(m_pBtnClose, 0, Qt::AlignRight);

    // The same number as m_time's initial value, so field and timeValue() agree before the first
    // edit.
    m_pTimeEdit->setText(QStringLiteral("10"));
    m_pTimeEdit->setDoubleRange(1, 99);
    m_pTimeEdit->setTextMargins(5, 0, 0, 0);
    m_pTimeEdit->setN(1);
    m_pTimeEdit->m_bStepEnabled = true;
    m_pTimeEdit->secondlabelshow();
    // Takes one or two digits without a leading zero: "7" and "42" match, "0", "05" and "100" do
    // not. The limits 1 and 99 also stand in setDoubleRange and in the guard's text, so change all
    // three together. The field owns the validator as its parent.
    m_pTimeEdit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[1-9][0-9]{0,1}"), Qt::CaseSensitive), m_pTimeEdit));
    // OK sends what the field shows: a refused entry goes back to the last value taken.
    new KivoNumberFieldGuard(m_pTimeEdit, tr("%1 to %2 s").arg(1).arg(99));

    auto* timeRow = new QHBoxLayout();
    timeRow->addStretch(1);
    timeRow->addWidget(m_pTimeLabel);
    timeRow->addSpacing(10);
    timeRow->addWidget(m_pTimeEdit);
    timeRow->addStretch(1);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->addWidget(m_pBtnOk);
    buttonRow->addWidget(m_pBtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 20);
    layout->addLayout(titleRow);
    layout->addStretch(1);
    layout->addWidget(m_pPromptLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addLayout(timeRow);
    layout->addSpacing(10);
    layout->addLayout(buttonRow);
    layout->addStretch(1);

    connect(m_pBtnClose, &QPushButton::clicked, this, &kivoInputTime::cancle);
    connect(m_pBtnOk, &QPushButton::clicked, this, &kivoInputTime::confirm);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &kivoInputTime::cancle);
    setFixedSize(440, 180);
}

// Ends the dialog with the number itself as result, so callers must compare with 0, not with
// QDialog::Accepted: 1 second happens to equal Accepted, 42 does not.
void kivoInputTime::confirm()
{
    const QString text = m_pTimeEdit->text();
    if (!text.isEmpty()) {
        bool ok = false;
        const int n = text.toInt(&ok, 10);
        if (ok) {
            m_time = n;
            // done() hides the dialog and stores the result; the close() below then finds it
            // hidden and does not reject, so exec() still returns n.
            done(n);
        } else {
            // Text that is no integer counts as a cancel, without a warning, and m_time keeps its
            // earlier value.
            reject();
        }
        close();
        return;
    }
    // Rejecting first takes the dialog off the screen before the warning is requested; exec()
    // returns 0 only after this slot has finished.
    reject();
    KivoPrompts::instance()->warning(KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(),
                                     tr("Warning"), m_emptyWarning, tr("OK"));
}

void kivoInputTime::cancle()
{
    reject();
    close();
}

void kivoInputTime::mousePressEvent(QMouseEvent* event)
{
    m_frame.mousePress(event);
}

void kivoInputTime::mouseReleaseEvent(QMouseEvent* event)
{
    m_frame.mouseRelease(event);
}

void kivoInputTime::mouseMoveEvent(QMouseEvent* event)
{
    m_frame.mouseMove(event);
}

void kivoInputTime::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    m_frame.paint();
}
