#pragma once
// The panel of the support editing mode: edit style, sizes of the selected supports (diameter,
// head length, touch-point size; the store keeps radii), secondary supports, Remove All, help and
// Apply. It only writes the parameter store (without notification) and emits signals; the panel
// container passes them to the managers. GUI thread only.
#include "KivoSupportParam.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;

class KivoEditSupportUI : public QWidget, public KivoSupportParam::KivoSupportParamDelegate
{
    Q_OBJECT
public:
    explicit KivoEditSupportUI(QWidget* parent = nullptr);
    ~KivoEditSupportUI() override;

    void supportParamValueChanged() override { updateUIParam(); }

signals:
    void sig_ChangeEditMode(QString mode);
    void sig_EditFinished();
    void sig_removeAllSupport();
    void sig_editedParam();
    // A generation parameter in the store was changed by the user.
    void sig_supportSettingsEdited();
    void sig_touchPointSupportChanging(float touchPointSize);
    void sig_endEditTouchPoint();
    void sig_supportHeadLengthChanging(float length);
    void sig_endEditSupportHeadLength();
    void sig_supportBodyRadiusChanging(float radius);
    void sig_endEditSupportBodyRadius();
    // The resizes between are one entry: a diameter and the sizes it bounds.
    void sig_sizeEntryBegins();
    void sig_sizeEntryEnds();

public slots:
    void updateUIParam();
    void connectSigSlot();
    void disconnectSigSlot();

protected:
    // Presses on the panel go no further.
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}

private:
    void buildForm();
    void initUI();
    void onModeChanged(int index);
    void onLittleSupportClicked(bool checked);

    QPushButton* settingInfo = nullptr;
    QComboBox* m_mode = nullptr;
    QDoubleSpinBox* m_Diameter = nullptr;
    QDoubleSpinBox* m_HeadLength = nullptr;
    QDoubleSpinBox* m_TouchPointSize = nullptr;
    QCheckBox* m_pCBLittleSupport = nullptr;
    QPushButton* m_pBtnDeleteAllSupports = nullptr;
    QPushButton* m_pBtnApplyEditSupport = nullptr;
    QList<QMetaObject::Connection> m_muted;
};
