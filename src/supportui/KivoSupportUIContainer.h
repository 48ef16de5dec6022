#pragma once
// The side panel of the work area's support modes: the general and the edit support panels side
// by side, one shown at a time with a 200 ms slide between them. It is the only place where
// panel signals become calls on the managers, through the two ISupportModifyObserver pointers
// (model instance manager and support manager; not owned, both set before any panel signal).
// As a UI delegate it shows the selected model's height and the selected support's sizes.
//
// The generation parameters in use are not the panels' store but a value the page keeps below it
// (the work pipeline's): every edit of the store, by a panel or by a selected support, is proposed
// through setSettingsProposal, and a refused one is taken back in the store and the panels with
// the reason signalled; showSupportSettings brings the value in use into the store and the panels.
// Without a proposal hook (a panel on its own) the store's values are simply in use.
#include "ISupportModifyObserver.h"
#include "KivoFrameWidget.h"
#include "KivoSupportSettings.h"
#include "KivoUIDelegate.h"

#include <functional>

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
    // Asked with every edited value: empty when it is taken, else why not.
    using SettingsProposal = std::function<QString(const KivoSupportSettings&)>;
    void setSettingsProposal(SettingsProposal propose) { m_propose = std::move(propose); }
    // Proposes the store's generation parameters when they differ from the value in use.
    void proposeStoreSettings();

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
    // An edit was refused and taken back; the reason is in the user's language.
    void supportSettingsRefused(const QString& reason);

public slots:
    // The value in use, shown in the store and both panels (they are told only of a change).
    void showSupportSettings(const KivoSupportSettings& settings);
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
    SettingsProposal m_propose;
    // What the owner of the value holds, as far as this panel knows; it starts where the
    // pipeline starts, so the values read from the settings are proposed at the first call.
    KivoSupportSettings m_inUse;
};
