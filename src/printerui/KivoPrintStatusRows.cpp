#include "KivoPrintStatusRows.h"

#include "KivoPlainTip.h"
#include "KivoPrintJobState.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterReports.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"

#include <QLabel>

KivoPrintStatusRows::KivoPrintStatusRows(PrinterWidgetForm* form, const KivoPrintJobState* job)
    : m_form(form)
    , m_job(job)
{
}

bool KivoPrintStatusRows::keeps(bool force) const
{
    return m_job->printerStatus() == FeedbackStateIdle && !force;
}

void KivoPrintStatusRows::setEstimatedTime(int secs, bool force)
{
    if (!keeps(force))
        m_form->estimated_value->setText(KivoPrintProcessWid::timeText(secs));
}

void KivoPrintStatusRows::setRemainingTime(int secs, bool force)
{
    if (!keeps(force))
        m_form->remaining_value->setText(KivoPrintProcessWid::timeText(secs));
}

void KivoPrintStatusRows::setVolume(const QString& volume, bool force)
{
    if (!keeps(force))
        m_form->volume_value->setText(volume + QStringLiteral("mL"));
}

void KivoPrintStatusRows::setModelName(const QString& name, bool force)
{
    if (keeps(force))
        return;
    m_form->modelname_value->setText(name.size() <= 12 ? name : name.left(12) + QStringLiteral("..."));
    // The name comes from the printer: never read as markup.
    m_form->modelname_value->setToolTip(kivoPlainTip(name));
}

void KivoPrintStatusRows::setPrintingLayer(int layer, int total)
{
    if (total > 0)
        m_form->currentLayer_value->setText(QStringLiteral("%1/%2").arg(layer).arg(total));
}

void KivoPrintStatusRows::setTemperature(int value)
{
    const QString text = KivoPrinterReports::temperatureText(value);
    if (!text.isEmpty())
        m_form->temperature_value->setText(text);
}

void KivoPrintStatusRows::setLidStatus(int lid)
{
    m_form->lid_lbl->setVisible(lid == 1);
    m_form->lid_value->setVisible(lid == 1);
}
