/*
 * Lets the user read and set a length that the printer counts in motor steps. The constructor
 * subscribes to the session's replies, setSN() then connects the outgoing commands to the printer
 * page's session and asks for the present value, and the reply is converted to millimetres and
 * shown. Submit goes the other way, from text through millimetres to steps, and both directions
 * pick the step count by the application's current printer type. Cancel and a completed Submit
 * drop the reply subscription before closing.
 */
#include "kivofineadjustzdialog.h"

#include "KivoLineEdit.h"
#include "KivoMaintenanceDialogs.h"
#include "KivoNumberFieldGuard.h"
#include "KivoNumberInput.h"
#include "KivoNumberPatternValidator.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrompts.h"
#include "KivoPushButton.h"
#include "KivoTextButton.h"
#include "PrinterFeedbackTypes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegExp>
#include <QVBoxLayout>

namespace {

// The two counts are tied to the factor 0.8 in stepsFor(): 6400 * 0.8 = 5120. Changing one of them
// means changing that factor too, or sent and displayed values drift apart.
constexpr int kFineAdjustStepsPerMm = 6400;
constexpr int kFineAdjustStepsPerMmSmall = 5120;

// Asks for the type on every call instead of caching it, so a conversion follows the type current
// at that moment and not the serial number given to setSN().
bool fineAdjustUsesSmallSteps()
{
    const QString type = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    return type == KivoPrinterType::KRUVA_15 || type == KivoPrinterType::OKAP || type == KivoPrinterType::KRUVA_13_FF
        || type == KivoPrinterType::KRUVA_23;
}

} // namespace

// The session serves only for receiving replies and may be null, in which case nothing refreshes
// the field. Commands take the route that setSN() sets up.
kivofineadjustzdialog::kivofineadjustzdialog(QWidget* parent, KivoPrinterSession* session)
    : QDialog(parent)
    , m_pSession(session)
    , m_numbers(KivoNumberInput::locale())
{
    setWindowFlags(Qt::FramelessWindowHint);

    m_pBtnClose = new KivoPushButton(this);
    m_pBtnClose->loadPixmap(QStringLiteral(":/image/logwin_close"), false);
    m_pHeading = new QLabel(tr("Z-axis Compensation"), this);
    m_pHeading->setObjectName(QStringLiteral("title_label"));
    m_pValueLabel = new QLabel(tr("Micro-adjustment Value"), this);
    m_pValueLabel->setFixedWidth(185);
    m_pValueEdit = new KivoLineEdit(this);
    m_pBtnCancel = new KivoTextButton(this);
    m_pBtnCancel->setText(tr("Cancel"));
    m_pBtnCancel->setFixedSize(90, 23);
    m_pBtnSubmit = new KivoTextButton(this);
    m_pBtnSubmit->setText(tr("Submit"));
    m_pBtnSubmit->setFixedSize(90, 23);
    m_pBtnSubmit->setDefault(true);

    auto* titleRow = new QHBoxLayout();
    auto* titleLabel = new QLabel(tr("Z-axis Compensation"), this);
    titleLabel->setObjectName(QStringLiteral("m_pLabelTitle"));
    titleLabel->setFixedHeight(23);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(titleLabel);
    titleRow->addStretch(1);
    titleRow->addWidget(m_pBtnClose, 0, Qt::AlignRight);

    // In the user's number format, like every other number field; a typed point is the decimal
    // sign of a comma language.
    m_pValueEdit->setNumberLocale(m_numbers);
    m_pValueEdit->setDoubleRange(0, 2);
    // After the range, which would rewrite "0.00" as "0": the field shows two decimals until the
    // printer answers.
    m_pValueEdit->setText(m_numbers.toString(0.0, 'f', 2));
    m_pValueEdit->setTextMargins(5, 0, 0, 0);
    m_pValueEdit->setN(0.01f);
    m_pValueEdit->m_bStepEnabled = true;
    m_pValueEdit->mmlabelshow();
    // Exactly 2.00, or 0 or 1 with two decimals.
    const QString sign = QRegExp::escape(m_numbers.decimalPoint());
    // The decimal sign is escaped because a bare point in a regular expression matches any
    // character. With a point as sign, "1.25" and "2.00" match, while "2.01" and "1.5" do not: two
    // decimals are required and 2 is the upper limit.
    const QString pattern = "2" + sign + "00|1" + sign + "[0-9]{2}|0" + sign + "[0-9]{2}";
    m_pValueEdit->setValidator(
        new KivoNumberPatternValidator(QRegExp(pattern, Qt::CaseSensitive), m_numbers, m_pValueEdit));
    // Submit sends what the field shows: a refused entry goes back to the printer's reading or the
    // last value taken.
    new KivoNumberFieldGuard(m_pValueEdit,
                             tr("%1 to %2 mm").arg(m_numbers.toString(0.0, 'f', 2), m_numbers.toString(2.0, 'f', 2)));

    auto* valueRow = new QHBoxLayout();
    valueRow->addSpacing(10);
    valueRow->addWidget(m_pValueLabel);
    valueRow->addSpacing(5);
    valueRow->addWidget(m_pValueEdit);
    valueRow->addSpacing(10);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->addWidget(m_pBtnSubmit);
    buttonRow->addWidget(m_pBtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->addLayout(titleRow);
    layout->addSpacing(15);
    layout->addWidget(m_pHeading, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addLayout(valueRow);
    layout->addSpacing(10);
    layout->addLayout(buttonRow);
    layout->addStretch(1);

    connect(m_pBtnClose, &QPushButton::clicked, this, &kivofineadjustzdialog::on_cancle_clicked);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &kivofineadjustzdialog::on_cancle_clicked);
    connect(m_pBtnSubmit, &QPushButton::clicked, this, &kivofineadjustzdialog::on_submit_clicked);
    // Connected here, ahead of the query in setSN(), so that even an immediate reply finds its
    // receiver.
    if (m_pSession) {
        connect(m_pSession.data(), QOverload<int, int>::of(&KivoPrinterSession::factoryReplied), this,
                &kivofineadjustzdialog::receiveFeedback);
    }
    setFixedSize(300, 180);
}

kivofineadjustzdialog::~kivofineadjustzdialog() = default;

int kivofineadjustzdialog::stepsPerMillimetre()
{
    return fineAdjustUsesSmallSteps() ? kFineAdjustStepsPerMmSmall : kFineAdjustStepsPerMm;
}

// At 6400 steps 0.50 mm gives 3200, at 5120 it gives 3200 * 0.8 = 2560. Truncation shows at small
// values: 0.01 mm is 64 steps, and 64 * 0.8 = 51.2 becomes 51, which receiveFeedback() turns back
// into 51 / 5120 = 0.00996, shown as 0.01.
int kivofineadjustzdialog::stepsFor(float millimetres)
{
    const float steps = millimetres * static_cast<float>(kFineAdjustStepsPerMm);
    if (fineAdjustUsesSmallSteps())
        return static_cast<int>(static_cast<double>(steps) * 0.8);
    return static_cast<int>(steps);
}

// Call it once per dialog: each successful call adds its connections to the existing ones, so a
// repeated call would deliver each command more than once.
bool kivofineadjustzdialog::setSN(QString serialNumber)
{
    m_serialNumber = std::move(serialNumber);
    m_pPage = KivoMaintenanceDialogs::findPage(m_serialNumber);
    if (m_pPage) {
        // Both overloads are needed: the one-argument form carries the query, the two-argument
        // form carries the new value with its steps. They must be connected before the emit below,
        // which would otherwise reach no session.
        connect(this, QOverload<int>::of(&kivofineadjustzdialog::sendUserCommand), m_pPage->session(),
                QOverload<int>::of(&KivoPrinterSession::sendUserCommand));
        connect(this, QOverload<int, int>::of(&kivofineadjustzdialog::sendUserCommand), m_pPage->session(),
                QOverload<int, int>::of(&KivoPrinterSession::sendUserCommand));
        emit sendUserCommand(7);
        return true;
    }
    KivoPrompts::instance()->error(nullptr, QPoint(0, 0), tr("No Printer Error"),
                                   tr(" The printer ") + m_serialNumber + tr(" could not be detected."), tr("OK"));
    close();
    return false;
}

void kivofineadjustzdialog::on_submit_clicked()
{
    const QString text = m_pValueEdit->text();
    // An empty field leaves the dialog open and still listening, so the user can type a value or a
    // reply can fill it in.
    if (text.isEmpty()) {
        KivoPrompts::instance()->info(KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(),
                                      tr("Warning"), tr("Value cannot be null or empty."), tr("OK"));
        return;
    }
    bool ok = false;
    // Read with the same locale that formatted the field, so "1,25" in a comma language is 1.25
    // mm, or 8000 steps at 6400 per millimetre.
    const float millimetres = m_numbers.toFloat(text, &ok);
    if (ok) {
        emit sendUserCommand(8, stepsFor(millimetres));
        // Fixes the result at 5 and hides the dialog. The close() below does not reject a hidden
        // dialog, so the 5 stays; if the text did not parse, close() meets a visible dialog and
        // the result is 0 with nothing sent.
        done(5);
    }
    stopListening();
    close();
}

void kivofineadjustzdialog::on_cancle_clicked()
{
    stopListening();
    close();
}

// Removes just the reply connection made in the constructor, so a late reply no longer changes the
// field. The pointer is checked because the session may already be destroyed, and a repeated call
// finds nothing left to remove.
void kivofineadjustzdialog::stopListening()
{
    if (m_pSession) {
        disconnect(m_pSession.data(), QOverload<int, int>::of(&KivoPrinterSession::factoryReplied), this,
                   &kivofineadjustzdialog::receiveFeedback);
    }
}

void kivofineadjustzdialog::receiveFeedback(int receiveType, int value)
{
    if (receiveType != FactoryFineAdjustment)
        return;
    // The cast keeps the division from being done in integers, where 3200 / 6400 would be 0
    // instead of 0.50. The text replaces whatever the field holds, including a value being typed.
    m_pValueEdit->setText(m_numbers.toString(static_cast<double>(value) / stepsPerMillimetre(), 'f', 2));
}

// The three mouse handlers hand the whole gesture to m_frame and do not call QDialog's versions;
// the frame needs press, move and release together to follow a drag.
void kivofineadjustzdialog::mousePressEvent(QMouseEvent* event)
{
    m_frame.mousePress(event);
}

void kivofineadjustzdialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_frame.mouseRelease(event);
}

void kivofineadjustzdialog::mouseMoveEvent(QMouseEvent* event)
{
    m_frame.mouseMove(event);
}

void kivofineadjustzdialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    m_frame.paint();
}
