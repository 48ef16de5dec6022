#pragma once
#include "KivoFramelessDrag.h"

#include <QDialog>
#include <QVector>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Layer Thickness Parameters": one layer thickness of a user resin with its exposure times for
// the first three layers and for the other layers. The caller constructs it, optionally presets
// the three values, hands it the thicknesses that already exist, runs it modally and reads the
// values back when it was accepted. OK (Return too) refuses an empty, malformed or existing
// thickness with a warning and stays open.
class ThicknessEditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ThicknessEditDialog(QWidget* parent = nullptr);

    // Shown with exactly 3 decimals, in the user's number format like the exposures beside it.
    void setThickness(double thickness);
    // Other layers; one decimal, clamped to 0.1 .. 25.5.
    void setExposure(double exposure);
    void setFirstThreeExposure(double exposure);
    void setExistedThickness(const QVector<double>& thicknesses);

    // The field's text as a number; 0 when it does not read as one.
    double getThickness() const;
    double getExposure() const;
    double getFirstThreeExposure() const;

    bool isThicknessEmpty() const;
    bool isThicknessValid() const;
    bool isThicknessUnique() const;

    // "0", the user's decimal separator or a point, then one to three decimals; 0.01 .. 0.50, a
    // third decimal only 0 or 5. Follows the default locale at the time of the call.
    static bool isValidThicknessText(const QString& text);
    static QString thicknessPattern();
    // A text of that form as a number (either separator); 0 when it reads as none.
    static double thicknessValue(const QString& text);

    void drawShadow(QPainter& painter);

public slots:
    void on_ok_clicked();
    void on_cancel_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void warn(const QString& text);

    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QLineEdit* m_thicknessLineEdit = nullptr;
    QDoubleSpinBox* m_firstThreeExposure = nullptr;
    QDoubleSpinBox* m_exposureSpinBox = nullptr;
    QVector<double> m_existedThickness;
    KivoFramelessDrag m_drag;
};
