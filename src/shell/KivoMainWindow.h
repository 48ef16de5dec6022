#pragma once
#include "KivoMainDisplayWidget.h"
#include "KivoPrinterTypeUpdater.h"
#include "KivoShellAccess.h"
#include "KivoStoreUser.h"

#include <QByteArray>
#include <QIODevice>
#include <QMainWindow>
#include <QMap>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>
#include <QThread>
#include <vector>

class KivoLoginWin;
class KivoSoftUpdate;
class KivoTitleWidget;
class QNetworkReply;

// The application's one top-level window: the title bar over the page area, the platform's
// frame with resize zones of its own, the window geometry in the settings, the question about
// unsaved changes on close, the login button, the update check, the upload thread, and the
// command-line and forwarded-message roads. It is the shell the pages reach through
// KivoShellAccess, and it answers their login and work-area questions through the process-wide
// KivoShellPrompts; both are installed while the window exists.
class KivoMainWindow : public QMainWindow,
                       public KivoStore::User::UserDelegate,
                       public KivoPrinterTypeUpdater,
                       public KivoShellAccess
{
    Q_OBJECT
public:
    // Listener of the window's size.
    using MainWindowSizeChangeDelegate = KivoShellAccess::WindowSizeListener;

    // `pages` makes the stand-in pages (see KivoMainDisplayWidget::PageFactory); null: the default.
    explicit KivoMainWindow(QWidget* parent = nullptr, KivoMainDisplayWidget::PageFactory* pages = nullptr);
    ~KivoMainWindow() override;

    void init(KivoMainDisplayWidget::PageFactory* pages = nullptr);

    // Stores the zone (table of border bands) of a global position and shows its cursor.
    void region(const QPoint& cursorGlobalPoint);
    int borderZone() const { return m_borderZone; }

    // Restores the stored geometry; without one the window is maximised.
    void readMainWindowRegistry();
    void saveWindowPosition();
    // Hands the stored printer type to the title bar's choice.
    void setupPrinterType();

    // Appends a listener (not owned; duplicates allowed). Unregistering removes the first one.
    void registerMainWindowSizeChangeDelegate(MainWindowSizeChangeDelegate* delegate);
    void unRegisterMainWindowSizeChangeDelegate(MainWindowSizeChangeDelegate* delegate);

    void showHello();
    // Removes every key directly under the settings group "Supports".
    void deleteParaRegistry();
    void registerNativeEvent();

    void setExecuteFlag(int flag) { m_executeFlag = flag; }
    int executeFlag() const { return m_executeFlag; }
    // The stored print parameters: the last non-empty value given of each, the last flag.
    QString printFiles() const { return m_printParameters.files; }
    QString printerType() const { return m_printParameters.printerType; }
    QString resinType() const { return m_printParameters.resinType; }
    QString layerThickness() const { return m_printParameters.thickness; }
    bool rvmMode() const { return m_printParameters.rvm; }
    // The command-line print waits this long after a print message (1000 ms; tests shorten it).
    void setPrintDelay(int milliseconds) { m_printDelay = milliseconds; }

    KivoTitleWidget* getTitleWidget() const { return m_pTitleWidget; }
    KivoMainDisplayWidget* getDisplayWidget() const { return m_pDisplayWidget; }
    KivoLoginWin* loginWindow() const { return m_pLoginWin; }
    // Clears the work area's scene, shows the work area and opens the file there (the shell's
    // prompts hand projects over through it).
    void openInWorkArea(const QString& path);
    KivoSoftUpdate* softUpdate() const { return m_pSoftUpdate; }
    QThread* uploadThread() { return &m_uploadThread; }

    // KivoPrinterTypeUpdater: the window itself does not depend on the printer type.
    void updateType(const QString& type) override;
    // KivoStore::User::UserDelegate
    void userLogin() override;

    // KivoShellAccess
    QWidget* mainWindow() const override;
    QWidget* printerBar() const override;
    QWidget* workAreaPage() const override;
    QString chosenPrinterModel() const override;
    void addWindowSizeListener(WindowSizeListener* listener) override;
    void removeWindowSizeListener(WindowSizeListener* listener) override;

signals:
    void showMaxSignal();
    void needToShow();
    void compressFromDevice(QMap<QString, QIODevice*> devices, QString compressedName, QByteArray mPrintInfo);

public slots:
    void showMax();
    void showMainMenu();
    void showNormal();
    void onLoginBtnClicked();
    void on_storebtn_clicked();
    void on_librarybtn_clicked();
    void on_controlbtn_clicked();
    // A command line forwarded by a second start: a print command arms its own print, anything
    // else is a file to open. The text is logged only under the category "kivo.shell.forwarded"
    // (debug, off unless switched on), since it names the user's files.
    void handleMessage(const QString& message);
    // Prints what the own command line gave (setPrintParameters), whatever came meanwhile.
    void startPrint();
    void onAppStartDelayExec();
    // The own command line's print parameters, stored as a print command's.
    void setPrintParameters(QString files, QString printerType, QString resinType, QString thickness, bool rvm);
    void updateApp(QString url);
    void setProcessInfo(QString text, int value);
    void install();
    void upLoadFile(QString zipFile, QByteArray mPrintInfo);
    void replyFinished(QNetworkReply* reply);
    void closeWindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
    void changeEvent(QEvent* event) override;

private:
    // Where a print command came from: this process's own command line may discard unsaved work
    // after asking; a command forwarded from another start never does.
    enum class PrintOrigin { CommandLine, Forwarded };
    // What one print loads. A print waits a while after its command; it carries its own copy,
    // so a command that comes meanwhile changes only the prints after it.
    struct PrintParameters
    {
        QString files; // paths separated by ";"
        QString printerType;
        QString resinType;
        QString thickness;
        bool rvm = false;
    };
    // Stores a print command over the stored parameters (a part left empty keeps the stored
    // value) and returns the result.
    PrintParameters storePrintParameters(const QString& files, const QString& printerType, const QString& resinType,
                                         const QString& thickness, bool rvm);
    // The command-line print: every check first, then the question about unsaved work, and
    // only then any change (printer type, printer page, scene).
    void runPrint(const PrintParameters& print, PrintOrigin origin);
    void notifySizeListeners(const QSize& size);
    // One page view: shows the named pages and hides the others.
    void showPages(bool store, bool library, bool workArea, bool printers);
    // Shows the command-line print's failure box and closes the window.
    void failPrint(bool warning, const QString& title, const QString& text);
    // A file opened by a message of another start, or an example of the library; only once the
    // application has started and a printer type is chosen.
    void openFile(const QString& path, bool example);
    // The printer checks of the command-line print; false after a failure box.
    bool checkPrinterReady(const QString& serialNumber);

    KivoTitleWidget* m_pTitleWidget = nullptr;
    KivoMainDisplayWidget* m_pDisplayWidget = nullptr;
    KivoLoginWin* m_pLoginWin = nullptr;
    bool m_bPressed = false;
    int m_borderZone = 8;
    QString m_installerPath;
    QThread m_uploadThread;
    QString m_uploadedFilePath;
    QNetworkAccessManager m_networkManager;
    PrintParameters m_printParameters;
    // What startPrint() prints: the parameters as this process's own command line left them.
    PrintParameters m_commandLinePrint;
    int m_executeFlag = -1;
    bool m_closingAfterSave = false;
    std::vector<MainWindowSizeChangeDelegate*> m_sizeDelegates;
    KivoSoftUpdate* m_pSoftUpdate = nullptr;
    int m_printDelay = 1000;
};

// The main window, set at the start of its constructor and never reset; the parent of message
// boxes and dialogs of every page.
extern KivoMainWindow* g_main;
