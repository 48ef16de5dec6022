#pragma once
// The move panel: the position of the selection (bounding-box centre in X and Y, bottom in Z, in
// millimetres), the placement commands and the start and cancel of the automatic arrangement.
// It keeps no model data: each user commit (Enter, focus loss or one arrow step) is one request
// to the registry through IMoveModifyObserver, and the registry's notifications fill the fields
// without sending anything back.
#include "KivoFrameWidget.h"
#include "KivoUIDelegate.h"

#include <QVector3D>

class IMoveModifyObserver;
class KivoTextButton;
class QDoubleSpinBox;
class QLabel;

class KivoPositionWin : public KivoFrameWidget, public KivoUIDelegate
{
    Q_OBJECT
public:
    explicit KivoPositionWin(QWidget* parent = nullptr);
    ~KivoPositionWin() override;

    int getType() override { return 1; }
    void onHaveModel() override;
    void onNotHaveModel() override;
    void onSelectedModel(const NotifySelectModelArgs& args) override;
    void onDeselectedModel() override;
    void onMovedModel(const QVector3D& position) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The receiver of the requests; not owned, null sends nothing.
    void setModel(IMoveModifyObserver* observer) { m_observer = observer; }
    // Shows the point in the X, Y and Z fields; no request is sent.
    void updatePositionWithoutNotify(const QVector3D& position);
    // While an arrangement runs only the arrange button (its cancel) can be used: the others
    // would change the scene the arranger works on.
    void setArranging(bool arranging);

    QDoubleSpinBox* xField() const { return m_xField; }
    QDoubleSpinBox* yField() const { return m_yField; }
    QDoubleSpinBox* zField() const { return m_zField; }
    QDoubleSpinBox* spacingField() const { return m_spacingField; }
    KivoTextButton* arrangeButton() const { return m_arrangeButton; }

signals:
    void autoArrange();
    void cancelLayout();
    void postModelSpaceValue(double spacing);

public slots:
    void onXLineEditFinished(double value);
    void onYLineEditFinished(double value);
    void onZLineEditFinished(double value);
    void restOnBuildSpace();
    void CenteredSelection();
    void duplicateSelection();
    void mirrorXSelection();
    void mirrorYSelection();
    void mirrorZSelection();
    void autoArrangeBtnClick();

private:
    void initWidget();
    void initConn();
    void sendMove();
    void setSelectionWidgetsEnabled(bool enabled);
    // The selection widgets and the spacing field as the selection and a running arrangement allow.
    void updateEnabling();

    QLabel* m_titleLabel = nullptr;
    QLabel* m_xLabel = nullptr;
    QLabel* m_yLabel = nullptr;
    QLabel* m_zLabel = nullptr;
    QLabel* m_spacingLabel = nullptr;
    QDoubleSpinBox* m_xField = nullptr;
    QDoubleSpinBox* m_yField = nullptr;
    QDoubleSpinBox* m_zField = nullptr;
    QDoubleSpinBox* m_spacingField = nullptr;
    KivoTextButton* m_platformButton = nullptr;
    KivoTextButton* m_centeredButton = nullptr;
    KivoTextButton* m_duplicateButton = nullptr;
    KivoTextButton* m_mirrorXButton = nullptr;
    KivoTextButton* m_mirrorYButton = nullptr;
    KivoTextButton* m_mirrorZButton = nullptr;
    bool m_hasSelection = false;
    bool m_arranging = false;
    KivoTextButton* m_arrangeButton = nullptr;
    IMoveModifyObserver* m_observer = nullptr;
};
