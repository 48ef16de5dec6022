#pragma once
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>

class QScreen;
class QScrollArea;

namespace Ui {
class KivoMessageBox;
}

// The system's only message dialog. The static entry points build a frameless box, run it
// modally (exec) and return the code of the way it closed:
//   1 Yes clicked, or Enter/Return while Yes is visible;  2 Cancel;  3 No;
//   0 close button, the owner destroyed while open, or a keyed info box the user asked not to see.
// Escape never closes a box. The position arguments are accepted and not used: the box stands
// over the centre of its parent's window (or of the screen), moved inside the screen as far as
// it must so that it and its buttons are all on it. An owner, when given, closes the box by being
// destroyed. GUI thread only.
class KivoMessageBox : public QDialog
{
    Q_OBJECT
public:
    enum MsgType { MsgChoise = 1, MsgError = 2, MsgInfo = 3, MsgRight = 4, MsgWarn = 5 };

    // A button whose text is empty stays hidden; Yes is the default button and takes the focus.
    KivoMessageBox(QString title, QString text, QWidget* parent, QString yesText, QString cancelText,
                   QString noText);
    ~KivoMessageBox() override;

    static int info(QWidget* parent, QPoint position, QString title, QString text, QString buttonText,
                    QWidget* owner);
    // With a "Don't show this again" check box; the answer is kept per program version under the
    // key. Returns 0 at once, showing nothing, when the user chose not to see this key again.
    static int info(QString key, QWidget* parent, QPoint position, QString title, QString text,
                    QString buttonText, QWidget* owner);
    static int error(QWidget* parent, QPoint position, QString title, QString text, QString buttonText,
                     QWidget* owner);
    static int warning(QWidget* parent, QPoint position, QString title, QString text, QString buttonText,
                       QWidget* owner);
    static int submit(QWidget* parent, QPoint position, QString title, QString text, QString buttonText,
                      QWidget* owner);
    static int choise(QWidget* parent, QPoint position, QString title, QString text, QString yesText,
                      QString cancelText, QWidget* owner, QString noText);

    // Puts the kind's icon into the icon label; an unknown kind leaves it unchanged.
    void setBoxType(MsgType type);
    void initWidget();
    // At least the designed 440 pixels; wider only for the buttons, and never wider than the
    // screen. The height follows the message wrapped at the box's width, up to three fifths of
    // the screen and never so far that the box would be taller than the screen; a longer
    // message, or a word longer than a line, scrolls.
    QSize sizeHint() const override;
    int fittedWidth() const;
    // Once the width is set: the message's area as high as the message wrapped at the width the
    // box gives it, within the limits above.
    void fitText();
    // Once sized: over the parent's window, inside the screen.
    void placeOnScreen();
    // The screen the box opens on, and its available area.
    QScreen* screenShownOn() const;
    QRect room() const;

public slots:
    void on_m_pMessageboxBtnClose_clicked();
    void on_m_pMessageboxBtnNo_clicked();
    void on_m_pMessageboxBtnYes_clicked();
    void on_m_pMessageboxBtnCancel_clicked();
    // Stores the check box's answer for the pending key (a ticked box stores "do not show"), then
    // clears the pending key.
    void updateRegedit();
    // Whether the box of the pending key is to be shown. A program version other than the stored
    // one forgets every earlier choice and records the running version.
    static bool isShowMessagebox();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static int run(MsgType type, QWidget* parent, const QString& title, const QString& text,
                   const QString& yesText, const QString& cancelText, const QString& noText, QWidget* owner,
                   bool withCheckBox);

    static QString m_str_RegsItem;

    Ui::KivoMessageBox* ui;
    QScrollArea* m_textArea = nullptr;
    bool m_bPressed = false;
    QPoint m_dragOffset;
};
