/*
 * Keeps one number as the text of a line edit: each step parses that text, adds or subtracts the
 * step and writes the result back. Parsing and formatting share one locale, so the next step can
 * read what the last one wrote. A click on a step button first ends an open entry, then remembers
 * the value for resetValue(), and only then tests the limit.
 */
#include "KivoLineEdit.h"

#include "KivoNumberFieldGuard.h"
#include "KivoNumberInput.h"
#include "KivoPushButton.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A typed point is the decimal sign of a comma language; a group separator is never taken.
class NumberValidator : public QDoubleValidator
{
public:
    NumberValidator(double minimum, double maximum, int decimals, QObject* parent)
        : QDoubleValidator(minimum, maximum, decimals, parent)
    {
    }

    State validate(QString& text, int& position) const override
    {
        if (!KivoNumberInput::localize(text, locale()))
            return Invalid;
        return QDoubleValidator::validate(text, position);
    }
};

} // namespace

namespace {

// Stepping tolerates this much overshoot of a limit, so rounding in float does not block the
// last step onto the limit itself.
constexpr double kLimitTolerance = 0.0001;

} // namespace

KivoLineEdit::KivoLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_pUpBtn(new KivoPushButton)
    , m_pDownBtn(new KivoPushButton)
    , m_pUnitLabel(new QLabel)
{
    // Clicking a step button leaves the keyboard focus in the field.
    m_pUpBtn->setFocusProxy(this);
    m_pDownBtn->setFocusProxy(this);
    m_pUpBtn->setCursor(Qt::ArrowCursor);
    m_pDownBtn->setCursor(Qt::ArrowCursor);

    setObjectName("kivolineEdit");
    m_pUpBtn->setObjectName("upbtn");
    m_pDownBtn->setObjectName("downbtn");
    m_pUpBtn->loadPixmap(":/image/lineedit_up", false);
    m_pDownBtn->loadPixmap(":/image/lineedit_down", false);

    m_background = QPixmap(":/image/lineedit_bg.png");
    setFixedSize(m_background.size());
    m_pUnitLabel->setFixedHeight(m_background.height() - 2);

    // The right margin, a quarter of the background's width, keeps the digits clear of the unit
    // picture and the buttons.
    setTextMargins(5, 1, m_background.width() / 4, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addStretch();
    buttons->addWidget(m_pUpBtn);
    buttons->addWidget(m_pDownBtn);
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    row->addWidget(m_pUnitLabel, 0, Qt::AlignCenter);
    row->addLayout(buttons);
    // Gives the buttons and the label, created without a parent, to this field, which deletes them
    // with itself.
    setLayout(row);

    connect(m_pUpBtn, &QPushButton::clicked, this, &KivoLineEdit::on_upbtn_clicked);
    connect(m_pDownBtn, &QPushButton::clicked, this, &KivoLineEdit::on_downbtn_clicked);
}

KivoLineEdit::~KivoLineEdit() = default;

void KivoLineEdit::setNumberLocale(const QLocale& locale)
{
    // An existing validator and the text stay as they are; setDoubleRange() hands the format on
    // when it is called.
    m_numbers = KivoNumberInput::locale(locale);
}

double KivoLineEdit::number() const
{
    return m_numbers.toDouble(text());
}

QString KivoLineEdit::formatted(double value) const
{
    // Six significant digits hide the tail of a float: 0.1f is 0.100000001 as a double and still
    // shows as 0.1.
    return m_numbers.toString(value, 'g', 6);
}

void KivoLineEdit::setDoubleRange(float min, float max)
{
    m_min = min;
    m_max = max;
    auto* validator = new NumberValidator(min, max, 2, this);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(m_numbers);
    setValidator(validator);
    // Reformats without clamping: a 25 already in the field stays 25 under a range of 0 to 10.
    setText(formatted(number()));
}

void KivoLineEdit::setIntRange(int min, int max)
{
    setValidator(new QIntValidator(min, max, this));
}

void KivoLineEdit::setDecimal(int decimals)
{
    auto* validator = new QDoubleValidator(this);
    validator->setDecimals(decimals);
    setValidator(validator);
}

void KivoLineEdit::showUnit(const char* path)
{
    m_pUnitLabel->setPixmap(QPixmap(QString::fromLatin1(path)));
    m_pUnitLabel->setStyleSheet("border:0px");
}

void KivoLineEdit::mmlabelshow()
{
    showUnit(":/image/unit_mm");
}

void KivoLineEdit::degreelabelshow()
{
    showUnit(":/image/unit_degree");
}

void KivoLineEdit::secondlabelshow()
{
    showUnit(":/image/unit_sec");
}

void KivoLineEdit::nolabel()
{
    m_pUnitLabel->hide();
}

void KivoLineEdit::closebtns()
{
    m_pUnitLabel->close();
    m_pUpBtn->close();
    m_pDownBtn->close();
}

bool KivoLineEdit::rememberValue()
{
    if (m_bDisconnect)
        return false;
    // A step goes from the value in use: an entry still open is taken or refused first.
    if (auto* guard = KivoNumberFieldGuard::of(this))
        guard->endEntry();
    // Read after the guard, which may just have put the last accepted text back. The click left
    // the focus here, so no focus-out had ended the entry.
    m_resetValue = static_cast<float>(number());
    return true;
}

void KivoLineEdit::on_upbtn_clicked()
{
    // rememberValue() comes first, so the value is remembered even while stepping is off.
    if (!rememberValue() || !m_bStepEnabled)
        return;
    // From 0.6 with step 0.1 the float sum is about 0.70000003, above a limit of 0.7 held as
    // 0.69999999; the tolerance lets it through and the text becomes 0.7.
    const double v = static_cast<double>(m_resetValue) + m_step;
    if (v < m_max + kLimitTolerance)
        setText(formatted(v));
}

void KivoLineEdit::on_downbtn_clicked()
{
    if (!rememberValue() || !m_bStepEnabled)
        return;
    // A remainder such as 0.000004 is written as 0, since the 'g' format would show it with an
    // exponent.
    const double v = static_cast<double>(m_resetValue) - m_step;
    if (v > m_min - kLimitTolerance)
        setText(formatted(std::fabs(v) < 0.00001 ? 0.0 : v));
}

void KivoLineEdit::resetValue()
{
    setText(formatted(m_resetValue));
}

void KivoLineEdit::mousePressEvent(QMouseEvent* event)
{
    // A click that also brings the focus emits this twice, here and in focusInEvent().
    emit selectFacesignal();
    QLineEdit::mousePressEvent(event);
}

void KivoLineEdit::focusInEvent(QFocusEvent* event)
{
    emit selectFacesignal();
    QLineEdit::focusInEvent(event);
}

void KivoLineEdit::focusOutEvent(QFocusEvent* event)
{
    // Sent before the base class emits editingFinished, so listeners of focusOuted() run first.
    emit focusOuted();
    QLineEdit::focusOutEvent(event);
}
