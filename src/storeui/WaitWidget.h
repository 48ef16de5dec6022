#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QMovie;

// The one busy overlay of the process: a translucent frameless pop-up with the animated wait
// picture and an optional caption, laid over a page while a service request runs. Pages show it
// when they send a request; whoever handles the reply hides it. Being a pop-up, it takes input
// away from the windows below while visible, and a press outside closes it. GUI thread only.
class WaitWidget : public QWidget
{
    Q_OBJECT
public:
    // Created hidden on the first call, never destroyed; the animation runs from then on.
    static WaitWidget* getInstance();

    // Places the overlay at the anchor's position in its parent mapped through the anchor to the
    // screen, as large as the main window; an empty caption hides the caption line.
    void showbysize(QWidget* anchor, QString caption);
    // Places the overlay at a screen rectangle; the caption stays as it was.
    void showbysize(int x, int y, int width, int height);

    QLabel* captionLabel() const { return m_pLabelTips; }
    QMovie* movie() const { return m_pMovie; }

    explicit WaitWidget(QWidget* parent = nullptr);

private:
    QLabel* m_pLabel = nullptr;
    QLabel* m_pLabelTips = nullptr;
    QMovie* m_pMovie = nullptr;
};
