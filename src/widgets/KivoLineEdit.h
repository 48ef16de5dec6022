#pragma once
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>

class QLabel;
class KivoPushButton;

// Small fixed-size field for one number, with two tiny step buttons (up above down) and an
// optional unit picture at its right end. Owners set a range, usually a step, and then turn
// stepping on through m_bStepEnabled. Stepping never clamps: a step that would pass a limit by
// more than 0.0001 leaves the text as it is. Text set by stepping bypasses the validator.
class KivoLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit KivoLineEdit(QWidget* parent = nullptr);
    ~KivoLineEdit() override;

    // Stepping limits plus a two-decimal validator over the same range; the current text is
    // rewritten as its number with up to 6 significant digits (anything else becomes "0").
    void setDoubleRange(float min, float max);
    // Validator only; the stepping limits are left alone.
    void setIntRange(int min, int max);
    void setDecimal(int decimals);
    // The format the field shows, steps and reads its numbers in; C ("1.5") unless the owner
    // gives the user's locale. Set it before the range so the validator follows it.
    void setNumberLocale(const QLocale& locale);
    // The number the text stands for in the field's format; 0 when it is none.
    double number() const;
    void setN(float step) { m_step = step; }
    float step() const { return m_step; }

    void mmlabelshow();
    void degreelabelshow();
    void secondlabelshow();
    void nolabel();
    void closebtns();
    void setbg(QString) {}

    bool getIschange() const { return m_bChange; }
    void setIschange(bool change) { m_bChange = change; }
    float getReset_value() const { return m_resetValue; }
    void setReset_value(float value) { m_resetValue = value; }
    bool getB_disconnect() const { return m_bDisconnect; }
    void setB_disconnect(bool disconnect) { m_bDisconnect = disconnect; }

    // The step buttons change the value only while this is true.
    bool m_bStepEnabled = false;

signals:
    void selectFacesignal();
    void focusOuted();

public slots:
    void on_upbtn_clicked();
    void on_downbtn_clicked();
    // Back to the value from before the last click on a step button.
    void resetValue();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Remembers the current value for resetValue(); false when the buttons are disconnected.
    bool rememberValue();
    void showUnit(const char* path);

    QString formatted(double value) const;

    QLocale m_numbers = QLocale::c();
    QPixmap m_background;
    KivoPushButton* m_pUpBtn;
    KivoPushButton* m_pDownBtn;
    QLabel* m_pUnitLabel;
    float m_step = 1.0f;
    bool m_bChange = true;
    float m_max = 360.0f;
    float m_min = -360.0f;
    float m_resetValue = 0.0f;
    bool m_bDisconnect = false;
};
