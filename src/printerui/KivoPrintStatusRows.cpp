/*
 * Turns the printer's replies into texts and pictures on one printer page. The job setters first
 * ask keeps(), which reads the job's state, so that late replies do not overwrite the rows of an
 * idle printer; layer, temperature, lid and resin level skip that check. Values that give no text
 * or picture leave the label as it stands. No reply is stored here: the widgets of the form hold
 * the result.
 */
#include "KivoPrintStatusRows.h"

#include "KivoPlainTip.h"
#include "KivoPrintJobState.h"
#include "KivoPrinterReports.h"
#include "KivoPrinterType.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"

#include <QLabel>
#include <QPixmap>

KivoPrintStatusRows::KivoPrintStatusRows(PrinterWidgetForm* form, const KivoPrintJobState* job)
    : m_form(form)
    , m_job(job)
{
}

QString KivoPrintStatusRows::timeText(int secs)
{
    // Two digits is a minimum width, not a limit: 3725 s gives 1, 2 and 5 and so "01:02:05", while
    // 360000 s gives "100:00:00".
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return two(secs / 3600) + QLatin1Char(':') + two((secs % 3600) / 60) + QLatin1Char(':') + two(secs % 60);
}

bool KivoPrintStatusRows::keeps(bool force) const
{
    // Only an idle printer holds the rows back; in every other state an unforced write goes
    // through.
    return m_job->printerStatus() == FeedbackStateIdle && !force;
}

void KivoPrintStatusRows::setEstimatedTime(int secs, bool force)
{
    if (!keeps(force))
        m_form->estimated_value->setText(timeText(secs));
}

void KivoPrintStatusRows::setRemainingTime(int secs, bool force)
{
    if (!keeps(force))
        m_form->remaining_value->setText(timeText(secs));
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
    // Exactly 12 characters stay whole; a name of 13 becomes its first 12 and the dots, 15
    // characters in all.
    m_form->modelname_value->setText(name.size() <= 12 ? name : name.left(12) + QStringLiteral("..."));
    // The name comes from the printer: never read as markup.
    m_form->modelname_value->setToolTip(kivoPlainTip(name));
}

void KivoPrintStatusRows::setPrintingLayer(int layer, int total)
{
    // A total of 0 or less would give a text such as "5/0", so the row keeps its last value.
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

bool KivoPrintStatusRows::setResinLevel(const QString& type, int bottle, int tank)
{
    if (type == KivoPrinterType::T1 || type == KivoPrinterType::MORVO_C || type == KivoPrinterType::MORVO_C_BETA)
        return false;
    QString tankPicture;
    QString bottlePicture;
    bool low = false;
    // These two models report codes: one of three values for the tank and a bit mask for the
    // bottle. The others report amounts, which are compared with thresholds below.
    if (type == QLatin1String("MORVO 2") || type == QLatin1String("MORVO 2 PRO")) {
        if (tank == 178)
            tankPicture = QStringLiteral(":/image/tank_g.png");
        else if (tank == 177)
            tankPicture = QStringLiteral(":/image/tank_y.png");
        else if (tank == 176)
            tankPicture = QStringLiteral(":/image/tank_r.png");
        if (bottle == 0) {
            bottlePicture = QStringLiteral(":/image/bottle_r.png");
        } else {
            // The highest of the six low bits that is set decides. For 7 (binary 000111) bits 5 to
            // 3 are clear and bit 2 gives yellow. A non-zero value with none of these bits, such
            // as 64, chooses no picture.
            for (int bit = 5; bit >= 0; --bit) {
                if (!(bottle & (1 << bit)))
                    continue;
                if (bit >= 4) {
                    bottlePicture = QStringLiteral(":/image/bottle_g.png");
                    break;
                }
                if (bit >= 2) {
                    bottlePicture = QStringLiteral(":/image/bottle_y.png");
                    break;
                }
                bottlePicture = QStringLiteral(":/image/bottle_r.png");
                low = true;
            }
        }
    } else {
        tankPicture = tank >= 10000 ? QStringLiteral(":/image/tank_g.png")
            : tank >= 5000          ? QStringLiteral(":/image/tank_y.png")
                                    : QStringLiteral(":/image/tank_r.png");
        bottlePicture = bottle >= 480 ? QStringLiteral(":/image/bottle_g.png")
            : bottle >= 160           ? QStringLiteral(":/image/bottle_y.png")
                                      : QStringLiteral(":/image/bottle_r.png");
        // The same limit as the red picture above: 160 is yellow and not low, 159 is red and low.
        low = bottle <= 159;
    }
    if (!tankPicture.isEmpty()) {
        m_form->resin_pool_value->setPixmap(QPixmap(tankPicture));
        // A pixmap does not tell which resource it came from, so the path is kept beside it as a
        // property.
        m_form->resin_pool_value->setProperty("picture", tankPicture);
    }
    if (!bottlePicture.isEmpty()) {
        m_form->resin_bottle_value->setPixmap(QPixmap(bottlePicture));
        m_form->resin_bottle_value->setProperty("picture", bottlePicture);
    }
    return low;
}
