// The work area page's publishing window and layer preview: the window is made once and fed the
// slicer's job names and the project file it asks for; Show Slices opens the preview of the job
// the slice panel holds.
#include "KivoLayout.h"
#include "KivoLayoutPrompts.h"
#include "KivoModelInstanceManager.h"
#include "KivoSliceModelWidget.h"
#include "KivoSliceView.h"
#include "KivoSupportManager.h"
#include "KivoUploadWindowFactory.h"

QWidget* KivoLayout::uploadWindow() const
{
    return m_upLoadWin;
}

void KivoLayout::InitUploadWindow()
{
    m_upLoadWin = KivoUploadWindowFactory::create(this);
    if (m_upLoadWin) {
        m_upLoadWin->setWindowModality(Qt::ApplicationModal);
        m_upLoadWin->hide();
        // By name: the window's class is the library's (see KivoUploadWindowFactory).
        connect(m_upLoadWin, SIGNAL(prepareSceneFile(QString)), this, SLOT(onPrepareSceneFile(QString)));
        connect(this, SIGNAL(prepareSceneFileFinished()), m_upLoadWin, SLOT(compressFile()));
        connect(this, SIGNAL(prepareSceneFileFailed()), m_upLoadWin, SLOT(onPrepareSceneFileFailed()));
        connect(this, SIGNAL(sliceFileNameChanged(QString, QString)), m_upLoadWin,
                SLOT(onSliceNameChanged(QString, QString)));
    }

    m_slicePanel->setSliceViewOpener(
        [this](const QString& path, const QString& printerType, KivoSliceModelWidget::LayerList layers) {
            // The preview draws its first layer when shown: it needs one.
            if (!layers || layers->isEmpty())
                return;
            KivoSliceView view(nullptr);
            view.resize(1024, 720);
            view.setSliceFileName(path);
            view.setPrinterType(printerType);
            QVector<QSharedPointer<KivoModelInstance>> instances;
            for (const KivoModelInstanceManager::EntryPtr& entry : getModelInstanceManager()->getAllInstanceEntryList())
                instances.append(entry->instance);
            view.setSliceInstances(instances);
            view.setSliceSupports(getSupportManager()->getAllSupports());
            view.setLayerInfo(layers);
            m_prompts->runSliceView(&view);
        });
}
