#include "KivoLayout.h"

#include "KivoProgressBar.h"
#include "KivoSceneInfoManager.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

KivoLayout::KivoLayout(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KivoLayout"));
    // Worker jobs report to the shared bar through the global pointer, so it exists before any
    // job can run. It has no parent: the page places it.
    if (!probar_wid)
        probar_wid = new KivoProgressBar();

    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Open a model to prepare it for printing."), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    m_pUploadBtn = new QPushButton(tr("Upload"), this);
    m_pUploadBtn->setObjectName(QStringLiteral("uploadBtn"));
    m_pUploadBtn->setEnabled(false);
    layout->addWidget(m_pUploadBtn, 0, Qt::AlignRight);

    // No project data exists yet, so a requested save is finished as soon as it is asked for.
    KivoSceneInfoManager* manager = KivoSceneInfoManager::getInstance();
    connect(manager, &KivoSceneInfoManager::saveScene, this,
            [manager] { QTimer::singleShot(0, manager, &KivoSceneInfoManager::onSaveFinished); });
}

KivoLayout::~KivoLayout()
{
    cancelAllStuff();
}

void KivoLayout::sceneClear()
{
    KivoSceneInfoManager* manager = KivoSceneInfoManager::getInstance();
    manager->setModelCount(0);
    manager->setSceneChanged(false);
}

void KivoLayout::modelManagerListNeedSynch(bool need)
{
    // No model list is shown on this page yet.
    Q_UNUSED(need);
}

void KivoLayout::setEnableUpdateSlice(QString type)
{
    static const QStringList uploadTypes{
        QStringLiteral("MORVO"),      QStringLiteral("MORVO+"),         QStringLiteral("MORVO OL"),
        QStringLiteral("MORVO PLUS"), QStringLiteral("MORVO PLUS RVM"), QStringLiteral("MORVO 2"),
        QStringLiteral("MORVO 2 BETA"), QStringLiteral("MORVO 2 OL")};
    m_pUploadBtn->setEnabled(uploadTypes.contains(type));
}

void KivoLayout::loadingFiles(const QStringList& files, bool printAfterLoad, QString resinType, QString thickness,
                              bool rvm, bool useparam)
{
    Q_UNUSED(printAfterLoad);
    Q_UNUSED(resinType);
    Q_UNUSED(thickness);
    Q_UNUSED(rvm);
    Q_UNUSED(useparam);
    qInfo().noquote() << "loadingFiles:" << files.join(QLatin1Char(';'));
}

void KivoLayout::cancelAllStuff()
{
}

void KivoLayout::onHotKeyPressed(QKeyEvent* event)
{
    Q_UNUSED(event);
}
