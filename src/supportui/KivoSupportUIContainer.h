#pragma once
// The side panel of the work area's support modes: the general and the edit support panels side
// by side, one shown at a time with a 200 ms slide between them. It is the only place where
// panel signals become calls on the managers, through the two ISupportModifyObserver pointers
// (model instance manager and support manager; not owned, both set before any panel signal).
// As a UI delegate it shows the selected model's height and the selected support's sizes.
#include "ISupportModifyObserver.h"
#include "KivoFrameWidget.h"
#include "KivoUIDelegate.h"

class KivoEditSupportUI;
class KivoGeneralSupportUI;
class QPropertyAnimation;

class KivoSupportUIContainer : public KivoFrameWidget, public KivoUIDelegate
{
    Q_OBJECT
public:
    explicit KivoSupportUIContainer(QWidget* parent = nullptr);
    ~KivoSupportUIContainer() override;

    int getType() override { return 4; }
    void setModelInstanceObserver(ISupportModifyObserver* observer) { m_modelObserver = observer; }
    void setSupportInstanceObserver(ISupportModifyObserver* observer) { m_supportObserver = observer; }
    KivoGeneralSupportUI* generalPanel() const { return m_general; }
    KivoEditSupportUI* editPanel() const { return m_edit; }

    void onHaveModel() override;
    void onNotHaveModel() override;
    void onSelectedModel(const NotifySelectModelArgs& args) override;
    void onDeselectedModel() override;
    void onMovedModel(const QVector3D& position) override;
    // The sizes go to the store; the ratio with notification, so both panels show them.
    void onSelectedOneWholeSupports(const NotifySelectedSupportArgs& args) override;

signals:
    void sig_startGenerateSupport();
    void sig_removeAllSupport();
    void changeOperationMode(int mode);

public slots:
    void onStartEditSupport();
    void onEndEidtSupport();
    void onAdvancedButton_Checked(bool checked);
    void onEditModeChanged(QString mode);
    void onRemoveAllSupports();
    void onRemoveAllSupportsOnSelectedModel();
    void onModelHeightChanged(float height);
    void onEditTouchPointSize(float size);
    void onEndEidtSupportTouchPoint();
    void onEditHeadLength(float length);
    void onEndEidtSupportHeadLength();
    void onEditSupportBodyRadius(float radius);
    void onEndEditSupportBodyRadius();

private:
    void initUI();

    KivoGeneralSupportUI* m_general = nullptr;
    KivoEditSupportUI* m_edit = nullptr;
    QPropertyAnimation* m_editAnimation = nullptr;
    QPropertyAnimation* m_generalAnimation = nullptr;
    ISupportModifyObserver* m_modelObserver = nullptr;
    ISupportModifyObserver* m_supportObserver = nullptr;
};
