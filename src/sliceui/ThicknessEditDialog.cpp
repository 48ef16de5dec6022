/*
 * Builds a frameless form with one text field and two spin boxes, and lets it close as accepted
 * only with a usable thickness. The thickness has no member of its own: the field's text is its
 * only storage, written by setThickness and parsed again by getThickness and by the checks. One
 * pattern, built from the current locale, serves both the validator on the field and the final
 * check on OK. The constructor lays out the widgets first and then attaches the unit picture,
 * validator, guard and button connections, which need those widgets to exist.
 */
#include "ThicknessEditDialog.h"

#include "KivoDoubleSpinBox.h"
#include "KivoFixedDialogFrame.h"
#include "KivoNumberFieldGuard.h"
#include "KivoNumberPatternValidator.h"
#include "KivoPrompts.h"
#include "KivoShownNumber.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegExp>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const char* const kLineEditStyle =
    "QLineEdit{font: bold 13px \"Calibri\"; color: #555555; border: 1px groove rgb(218,218,218);"
    " border-radius: 3px; padding: 2px 4px;}";

// The designed label column; a translation that needs more widens it rather than being cut.
QLabel* rowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setMinimumWidth(172);
    return label;
}

// The decimal separators a thickness may be typed with: the user's, and the point, which no
// thickness below one can mistake for a group separator.
QString separators()
{
    // A point locale gives an escaped point, since a bare one would match any character; a comma
    // locale gives the class "[.,]".
    const QChar point = KivoShownNumber::locale().decimalPoint();
    return point == QLatin1Char('.') ? QStringLiteral("\\.") : QStringLiteral("[.") + point + QLatin1Char(']');
}

QDoubleSpinBox* exposureBox(const QString& name, double value, QWidget* parent)
{
    auto* box = new KivoDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(100);
    box->setDecimals(1);
    // Decimals and range have to be set before the value, because the box rounds and clamps with
    // the limits in force at that moment: 30 becomes 25.5 and 3.14 becomes 3.1.
    box->setRange(0.1, 25.5);
    box->setValue(value);
    box->setSuffix(QStringLiteral("s"));
    KivoNumberFieldGuard::forRange(box);
    return box;
}

} // namespace

// The pattern has no anchors of its own, so whoever matches with it must demand the whole text.
// "0.055" passes as "05" followed by 5, "0.5" by the first alternative and "0.500" by the last,
// while "0.005", "0.6" and "0.505" fit none.
QString ThicknessEditDialog::thicknessPattern()
{
    // One decimal 1..5; two decimals 01..50; three decimals 010..495 ending in 0 or 5, or 500.
    return QStringLiteral("0") + separators()
        + QStringLiteral("(?:[1-5]|0[1-9]|[1-4][0-9]|50|(?:0[1-9]|[1-4][0-9])[05]|500)");
}

// Anchoring makes the whole text count: without it "0.057" would pass on its first part, "0.05".
bool ThicknessEditDialog::isValidThicknessText(const QString& text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(thicknessPattern())).match(text).hasMatch();
}

double ThicknessEditDialog::thicknessValue(const QString& text)
{
    QString c = text;
    c.replace(KivoShownNumber::locale().decimalPoint(), QLatin1Char('.'));
    return c.toDouble();
}

ThicknessEditDialog::ThicknessEditDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    // The unit picture sits inside the field's right end.
    auto* unit = new QLabel(m_thicknessLineEdit);
    unit->setObjectName(QStringLiteral("unitLabel"));
    unit->setPixmap(QPixmap(QStringLiteral(":/image/unit_mm")));
    unit->setFixedSize(16, 6);
    unit->setStyleSheet(QStringLiteral("border: none;"));
    auto* unitLayout = new QHBoxLayout(m_thicknessLineEdit);
    unitLayout->setContentsMargins(0, 0, 5, 0);
    unitLayout->addStretch();
    unitLayout->addWidget(unit);
    // Keeps 21 pixels free at the right, the 16 of the picture and the 5 of its layout margin, so
    // that typed digits never run under the unit.
    m_thicknessLineEdit->setTextMargins(0, 0, 16 + 5, 0);

    // A typed point shows as the language's sign, so the field shows the number OK takes.
    const QLocale numbers = KivoShownNumber::locale();
    // The pattern is fixed here with the separators of the locale at construction, whereas
    // isValidThicknessText builds it anew on each call.
    m_thicknessLineEdit->setValidator(
        new KivoNumberPatternValidator(QRegExp(thicknessPattern()), numbers, m_thicknessLineEdit));
    // OK takes what the field shows: a refused entry goes back to the thickness given to the
    // dialog, or to an empty field, which OK refuses.
    new KivoNumberFieldGuard(
        m_thicknessLineEdit,
        tr("%1 to %2 mm in steps of %3 mm")
            .arg(numbers.toString(0.01, 'f', 2), numbers.toString(0.5, 'f', 2), numbers.toString(0.005, 'f', 3)));
    // Connected by hand because this dialog has no slot that follows the naming scheme for this
    // button; it ends the dialog the same way as Cancel.
    connect(m_pBtnAboutusClose, &QPushButton::clicked, this, &QDialog::reject);
    // Ties the children named "ok" and "cancel" to on_ok_clicked and on_cancel_clicked. It must
    // run after setupUi has named them, and renaming only one side leaves that button without
    // effect.
    QMetaObject::connectSlotsByName(this);
}

void ThicknessEditDialog::setupUi()
{
    setObjectName(QStringLiteral("ThicknessEditDialog"));
    resize(380, 182);
    setStyleSheet(QString::fromLatin1(kLineEditStyle)
                  + KivoFixedDialogFrame::blueButtonStyle({QStringLiteral("ok"), QStringLiteral("cancel")}));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 12);

    auto* title = new QHBoxLayout;
    m_pLabelTitle = new QLabel(tr("Layer Thickness Parameters"), this);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setMinimumHeight(33);
    m_pBtnAboutusClose = new QPushButton(this);
    m_pBtnAboutusClose->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    m_pBtnAboutusClose->setText(QString());
    title->addWidget(m_pLabelTitle);
    title->addStretch();
    title->addWidget(m_pBtnAboutusClose);
    layout->addLayout(title);
    layout->addSpacing(12);
    setWindowTitle(m_pLabelTitle->text());

    // One grid, so the fields stay in one column however wide the longest label is.
    auto* rows = new QGridLayout;
    rows->addWidget(rowLabel(tr("Thickness:"), this), 0, 0);
    m_thicknessLineEdit = new QLineEdit(this);
    m_thicknessLineEdit->setObjectName(QStringLiteral("thicknessLineEdit"));
    m_thicknessLineEdit->setFixedWidth(100);
    m_thicknessLineEdit->setFrame(true);
    rows->addWidget(m_thicknessLineEdit, 0, 1);
    rows->addWidget(rowLabel(tr("Exposure Time(First Three):"), this), 1, 0);
    m_firstThreeExposure = exposureBox(QStringLiteral("firstThreeExposure"), 10.0, this);
    rows->addWidget(m_firstThreeExposure, 1, 1);
    rows->addWidget(rowLabel(tr("Exposure Time(Others):"), this), 2, 0);
    m_exposureSpinBox = exposureBox(QStringLiteral("exposureSpinBox"), 3.0, this);
    rows->addWidget(m_exposureSpinBox, 2, 1);
    // Column 2 holds no widget and takes the spare width, so the fields stay next to their labels.
    rows->setColumnStretch(2, 1);
    layout->addLayout(rows);
    // Shows as 0.100 in a point locale, a valid entry, so OK works without typing unless that
    // thickness already exists.
    setThickness(0.1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setMinimumSize(70, 25);
    // Return ends the entry with OK, never with the title bar's close button.
    ok->setDefault(true);
    m_pBtnAboutusClose->setAutoDefault(false);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setMinimumSize(70, 25);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Three decimals are enough for the finest step, 0.005. The range is not checked here but by the
// pattern when OK is pressed.
void ThicknessEditDialog::setThickness(double thickness)
{
    m_thicknessLineEdit->setText(KivoShownNumber::text(thickness, 'f', 3));
}

void ThicknessEditDialog::setExposure(double exposure)
{
    m_exposureSpinBox->setValue(exposure);
}

void ThicknessEditDialog::setFirstThreeExposure(double exposure)
{
    m_firstThreeExposure->setValue(exposure);
}

// Replaces the previous list; while it is empty, every thickness counts as unique. A caller
// editing an existing entry has to leave that entry's own thickness out, or OK refuses it
// unchanged.
void ThicknessEditDialog::setExistedThickness(const QVector<double>& thicknesses)
{
    m_existedThickness = thicknesses;
}

double ThicknessEditDialog::getThickness() const
{
    return thicknessValue(m_thicknessLineEdit->text());
}

double ThicknessEditDialog::getExposure() const
{
    return m_exposureSpinBox->value();
}

double ThicknessEditDialog::getFirstThreeExposure() const
{
    return m_firstThreeExposure->value();
}

bool ThicknessEditDialog::isThicknessEmpty() const
{
    return m_thicknessLineEdit->text().isEmpty();
}

bool ThicknessEditDialog::isThicknessValid() const
{
    return isValidThicknessText(m_thicknessLineEdit->text());
}

// Compares doubles exactly. "0.05" and "0.050" parse to the same number and so count as equal, but
// a listed value that carries a rounding error from arithmetic does not match its typed form.
bool ThicknessEditDialog::isThicknessUnique() const
{
    return !m_existedThickness.contains(getThickness());
}

void ThicknessEditDialog::warn(const QString& text)
{
    KivoPrompts::instance()->warning(this, QPoint(0, 0), tr("Warning"), text, tr("OK"));
}

// The order matters: an empty text would also fail the pattern, so it is tested first to get its
// own message, and uniqueness comes last because it parses the text and a malformed one could read
// as 0.
void ThicknessEditDialog::on_ok_clicked()
{
    if (isThicknessEmpty()) {
        warn(tr("Layer Thickness is Null or empty. Please try again."));
        return;
    }
    if (!isThicknessValid()) {
        warn(tr("Please enter a valid Layer Thickness."));
        return;
    }
    if (!isThicknessUnique()) {
        warn(tr("Layer Thickness already exists. Please enter a different Layer Thickness."));
        return;
    }
    accept();
}

// The fields keep what was typed, so the caller must look at the dialog's result before it reads
// the values.
void ThicknessEditDialog::on_cancel_clicked()
{
    reject();
}

void ThicknessEditDialog::drawShadow(QPainter& painter)
{
    KivoFixedDialogFrame::drawShadow(painter, size());
}

// Without a native title bar the window is moved by hand; m_drag carries the state from the press
// through the moves to the release, so all three handlers must forward to it.
void ThicknessEditDialog::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(this, event);
}

void ThicknessEditDialog::mouseReleaseEvent(QMouseEvent*)
{
    m_drag.release();
}

void ThicknessEditDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event);
}

void ThicknessEditDialog::paintEvent(QPaintEvent*)
{
    KivoFixedDialogFrame::paint(this);
}
