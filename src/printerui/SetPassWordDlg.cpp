/*
 * Asks for what is needed to join one Wi-Fi network: a password and, if manual addressing is
 * allowed, a set of IP addresses. The constructor builds the form and connects its slots by object
 * name, and the slots then keep the Join button and the address fields in step with the input.
 * Join checks the manual addresses and closes with 3 only when they pass. The caller then reads
 * the entries through the getters, so the dialog object must outlive its closing.
 */
#include "SetPassWordDlg.h"

#include "KivoIpEntryRules.h"
#include "KivoPrompts.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The validator guides typing, but a half-typed address can still stand in the field, so the Join
// slot tests the finished text again with the same rules class.
QLineEdit* passwordDialogField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    KivoIpEntryRules::addValidator(field);
    return field;
}

// The tip starts hidden and takes no room in the grid. Showing it later makes the form taller,
// which is why the Join slot calls adjustSize afterwards.
QLabel* passwordDialogTip(QWidget* parent, const char* name, const QString& text)
{
    auto* tip = new QLabel(text, parent);
    tip->setObjectName(QLatin1String(name));
    tip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tip->hide();
    return tip;
}

} // namespace

// Builds the form, connects the slots and only then sets the starting state, so that the state
// changes already run through the slots. When manualAllowed is false the manual choice is disabled
// and the address fields stay locked.
SetPassWordDlg::SetPassWordDlg(QString ssid, QWidget* owner, QWidget* parent, bool manualAllowed)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SetPassWordDlg"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    setWindowTitle(tr("Join Wi-Fi Network"));
    QFile style(QStringLiteral(":/qss/qss/printersetting.qss"));
    // If the resource cannot be opened, the dialog simply keeps the style it inherits.
    if (style.open(QIODevice::ReadOnly | QIODevice::Text))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    resize(320, 364);
    setMinimumSize(320, 180);
    // The owner may be null. Its destruction ends the dialog through reject, which gives the
    // result 0, so callers should test for 3 and treat other results as a cancel.
    if (owner)
        connect(owner, &QObject::destroyed, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("m_pWidgetWifiPasswordTitle"));
    title->setMaximumHeight(45);
    auto* titleRow = new QHBoxLayout(title);
    auto* titleLabel = new QLabel(tr("Join Wi-Fi Network"), title);
    titleLabel->setObjectName(QStringLiteral("m_pLabelTitleSetPWD"));
    titleRow->addWidget(titleLabel);
    titleRow->addStretch(1);
    auto* close = new QPushButton(title);
    close->setObjectName(QStringLiteral("m_pBtnSettingDialogClose"));
    close->setFlat(true);
    titleRow->addWidget(close);
    layout->addWidget(title);

    auto* entries = new QWidget(this);
    entries->setObjectName(QStringLiteral("widget_2"));
    entries->setMinimumHeight(22);
    auto* grid = new QGridLayout(entries);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->addWidget(new QLabel(tr("  Network Name(SSID):"), entries), 1, 0);
    m_pLableWifiName = new QLabel(ssid, entries);
    m_pLableWifiName->setObjectName(QStringLiteral("m_pLableWifiName"));
    // A network's name is free text chosen elsewhere. Plain text format shows characters such as <
    // and > as they are instead of reading them as markup.
    m_pLableWifiName->setTextFormat(Qt::PlainText);
    grid->addWidget(m_pLableWifiName, 1, 2, 1, 2);
    grid->addWidget(new QLabel(tr("  Password:"), entries), 2, 0);
    auto* passwordRow = new QHBoxLayout();
    m_pLineEditPwd = new QLineEdit(entries);
    m_pLineEditPwd->setObjectName(QStringLiteral("m_pLineEditPwd"));
    m_pLineEditPwd->setFixedHeight(22);
    m_pLineEditPwd->setEchoMode(QLineEdit::Password);
    m_pBtnShowHidePwd = new QPushButton(entries);
    m_pBtnShowHidePwd->setObjectName(QStringLiteral("m_pBtnShowHidePwd"));
    m_pBtnShowHidePwd->setCheckable(true);
    m_pBtnShowHidePwd->setFlat(true);
    m_pBtnShowHidePwd->setFixedHeight(22);
    passwordRow->addWidget(m_pLineEditPwd);
    passwordRow->addWidget(m_pBtnShowHidePwd);
    grid->addLayout(passwordRow, 2, 2, 1, 2);
    m_pRBAutoIP = new QRadioButton(tr("Obtain an IP address automatically"), entries);
    m_pRBAutoIP->setObjectName(QStringLiteral("m_pRBAutoIP"));
    grid->addWidget(m_pRBAutoIP, 3, 0, 1, 4);
    // Both radio buttons share one parent, so Qt makes them exclusive: checking one unchecks the
    // other.
    m_pRBManualIP = new QRadioButton(tr("Use the following IP address"), entries);
    m_pRBManualIP->setObjectName(QStringLiteral("m_pRBManualIP"));
    grid->addWidget(m_pRBManualIP, 4, 0, 1, 4);

    m_pLineeditIP = passwordDialogField(entries, "m_pLineeditIP");
    m_pLineeditMask = passwordDialogField(entries, "m_pLineeditMask");
    m_pLineeditGate = passwordDialogField(entries, "m_pLineeditGate");
    m_pLineeditDNS = passwordDialogField(entries, "m_pLineeditDNS");
    m_pLineeditDNS_R = passwordDialogField(entries, "m_pLineeditDNS_R");
    const QString invalid = tr("*Invalid");
    m_pLabelIpTips = passwordDialogTip(entries, "m_pLabelIpTips", invalid);
    m_pLabelMaskTips = passwordDialogTip(entries, "m_pLabelMaskTips", invalid);
    m_pLabelGateTips = passwordDialogTip(entries, "m_pLabelGateTips", invalid);
    m_pLabelDnsTips = passwordDialogTip(entries, "m_pLabelDnsTips", invalid);
    grid->addWidget(new QLabel(tr("  IP address:"), entries), 6, 0);
    grid->addWidget(m_pLineeditIP, 6, 1, 1, 3);
    grid->addWidget(m_pLabelIpTips, 7, 3);
    grid->addWidget(new QLabel(tr("  Subnet mask:"), entries), 9, 0);
    grid->addWidget(m_pLineeditMask, 9, 1, 1, 3);
    grid->addWidget(m_pLabelMaskTips, 10, 3);
    grid->addWidget(new QLabel(tr("  Default Gateway:"), entries), 11, 0);
    grid->addWidget(m_pLineeditGate, 11, 1, 1, 3);
    grid->addWidget(m_pLabelGateTips, 12, 3);
    grid->addWidget(new QLabel(tr("  Preferred DNS Server:"), entries), 13, 0);
    grid->addWidget(m_pLineeditDNS, 13, 1, 1, 3);
    grid->addWidget(m_pLabelDnsTips, 14, 3);
    grid->addWidget(new QLabel(tr("  Alternate DNS Server:"), entries), 15, 0);
    grid->addWidget(m_pLineeditDNS_R, 15, 1, 1, 3);
    layout->addWidget(entries);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("widget_3"));
    buttons->setMaximumHeight(40);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setSpacing(9);
    buttonRow->setContentsMargins(0, 0, 15, 0);
    buttonRow->addStretch(1);
    m_pBtnCancelJoinWifi = new QPushButton(tr("Cancel"), buttons);
    m_pBtnCancelJoinWifi->setObjectName(QStringLiteral("m_pBtnCancelJoinWifi"));
    m_pBtnCancelJoinWifi->setMinimumSize(70, 25);
    m_pBtnCancelJoinWifi->setAutoDefault(false);
    m_pBtnJoinThisWifi = new QPushButton(tr("Join"), buttons);
    m_pBtnJoinThisWifi->setObjectName(QStringLiteral("m_pBtnJoinThisWifi"));
    m_pBtnJoinThisWifi->setMinimumSize(70, 25);
    m_pBtnJoinThisWifi->setAutoDefault(false);
    buttonRow->addWidget(m_pBtnCancelJoinWifi);
    buttonRow->addWidget(m_pBtnJoinThisWifi);
    layout->addWidget(buttons);

    // Connects each on_<object name>_<signal> slot to the child with that name. It has to run
    // after the children are created and named, and renaming a widget without its slot silently
    // breaks the link.
    QMetaObject::connectSlotsByName(this);

    m_pRBAutoIP->setChecked(true);
    setAddressFieldsEnabled(false);
    // The password is still empty and textChanged fires only on a change, so the starting state is
    // set by hand.
    m_pBtnJoinThisWifi->setEnabled(false);
    m_pRBManualIP->setEnabled(manualAllowed);
    m_pLineEditPwd->setFocus();
    adjustSize();
}

// The getters read the fields directly. In automatic mode the five address getters return empty
// strings, because choosing that mode clears the fields.
QString SetPassWordDlg::getPWD() const
{
    return m_pLineEditPwd->text();
}

QString SetPassWordDlg::getIPAdress() const
{
    return m_pLineeditIP->text();
}

QString SetPassWordDlg::getMask() const
{
    return m_pLineeditMask->text();
}

QString SetPassWordDlg::getGate() const
{
    return m_pLineeditGate->text();
}

QString SetPassWordDlg::getDNS() const
{
    return m_pLineeditDNS->text();
}

QString SetPassWordDlg::getDNS1() const
{
    return m_pLineeditDNS_R->text();
}

bool SetPassWordDlg::isAutoIP() const
{
    return m_pRBAutoIP->isChecked();
}

void SetPassWordDlg::setAddressFieldsEnabled(bool enabled)
{
    for (QLineEdit* field : {m_pLineeditIP, m_pLineeditMask, m_pLineeditGate, m_pLineeditDNS, m_pLineeditDNS_R})
        field->setEnabled(enabled);
}

// Both ends are included: 7 characters keep Join disabled, 8 and 63 enable it, 64 disables it
// again. The key handler relies on this state too.
void SetPassWordDlg::on_m_pLineEditPwd_textChanged(const QString& text)
{
    m_pBtnJoinThisWifi->setEnabled(text.size() >= 8 && text.size() <= 63);
}

void SetPassWordDlg::on_m_pBtnShowHidePwd_clicked(bool checked)
{
    m_pLineEditPwd->setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
}

// Going back to automatic drops the typed addresses, so none of them can reach the caller by way
// of the getters.
void SetPassWordDlg::on_m_pRBAutoIP_toggled(bool checked)
{
    if (checked) {
        for (QLineEdit* field : {m_pLineeditIP, m_pLineeditMask, m_pLineeditGate, m_pLineeditDNS, m_pLineeditDNS_R})
            field->clear();
    }
    setAddressFieldsEnabled(!checked);
}

// A switch of mode fires both toggled slots. They ask for the same state, so their order does not
// matter.
void SetPassWordDlg::on_m_pRBManualIP_toggled(bool checked)
{
    setAddressFieldsEnabled(checked);
}

// In automatic mode the checks are skipped and the dialog closes at once. In manual mode the
// addresses are tested one by one first, then as a combination. A failure at either stage leaves
// the dialog open with the entries untouched.
void SetPassWordDlg::on_m_pBtnJoinThisWifi_clicked()
{
    if (!m_pRBAutoIP->isChecked()) {
        bool failed = false;
        // The alternate DNS server has no tip and is not in this list, so the caller must be ready
        // for an empty or partial text from getDNS1.
        const std::pair<QLineEdit*, QLabel*> checks[] = {{m_pLineeditIP, m_pLabelIpTips},
                                                         {m_pLineeditMask, m_pLabelMaskTips},
                                                         {m_pLineeditGate, m_pLabelGateTips},
                                                         {m_pLineeditDNS, m_pLabelDnsTips}};
        // The loop does not stop at the first bad field, so the user sees the tips for the bad
        // entries together.
        for (const auto& check : checks) {
            if (!KivoIpEntryRules::isHostAddress(check.first->text())) {
                check.second->show();
                failed = true;
            }
        }
        if (failed) {
            adjustSize();
            return;
        }
        // Runs only once each single address is known to be well formed, as it compares them with
        // one another.
        if (!KivoIpEntryRules::inGatewayNetwork(getIPAdress(), getGate(), getMask())) {
            KivoPrompts::instance()->warning(
                this, QPoint(0, 0), tr("Warning"),
                tr("The combination of IP address and subnet mask is invalid. Please enter a "
                   "valid combination of IP address and subnet mask."),
                tr("OK"), this);
            return;
        }
    }
    for (QLabel* tip : {m_pLabelIpTips, m_pLabelMaskTips, m_pLabelGateTips, m_pLabelDnsTips})
        tip->hide();
    adjustSize();
    // 3 is the one result that means "use the entries". The cancel paths use 1, which equals
    // QDialog::Accepted, so the accepted() signal must not be taken for a join.
    done(3);
}

void SetPassWordDlg::on_m_pBtnCancelJoinWifi_clicked()
{
    done(1);
}

void SetPassWordDlg::on_m_pBtnSettingDialogClose_clicked()
{
    done(1);
}

void SetPassWordDlg::keyPressEvent(QKeyEvent* event)
{
    const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the number pad arrives with the keypad modifier set, so that one modifier
    // is let through. Return with Ctrl or Shift does not join.
    const bool plain = event->modifiers() == Qt::NoModifier
        || (event->key() == Qt::Key_Enter && event->modifiers() == Qt::KeypadModifier);
    if (enterKey && plain) {
        // The slot itself does not look at the password's length. Testing the button here holds
        // the keyboard to the same limit of 8 to 63 as a mouse click.
        if (m_pBtnJoinThisWifi->isEnabled())
            on_m_pBtnJoinThisWifi_clicked();
        else
            event->ignore();
    }
    // No button is a default one, so the standard handling never joins or closes on Return.
    QDialog::keyPressEvent(event);
}
