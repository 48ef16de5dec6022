#pragma once
// The rotate panel. Its angle fields are relative: a committed value turns the selection by the
// difference from the value committed before, and all fields go back to 0 when editing ends, so
// the panel never shows the models' absolute attitude. It also switches the page into and out of
// the mode in which a picked face is laid on the plate (mode 10, back to 3).
#include "KivoFrameWidget.h"
#include "KivoUIDelegate.h"

class IRotateModifyObserver;
class KivoPushButton;
class KivoTextButton;
class QDoubleSpinBox;
class QLabel;

class KivoRotation : public KivoFrameWidget, public KivoUIDelegate
{
    Q_OBJECT
public:
    explicit KivoRotation(QWidget* parent = nullptr);
    ~KivoRotation() override;

    int getType() override { return 2; }
    void onHaveModel() override;
    void onNotHaveModel() override;
    void onSelectedModel(const NotifySelectModelArgs& args) override;
    void onDeselectedModel() override;
    void onRotatedModel() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The receiver of the requests; not owned, null sends nothing.
    void setModel(IRotateModifyObserver* observer) { m_observer = observer; }

    QDoubleSpinBox* field(int axis) const { return m_fields[axis]; }
    KivoTextButton* alignButton() const { return m_alignButton; }
    KivoPushButton* resetButton() const { return m_resetButton; }

signals:
    void changeOperationMode(int mode);

public slots:
    void onOperationModeChanged(int mode);
    void onXLineEditChanged(double value);
    void onYLineEditChanged(double value);
    void onZLineEditChanged(double value);
    void onLineEditClear();
    void onResetBtnClicked();
    void onSelectFaceBtnClicked(bool checked);

private:
    void initWidget();
    void initConn();
    void commit(int axis, double value);

    QDoubleSpinBox* m_fields[3] = {nullptr, nullptr, nullptr};
    KivoTextButton* m_alignButton = nullptr;
    KivoPushButton* m_resetButton = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_labels[3] = {nullptr, nullptr, nullptr};
    float m_lastAngles[3] = {0.0f, 0.0f, 0.0f};
    IRotateModifyObserver* m_observer = nullptr;
};
