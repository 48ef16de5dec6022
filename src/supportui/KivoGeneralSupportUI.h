#pragma once
// The panel of the automatic-supports mode: generation parameters (written to the parameter
// store without notification and kept in the settings group "Supports"), the lift height of the
// selected model and the Generate, Remove and Edit buttons. It never calls a manager: its
// signals go to the panel container, which proposes every edited generation parameter to the
// value in use (sig_supportSettingsEdited). Showing a value mutes the change handlers, so showing never
// writes back. GUI thread only.
#include "KivoSupportParam.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

class KivoGeneralSupportUI : public QWidget, public KivoSupportParam::KivoSupportParamDelegate
{
    Q_OBJECT
public:
    explicit KivoGeneralSupportUI(QWidget* parent = nullptr);
    ~KivoGeneralSupportUI() override;

    void supportParamValueChanged() override { updateUIParam(); }

    // Defaults are written for missing keys, then every value is handed to the store.
    void readOrInitParasFromReg();
    void saveParas2Reg();
    // 400 high with the advanced rows, 255 without.
    void changeAdvancedItemsVisiable(bool visible);
    // Shown without a signal; below 4 mm the box turns yellow.
    void setModelHeight(const float& height);
    // Generate, Remove and the lift height.
    void changeEnable(bool enabled);

signals:
    void sig_startEditSupport();
    void sig_removeAllSupport();
    void sig_editedParam();
    // A generation parameter in the store was changed by the user.
    void sig_supportSettingsEdited();
    void sig_startGenerateSupport();
    void sig_modelHeightChanged(float height);
    void sig_advencedChecked(bool checked);

public slots:
    void updateUIParam();

protected:
    // Presses on the panel go no further.
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}

private:
    void buildForm();
    void initUI();
    void connectSigSlot();
    void disconnectSigSlot();
    void colourModelHeight(double height);
    void onSpaceChanged(double value);
    void onDiameterChanged(double value);
    // Writes a taken diameter and the touch point and head length it bounds to the store.
    void followDiameter(double diameter);

    QLabel* m_title = nullptr;
    QPushButton* m_pBtnGenerateSupport = nullptr;
    QPushButton* m_pBtnDeleteAllSupport = nullptr;
    QPushButton* m_pBtnEditSupport = nullptr;
    QDoubleSpinBox* m_ModelHeight = nullptr;
    QDoubleSpinBox* m_Space = nullptr;
    QDoubleSpinBox* m_Diamete = nullptr;
    QDoubleSpinBox* m_HeadLength = nullptr;
    QDoubleSpinBox* m_TouchPointSize = nullptr;
    QCheckBox* m_pCBInternalSupport = nullptr;
    QCheckBox* m_connection = nullptr;
    QPushButton* pushButton_advanced = nullptr;
    QLabel* label_mode = nullptr;
    QComboBox* m_collisionDetectMode = nullptr;
    QComboBox* m_SupportStyle = nullptr;
    QComboBox* m_SupportShape = nullptr;
    QComboBox* m_HeadType = nullptr;
    QComboBox* m_BaseType = nullptr;
    QDoubleSpinBox* m_BaseThickness = nullptr;
    QDoubleSpinBox* m_TitleAngle = nullptr;
    QList<QWidget*> m_advancedItems;
    QList<QMetaObject::Connection> m_muted;
};
