#pragma once
// The side panel of the one-click print mode: a resin box and a thickness box kept in step with
// the resin table (user resins added, renamed, removed), and the "Quick Print" button that asks
// the page to run the whole arrange-support-slice-print sequence. The run itself belongs to the
// page; the panel's button stays disabled from the click until the page calls
// setOnePrintDone(true). The boxes are informative: the run slices with the slider's segments.
#include "KivoFrameWidget.h"
#include "KivoUIDelegate.h"

#include <QString>

class KivoSliceConfigureModel;
class QComboBox;
class QLabel;
class QPushButton;

class KivoOneClickPrintWidget : public KivoFrameWidget, public KivoUIDelegate
{
    Q_OBJECT
public:
    // The model is not owned and must outlive the panel. The panel starts hidden.
    KivoOneClickPrintWidget(QWidget* parent, KivoSliceConfigureModel* model);

    int getType() override { return 0; }
    void onHaveModel() override { setEnabled(true); }
    void onNotHaveModel() override { setEnabled(false); }
    void onSelectedModel(const NotifySelectModelArgs&) override {}
    void onDeselectedModel() override {}

    // Enables (done) or disables the button; either way it reads "Quick Print" again.
    void setOnePrintDone(bool done);
    QString getUserSetResintype() const;
    QString getUserSetThickness() const;
    // Refills the resin box from the model, then the thickness box for the current resin.
    void resetResinType();

    QComboBox* resinBox() const { return m_resinBox; }
    QComboBox* thicknessBox() const { return m_thicknessBox; }
    QPushButton* okButton() const { return m_okButton; }

signals:
    void OkBtnClicked();
    void CancelLayout();
    void changeResinType(int id);
    void changeThicknessValue(float value);

public slots:
    void on_m_BtnOK_clicked();
    void onResinSettingAdded(int resinId);
    void onResinSettingRemoved(int resinId);
    void onResinSettingModified(int resinId);
    void on_ResinType_Changed(QString text);

private:
    void initWidget();
    // The last entry of the resin box whose data is the id, or -1.
    int lastIndexOfResin(int resinId) const;

    KivoSliceConfigureModel* m_model = nullptr;
    const QString m_defaultThickness = QStringLiteral("0.1");
    QLabel* m_title = nullptr;
    QComboBox* m_resinBox = nullptr;
    QComboBox* m_thicknessBox = nullptr;
    QPushButton* m_okButton = nullptr;
};
