/*
 * The slots copy control values into plain members, and sendFontProperty() builds the emitted
 * setting from those members, not from the controls. Text still being typed is therefore left out
 * until it is committed.
 */
#pragma once
// Side panel of the 3D-text tool: font family, style, size, thickness, depth and the text. Each
// committed change announces the whole setting; "Delete Mode" announces its checked state.
#include "KivoFontProperty.h"
#include "KivoFrameWidget.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class KivoFontWidget : public KivoFrameWidget
{
    Q_OBJECT
public:
    explicit KivoFontWidget(QWidget* parent);

    int getType() override { return 6; }
    // Needs the controls and their connections in place, because the slots it triggers fill the
    // members.
    void initDefaultParas();
    void setSliderLabelValue();

signals:
    void changeFontProperty(KivoFontProperty fontProperty);
    void changeOperationMode(bool deleteMode);

public slots:
    void captureString();
    void onDepthValueChanged(int value);
    void onThicknessValueChanged(int value);
    void onDepthSliderReleased();
    void onThicknessSliderReleased();
    void onSizeValueChanged(double value);
    void onItalicBoxChecked(bool checked);
    void onBoldBoxChecked(bool checked);
    void onChangeFontType(QString fonttype);
    void onDelModeBtnClicked(bool checked);
    void sendFontProperty();

private:
    void initWidget();
    void initConnect();

    QLabel* m_pFontTypeLabel = nullptr;
    QLabel* m_pThicknessLabel = nullptr;
    QLabel* m_pDepthLabel = nullptr;
    QLabel* m_pSizeLabel = nullptr;
    QLabel* m_pContentLabel = nullptr;
    QLabel* m_pThicknessValueLabel = nullptr;
    QLabel* m_pDepthValueLabel = nullptr;
    QComboBox* m_pFontTypeBox = nullptr;
    // Holds a KivoDoubleSpinBox, used through its Qt base class.
    QDoubleSpinBox* m_pSizeBox = nullptr;
    QSlider* m_pThicknessSlider = nullptr;
    QSlider* m_pDepthSlider = nullptr;
    QPushButton* m_pDelModeBtn = nullptr;
    QCheckBox* m_pItalicBox = nullptr;
    QCheckBox* m_pBoldBox = nullptr;
    QLineEdit* m_pContentEdit = nullptr;

    // Rebuilt from the font type and the style flags on each send that has text.
    QString m_fontFileName;
    QString m_content;
    float m_size = 0.0f;
    // Millimetres, a tenth of the slider position. The depth slider's maximum follows the
    // thickness.
    float m_thickness = 0.0f;
    float m_depth = 0.0f;
    QString m_fontType;
    bool m_italic = false;
    bool m_bold = false;
};
