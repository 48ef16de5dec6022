#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

class QKeyEvent;
class QPushButton;

// The model-preparation page of the main window. Until the work area is built this page offers
// what the application frame calls on it: it creates the shared progress bar, keeps the upload
// action's state, logs the files it is asked to open and answers the project save at once. The
// calls the frame makes are virtual so the real page (and test doubles) can take over.
class KivoLayout : public QWidget
{
    Q_OBJECT
public:
    explicit KivoLayout(QWidget* parent = nullptr);
    ~KivoLayout() override;

    // Removes every placed model, clears the scene name and empties the undo stack.
    virtual void sceneClear();
    // true hides the floating model list; false shows it again when its tool button is checked.
    virtual void modelManagerListNeedSynch(bool need);
    // Enables the upload action for the printer types that take uploaded jobs.
    void setEnableUpdateSlice(QString type);
    // Opens model or project files; with printAfterLoad the loaded models are sliced and printed.
    virtual void loadingFiles(const QStringList& files, bool printAfterLoad, QString resinType, QString thickness,
                              bool rvm, bool useparam);
    void cancelAllStuff();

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
};
