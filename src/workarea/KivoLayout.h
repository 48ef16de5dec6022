#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QKeyEvent;
class QPushButton;

// The model-preparation page of the main window. Until the work area is built this page offers
// what the application frame calls on it: it creates the shared progress bar, keeps the upload
// action's state, records the files it is asked to open and answers the project save at once.
class KivoLayout : public QWidget
{
    Q_OBJECT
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

    explicit KivoLayout(QWidget* parent = nullptr);
    ~KivoLayout() override;

    // Removes every placed model, clears the scene name and empties the undo stack.
    void sceneClear();
    // true hides the floating model list; false shows it again when its tool button is checked.
    void modelManagerListNeedSynch(bool need);
    // Enables the upload action for the printer types that take uploaded jobs.
    void setEnableUpdateSlice(QString type);
    // Opens model or project files; with printAfterLoad the loaded models are sliced and printed.
    void loadingFiles(const QStringList& files, bool printAfterLoad, QString resinType, QString thickness,
                      bool rvm, bool useparam);
    void cancelAllStuff();

    bool isUploadEnabled() const;
    QPushButton* uploadButton() const { return m_pUploadBtn; }
    const QVector<LoadingRequest>& loadingRequests() const { return m_loadingRequests; }
    int sceneClearCount() const { return m_sceneClearCount; }
    // The argument of the last modelManagerListNeedSynch(); true before the first call.
    bool modelListHidden() const { return m_modelListHidden; }

public slots:
    void onHotKeyPressed(QKeyEvent* event);

signals:
    void SysMaxButtonPushdown();
    void SysMinButtonPushdown();
    void SysNormal();
    void SysCloseButtonPushdown();
    void sliceFileNameChanged(const QString& fileName, const QString& sliceName);
    void startPrint(int mode);

private:
    QPushButton* m_pUploadBtn = nullptr;
    QVector<LoadingRequest> m_loadingRequests;
    int m_sceneClearCount = 0;
    bool m_modelListHidden = true;
};
