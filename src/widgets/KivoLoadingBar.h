#pragma once
// A small modal dialog with a progress bar and an optional Cancel button.
#include <QDialog>

class QHBoxLayout;
class QProgressBar;
class QPushButton;

class KivoLoadingBar : public QDialog
{
    Q_OBJECT
public:
    explicit KivoLoadingBar(QWidget* parent = nullptr);
    // The cancel argument has no effect: the Cancel button stays until useCancelButton(false).
    KivoLoadingBar(int min, int max, bool cancel, QWidget* parent = nullptr);

public slots:
    void setMax(int max);
    void setMin(int min);
    void setValue(int val);
    void setDescription(QString str);
    // Maximum = total and value = fraction, both cut to int.
    void setProgress(qint64 fraction, qint64 total);
    void useCancelButton(bool use);
    int GetValue();

protected:
    void SetupUI(bool);
    void SetupConnections();

private:
    QHBoxLayout* m_layout = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
