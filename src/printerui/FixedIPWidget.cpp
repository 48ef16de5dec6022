/*
 * Builds the address form, shows the printer's reported settings in it and checks the entry before
 * the dialog closes. State replies arrive from the page through onReceviedCommand and overwrite
 * the five text fields, which are enabled just while manual addressing is chosen. OK and Enter
 * share one slot: it either empties the fields for automatic addressing or validates them, and on
 * success ends the dialog with result 3. The outcome is then read through the getters.
 */
#include "FixedIPWidget.h"

#include "EthnetModel.h"
#include "KivoIpEntryRules.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrompts.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

namespace {

QLineEdit* addressField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    KivoIpEntryRules::addValidator(field);
    return field;
}

QLabel* tipLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* tip = new QLabel(text, parent);
    tip->setObjectName(QLatin1String(name));
    tip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tip->hide();
    return tip;
}

} // namespace

FixedIPWidget::FixedIPWidget(KivoPrintProcessWid* page, QString title, QWidget* unused, QWidget* parent)
    : KivoDialog(title, parent)
    , m_pPage(page)
{
    Q_UNUSED(unused);
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("FixedIPWidget"));
    form->setMinimumWidth(290);
    form->resize(342, 308);
    auto* grid = new QGridLayout(form);
    // Radio buttons with the same parent exclude each other by default, so checking one of this
    // pair unchecks the other, and watching m_pRBManualIP alone is enough to follow the mode.
    m_pRBAutoIP = new QRadioButton(tr("Obtain an IP address automatically"), form);
    m_pRBAutoIP->setObjectName(QStringLiteral("m_pRBAutoIP"));
    grid->addWidget(m_pRBAutoIP, 0, 0, 1, 3);
    m_pRBManualIP = new QRadioButton(tr("Use the following IP address"), form);
    m_pRBManualIP->setObjectName(QStringLiteral("m_pRBManualIP"));
    grid->addWidget(m_pRBManualIP, 1, 0, 1, 3);
    m_pLineeditIP = addressField(form, "m_pLineeditIP");
    m_pLineeditMask = addressField(form, "m_pLineeditMask");
    m_pLineeditGate = addressField(form, "m_pLineeditGate");
    m_pLineeditDNS = addressField(form, "m_pLineeditDNS");
    m_pLineeditDNS_R = addressField(form, "m_pLineeditDNS_R");
    const QString invalid = tr("*Invalid");
    m_pLabelIpTips = tipLabel(form, "m_pLabelIpTips", invalid);
    m_pLabelMaskTips = tipLabel(form, "m_pLabelMaskTips", invalid);
    m_pLabelGateTips = tipLabel(form, "m_pLabelGateTips", invalid);
    m_pLabelDnsTips = tipLabel(form, "m_pLabelDnsTips", invalid);
    grid->addWidget(new QLabel(tr("  IP address:"), form), 2, 0);
    grid->addWidget(m_pLineeditIP, 2, 1, 1, 2);
    grid->addWidget(m_pLabelIpTips, 3, 2);
    grid->addWidget(new QLabel(tr("  Subnet mask:"), form), 5, 0);
    grid->addWidget(m_pLineeditMask, 5, 1, 1, 2);
    grid->addWidget(m_pLabelMaskTips, 6, 2);
    grid->addWidget(new QLabel(tr("  Default Gateway:"), form), 7, 0);
    grid->addWidget(m_pLineeditGate, 7, 1, 1, 2);
    grid->addWidget(m_pLabelGateTips, 8, 2);
    grid->addWidget(new QLabel(tr("  Preferred DNS Server:"), form), 9, 0);
    grid->addWidget(m_pLineeditDNS, 9, 1, 1, 2);
    grid->addWidget(m_pLabelDnsTips, 10, 2);
    grid->addWidget(new QLabel(tr("  Alternate DNS Server:"), form), 11, 0);
    grid->addWidget(m_pLineeditDNS_R, 11, 1, 1, 2);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch(1);
    m_pBtnSetIP = new QPushButton(tr("OK"), form);
    m_pBtnSetIP->setObjectName(QStringLiteral("m_pBtnSetIP"));
    m_pBtnSetIP->setMinimumSize(80, 20);
    m_pBtnSetIP->setAutoDefault(false);
    buttonRow->addWidget(m_pBtnSetIP);
    grid->addLayout(buttonRow, 12, 0, 1, 3);
    setContent(form);

    m_pRBAutoIP->setChecked(true);
    // The toggled signal is not connected yet, and m_pRBManualIP does not change state here, so
    // the fields have to be disabled by hand to match the automatic mode.
    setFieldsEnabled(false);
    setFocus();

    // The slot names fit Qt's auto-connect pattern and the object names, but the connections are
    // made by hand; adding connectSlotsByName as well would run both slots twice per signal.
    connect(m_pBtnSetIP, &QPushButton::clicked, this, &FixedIPWidget::on_m_pBtnSetIP_clicked);
    connect(m_pRBManualIP, &QRadioButton::toggled, this, &FixedIPWidget::on_m_pRBManualIP_toggled);
    // A null page just leaves out these connections: no reply fills the fields then, and no signal
    // from the page closes the dialog.
    if (page) {
        connect(page, QOverload<ETHNET_COMMAND, void*, int>::of(&KivoPrintProcessWid::sig_recevicedCommand), this,
                &FixedIPWidget::onReceviedCommand);
        connect(page, &KivoPrintProcessWid::sig_settingclose, this, &QWidget::close);
    }
}

QString FixedIPWidget::getIpAdress() const
{
    return m_pLineeditIP->text();
}

QString FixedIPWidget::getMask() const
{
    return m_pLineeditMask->text();
}

QString FixedIPWidget::getGate() const
{
    return m_pLineeditGate->text();
}

QString FixedIPWidget::getDNS0() const
{
    return m_pLineeditDNS->text();
}

QString FixedIPWidget::getDNS1() const
{
    return m_pLineeditDNS_R->text();
}

bool FixedIPWidget::isAutoIP() const
{
    return m_pRBAutoIP->isChecked();
}

void FixedIPWidget::setFieldsEnabled(bool enabled)
{
    for (QLineEdit* field : {m_pLineeditIP, m_pLineeditMask, m_pLineeditGate, m_pLineeditDNS, m_pLineeditDNS_R})
        field->setEnabled(enabled);
}

void FixedIPWidget::on_m_pRBManualIP_toggled(bool checked)
{
    setFieldsEnabled(checked);
}

void FixedIPWidget::onReceviedCommand(ETHNET_COMMAND commtype, void* data, int dataSize)
{
    if (commtype != ETHNET_QUERY || !data || dataSize <= 0)
        return;
    // A short record counts as zero-padded; bytes beyond the record are not read.
    eth_data record;
    // The memset has to come first: without it a short reply would leave indeterminate bytes in
    // the tail of the record for the conversion below.
    std::memset(&record, 0, sizeof(record));
    std::memcpy(&record, data, static_cast<size_t>(qMin<int>(dataSize, sizeof(record))));
    EthnetModel port;
    EthnetModel::EthnetStructToEthnetModel(&record, &port);
    if (port.getEthState() != QStringLiteral("connect"))
        return;
    // setText also works on disabled fields, so the reported values appear in automatic mode too.
    // A reply with another state leaves the fields as they were.
    m_pLineeditIP->setText(port.getIpAddress());
    m_pLineeditMask->setText(port.getNetMask());
    m_pLineeditGate->setText(port.getNetGate());
    m_pLineeditDNS->setText(port.getDnsServer0());
    m_pLineeditDNS_R->setText(port.getDnsServer1());
}

void FixedIPWidget::on_m_pBtnSetIP_clicked()
{
    if (m_pRBAutoIP->isChecked()) {
        // Emptied before closing so that the getters return empty strings for automatic addressing
        // and not the values last reported by the printer.
        for (QLineEdit* field : {m_pLineeditIP, m_pLineeditMask, m_pLineeditGate, m_pLineeditDNS, m_pLineeditDNS_R})
            field->clear();
        done(3);
        return;
    }
    bool failed = false;
    // Pairs each checked field with its tip. The alternate DNS server is absent, so its content
    // does not keep the dialog open.
    const std::pair<QLineEdit*, QLabel*> checks[] = {{m_pLineeditIP, m_pLabelIpTips},
                                                     {m_pLineeditMask, m_pLabelMaskTips},
                                                     {m_pLineeditGate, m_pLabelGateTips},
                                                     {m_pLineeditDNS, m_pLabelDnsTips}};
    // The loop does not stop at the first bad entry: with a wrong mask and a wrong gateway, both
    // tips appear after one press of OK.
    for (const auto& check : checks) {
        if (!KivoIpEntryRules::isHostAddress(check.first->text())) {
            check.second->show();
            failed = true;
        }
    }
    if (failed)
        return;
    // Reached only when the four addresses passed their single checks, since this test needs IP
    // address, gateway and mask together. The gateway comes before the mask here, unlike in the
    // form.
    if (KivoIpEntryRules::inGatewayNetwork(getIpAdress(), getGate(), getMask())) {
        done(3);
        return;
    }
    KivoPrompts::instance()->warning(
        this, QPoint(0, 0), tr("Warning"),
        tr("The combination of IP address and subnet mask is invalid. Please enter a valid "
           "combination of IP address and subnet mask."),
        QString(), m_pPage);
    setFocus();
}

void FixedIPWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The same path as OK, so the key never sends addresses the user did not choose.
        on_m_pBtnSetIP_clicked();
        event->accept();
        return;
    }
    KivoDialog::keyPressEvent(event);
}

void FixedIPWidget::showEvent(QShowEvent* event)
{
    KivoDialog::showEvent(event);
}
