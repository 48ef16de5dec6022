#pragma once
// Test doubles of the main window's stand-in pages, made through the display widget's page
// factory: a work area that records what the frame asks of it and a printer list bar whose
// "connected" printers the test sets and whose USB watcher runs over an empty scripted bus, so
// no test reaches the machine's real USB.
#include "ScriptedDeviceBar.h"

#include "KivoLayout.h"
#include "KivoMainDisplayWidget.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace KivoTest {

class RecordingWorkArea : public KivoLayout
{
public:
    // One loadingFiles() request.
    struct LoadingRequest
    {
        QStringList files;
        bool printAfterLoad = false;
        QString resinType;
        QString thickness;
        bool rvm = false;
        bool useparam = false;
    };

    using KivoLayout::KivoLayout;

    void sceneClear() override
    {
        ++m_sceneClearCount;
        KivoLayout::sceneClear();
    }
    void modelManagerListNeedSynch(bool need) override
    {
        m_modelListHidden = need;
        KivoLayout::modelManagerListNeedSynch(need);
    }
    void loadingFiles(const QStringList& files, bool printAfterLoad, QString resinType, QString thickness, bool rvm,
                      bool useparam) override
    {
        m_loadingRequests.append({files, printAfterLoad, resinType, thickness, rvm, useparam});
        KivoLayout::loadingFiles(files, printAfterLoad, resinType, thickness, rvm, useparam);
    }

    const QVector<LoadingRequest>& loadingRequests() const { return m_loadingRequests; }
    int sceneClearCount() const { return m_sceneClearCount; }
    // The argument of the last modelManagerListNeedSynch(); true before the first call.
    bool modelListHidden() const { return m_modelListHidden; }

private:
    QVector<LoadingRequest> m_loadingRequests;
    int m_sceneClearCount = 0;
    bool m_modelListHidden = true;
};

class StandInPages : public KivoMainDisplayWidget::PageFactory
{
public:
    KivoLayout* createWorkArea(QWidget* parent) override { return new RecordingWorkArea(parent); }
    KivoDeviceInformationBar* createDeviceBar(QWidget* parent) override { return new ScriptedDeviceBar(parent); }
};

} // namespace KivoTest
