#pragma once
// Small stand-ins for what the work area page wires but other subsystems build: the support
// panel container and the support manager's generation slots. Each has the signals and slots the
// page connects, records what the page asks of it, and is replaced by the real class when that
// lands (one class per stand-in, so each can go on its own). GUI thread only.
#include "KivoFrameWidget.h"
#include "KivoSupportListTypes.h"
#include "KivoSupportPointerTypes.h"

#include <QObject>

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
