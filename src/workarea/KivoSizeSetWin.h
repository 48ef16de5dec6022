#pragma once
// The scale panel: the size of the selection's bounding box per axis in the selection's unit,
// its common scale factor and the unit (millimetre or inch) the selected models are measured in.
// The unit shown is carried by the size fields' suffix ("  mm", "  in" or "  "), which is also
// where a request reads it back. Every commit is one request through IScaleModifyObserver; the
// registry's notifications fill the fields without sending anything back.
#include "KivoFrameWidget.h"
#include "KivoUIDelegate.h"

#include <QVector3D>

class IScaleModifyObserver;
class KivoPushButton;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

class KivoSizeSetWin : public KivoFrameWidget, public KivoUIDelegate
{
    Q_OBJECT
public:
    explicit KivoSizeSetWin(QWidget* parent = nullptr);
    ~KivoSizeSetWin() override;

    int getType() override { return 3; }
    void onHaveModel() override;
    void onNotHaveModel() override;
    void onSelectedModel(const NotifySelectModelArgs& args) override;
    void onDeselectedModel() override;
    void onScaledModel(const NotifyScaleArgs& args) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The receiver of the requests; not owned, null sends nothing.
    void setModel(IScaleModifyObserver* observer) { m_observer = observer; }
    // A size in millimetres, shown in the unit of the size fields; no request is sent.
    void updateSizeWithoutNotify(const QVector3D& size);
    void updateScaleWithoutNotify(float scale);

    QDoubleSpinBox* sizeField(int axis) const { return m_sizeFields[axis]; }
    QDoubleSpinBox* scaleField() const { return m_scaleField; }
    KivoPushButton* resetButton() const { return m_resetButton; }
    KivoPushButton* lockButton() const { return m_lockButton; }
    QRadioButton* mmButton() const { return m_mmButton; }
    QRadioButton* inButton() const { return m_inButton; }
    QRadioButton* mixedButton() const { return m_mixedButton; }

signals:
    void sizeChanged();

public slots:
    void onFinishEditX(double value);
    void onFinishEditY(double value);
    void onFinishEditZ(double value);
    void onFinishEditScale(double value);
    void onResetBtnClicked();
    void onLockBtnClicked();
    void push_unitmm();
    void push_unitin();

private:
    void initWidget();
    void initConn();
    void sendSize(int axis, double value);
    void sendUnit(int unitMode, const QString& suffix);
    void setSizeSuffix(const QString& suffix);
    // The unit buttons and the size fields' suffix for a unit type of the notices.
    void showUnit(int unitType);
    void setSelectionWidgetsEnabled(bool enabled);

    QLabel* m_titleLabel = nullptr;
    QLabel* m_axisLabels[3] = {nullptr, nullptr, nullptr};
    QLabel* m_upperBracket = nullptr;
    QLabel* m_lowerBracket = nullptr;
    QLabel* m_scaleLabel = nullptr;
    QDoubleSpinBox* m_sizeFields[3] = {nullptr, nullptr, nullptr};
    QDoubleSpinBox* m_scaleField = nullptr;
    KivoPushButton* m_lockButton = nullptr;
    KivoPushButton* m_resetButton = nullptr;
    QRadioButton* m_mmButton = nullptr;
    QRadioButton* m_inButton = nullptr;
    QRadioButton* m_mixedButton = nullptr;
    QLabel* m_unitsLabel = nullptr;
    IScaleModifyObserver* m_observer = nullptr;
    bool m_uniform = false;
};
