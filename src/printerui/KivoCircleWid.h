#pragma once
#include <QWidget>

class KivoButton;
class QLabel;
class QMovie;

// The ring control in the middle of a printer's control page: one face at a time (start, pause
// or resume) over a ring whose coloured part shows the progress, clockwise from the top. The
// colour code 0 paints the progress green (printing), 1 blue (file transfer), any other value
// leaves it unfilled; the rest of the ring is dark grey. The page shows and hides the faces.
class KivoCircleWid : public QWidget
{
    Q_OBJECT
public:
    explicit KivoCircleWid(QWidget* parent);

    void showStartBtn();
    void showResumeBtn();
    void showPauseBtn();
    void animationStart();
    void animationStop();

    KivoButton* startButton() const { return m_pStartBtn; }
    KivoButton* resumeButton() const { return m_pResumeBtn; }
    KivoButton* pauseButton() const { return m_pPauseBtn; }
    QWidget* overlay() const { return m_pOverlay; }
    QMovie* animation() const { return m_pMovie; }

    int progress() const { return m_progress; }
    void setProgress(int percent) { m_progress = percent; }
    int colorCode() const { return m_colorCode; }
    void setColorCode(int code) { m_colorCode = code; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KivoButton* m_pStartBtn = nullptr;
    KivoButton* m_pResumeBtn = nullptr;
    KivoButton* m_pPauseBtn = nullptr;
    int m_progress = 0;
    // Nothing is filled before the first transfer or print reports its colour.
    int m_colorCode = -1;
    QWidget* m_pOverlay = nullptr;
    QLabel* m_pOverlayLabel = nullptr;
    QMovie* m_pMovie = nullptr;
};
