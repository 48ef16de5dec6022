/*
 * Builds the progress dialog, connects its signals to the repair object it owns, and throttles the
 * progress reports that reach the bar through a static callback.
 */
#include "KivoRepairTool.h"

#include "RepairImpl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

QProgressBar* KivoRepairTool::qb = nullptr;
QLabel* KivoRepairTool::m_text = nullptr;
int KivoRepairTool::s_lastPosition = -1;
QElapsedTimer KivoRepairTool::s_timer;

KivoRepairTool::KivoRepairTool(QWidget* parent)
    : QDialog(parent)
{
    initWidget();
}

// Defined here, where RepairImpl is a complete type, as destroying the unique_ptr requires.
KivoRepairTool::~KivoRepairTool()
{
    // The class-wide pointers must not outlive the widgets they name.
    if (qb && qb->window() == this)
        qb = nullptr;
    if (m_text && m_text->window() == this)
        m_text = nullptr;
}

void KivoRepairTool::initWidget()
{
    setWindowFlags(Qt::FramelessWindowHint);
    qb = new QProgressBar(this);
    qb->setMinimum(0);
    qb->setMaximum(100);
    qb->reset();
    m_text = new QLabel(tr("Repairing"), this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(qb);
    m_impl = std::make_unique<RepairImpl>();
    m_impl->setCallback(&KivoRepairTool::QCallBack);
    // Relays signal to signal, so users of the dialog need not know the repair object.
    connect(m_impl.get(), &RepairImpl::sig_finished, this, &KivoRepairTool::sig_finished);
    connect(this, &KivoRepairTool::sig_repairMesh, m_impl.get(), &RepairImpl::onRepairMesh);
    setFixedSize(400, 50);
}

bool KivoRepairTool::QCallBack(int position, const char*)
{
    if (position == s_lastPosition)
        return true;
    // Recorded even when the bar is not moved. With reports of 10 at 0 ms, 11 at 50 ms and 12 at
    // 120 ms, 10 starts the clock, 11 is passed over and 12 is shown.
    s_lastPosition = position;
    // The first position starts the clock; the bar then moves at most once per 100 ms.
    if (!s_timer.isValid()) {
        s_timer.start();
        return true;
    }
    if (s_timer.elapsed() > 99) {
        s_timer.start();
        if (qb)
            qb->setValue(position);
    }
    return true;
}
