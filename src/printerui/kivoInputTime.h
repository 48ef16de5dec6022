#pragma once
#include "KivoPrinterDialogFrame.h"

#include <QDialog>
#include <QString>

class KivoLineEdit;
class KivoPushButton;
class KivoTextButton;
class QLabel;

// Asks for a duration of 1 to 99 seconds before a timed maintenance command. Sends nothing:
// exec() returns the accepted number, or 0 when cancelled or left empty (the empty case also
// shows the caller's warning).
class kivoInputTime : public QDialog
{
    Q_OBJECT
public:
    kivoInputTime(QWidget* parent, QString title, QString prompt, QString emptyWarning);

    KivoLineEdit* timeField() const { return m_pTimeEdit; }
    int timeValue() const { return m_time; }

signals:
    // Declared for the callers' sake; the dialog never sends.
    void sendUserCommand(int commandType, int para);

public slots:
    void confirm();
    void cancle();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    KivoPushButton* m_pBtnClose = nullptr;
    QLabel* m_pPromptLabel = nullptr;
    QLabel* m_pTimeLabel = nullptr;
    KivoLineEdit* m_pTimeEdit = nullptr;
    KivoTextButton* m_pBtnCancel = nullptr;
    KivoTextButton* m_pBtnOk = nullptr;
    int m_time = 10;
    KivoPrinterDialogFrame m_frame{this, KivoPrinterDialogFrame::Strip::Measured,
                                   KivoPrinterDialogFrame::Drag::TitleStrip};
    QString m_title;
    QString m_prompt;
    QString m_emptyWarning;
};
