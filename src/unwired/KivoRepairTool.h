#pragma once
// The standalone repair tool's small progress dialog: a "Repairing" label and a progress bar,
// and the RepairImpl that does the work. Emitting sig_repairMesh with file paths runs the repair
// on the emitting thread (direct connection when the dialog lives there); sig_finished relays
// the paths written. The bar and the label are class-wide because the progress sink is a plain
// function: one tool at a time shows progress.
#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

#include <memory>

class QLabel;
class QProgressBar;
class RepairImpl;

class KivoRepairTool : public QDialog
{
    Q_OBJECT
public:
    explicit KivoRepairTool(QWidget* parent = nullptr);
    ~KivoRepairTool() override;

    void initWidget();
    RepairImpl* repairImpl() const { return m_impl.get(); }

    // Progress sink: a position equal to the last one is ignored; the first other one starts a
    // clock, and a later one moves the bar when more than 99 ms passed since the clock was last
    // started (which restarts it). Always true.
    static bool QCallBack(int position, const char* text);

    static QProgressBar* qb;
    static QLabel* m_text;

signals:
    void sig_repairMesh(QStringList filepaths);
    void sig_finished(QStringList filepaths);

private:
    std::unique_ptr<RepairImpl> m_impl;
    static int s_lastPosition;
    static QElapsedTimer s_timer;
};
