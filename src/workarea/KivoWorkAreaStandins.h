#pragma once
// Small stand-ins for the panels the work area page wires but other subsystems build: the support
// panel container, the one-click print panel and the slice panel, plus the support manager's
// generation slots. Each has the signals and slots the page connects, records what the page asks
// of it, and is replaced by the real class when that lands (one class per stand-in, so each can go
// on its own). GUI thread only.
#include "KivoFrameWidget.h"
#include "KivoSliceWoker.h"
#include "KivoSupportListTypes.h"
#include "KivoSupportPointerTypes.h"

#include <QObject>
#include <QString>

class KivoLayout;
class KivoModelInstance;
class KivoSupportManager;
class QUndoStack;

// Stands for KivoSupportUIContainer: the Generate button and the edit-mode switch.
class KivoSupportPanelStandin : public KivoFrameWidget
{
    Q_OBJECT
public:
    explicit KivoSupportPanelStandin(QWidget* parent = nullptr);
    int getType() override { return 4; }
    float modelHeight() const { return m_modelHeight; }

signals:
    void sig_startGenerateSupport();
    void changeOperationMode(int mode);

public slots:
    void onModelHeightChanged(float height) { m_modelHeight = height; }

private:
    float m_modelHeight = 0.0f;
};

// Stands for KivoOneClickPrintWidget: its OK and cancel requests and the end of a run.
class KivoOneClickPanelStandin : public KivoFrameWidget
{
    Q_OBJECT
public:
    explicit KivoOneClickPanelStandin(QWidget* parent = nullptr);
    int getType() override { return 0; }
    void setOnePrintDone(bool done);
    int donesReported() const { return m_dones; }

signals:
    void OkBtnClicked();
    void CancelLayout();
    void changeResinType(int type);

private:
    int m_dones = 0;
};

// Stands for KivoSliceModelWidget: starts a slicing run and reports its end. After a finished
// run in one-click mode it asks for the print (startPrint(1)); every end emits afterSlicingModel.
class KivoSlicePanelStandin : public KivoFrameWidget
{
    Q_OBJECT
public:
    KivoSlicePanelStandin(QWidget* parent, KivoLayout* page);
    int getType() override { return 5; }
    // True until a slicing run has finished; tests set it.
    bool isSliceDirty() const { return m_dirty; }
    void setSliceDirty(bool dirty) { m_dirty = dirty; }
    // Print after a successful slice (a command-line print).
    void setAutoPrint(bool on) { m_autoPrint = on; }
    bool autoPrint() const { return m_autoPrint; }

signals:
    void beforeSlicingModel();
    void afterSlicingModel();
    void slicingModel();
    void sliceFileNameChanged(const QString& fileName, const QString& type);
    void startPrint(int mode);

public slots:
    void onSliceButtonClicked();
    void onSliceWorkFinished(KivoSliceWoker::SliceTaskInfo info);
    void onSliceWorkFailed(int code);

private:
    KivoLayout* m_page = nullptr;
    bool m_dirty = true;
    bool m_autoPrint = false;
};

// Stands for KivoThicknessConfigWidget, the upper or lower slice-parameter panel: its check of a
// command-line print's resin type and layer thickness. The error text is set by tests.
class KivoThicknessPanelStandin : public QWidget
{
    Q_OBJECT
public:
    KivoThicknessPanelStandin(QWidget* parent, bool upper);
    // An error text, or empty when the resin type and thickness can be printed.
    QString isValid(const QString& resinType, const QString& thickness);
    void setValidationError(const QString& error) { m_error = error; }
    QStringList checked() const { return m_checked; }
    bool isUpper() const { return m_upper; }

private:
    bool m_upper = true;
    QString m_error;
    QStringList m_checked;
};

// Stands for the support manager's generation slots: it collects each model's generated group,
// pushes them as one undo step on the generation command and reports the end of the run (with
// whether it was cancelled: no command came).
class KivoSupportGenerationStandin : public QObject
{
    Q_OBJECT
public:
    KivoSupportGenerationStandin(KivoSupportManager* manager, QUndoStack* stack, QObject* parent = nullptr);

signals:
    void generationFinished(bool canceled);

public slots:
    void onAddSupportsToInstance(KivoModelInstance* instance, spKivoGroup group, spSupportInstanceList list);
    void onGenerateSupportCommand();
    void onGenerateSupportFinish();

private:
    KivoSupportManager* m_manager = nullptr;
    QUndoStack* m_stack = nullptr;
    KivoSupportGroupMap m_groups;
    KivoSupportListMap m_lists;
    bool m_commandCame = false;
};
