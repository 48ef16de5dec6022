#pragma once
#include "KivoPrintJobFacts.h"
#include "PrintLogInfos.h"
#include "Ui_KivoPrintLogShow.h"

#include <QDate>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QTimer>
#include <QWidget>

class KivoLogDataStoreManager;
class KivoUploadingLogInfos;

// The print-log window of one printer page. It records the page's task reports (start, early
// end): builds a record from the task's facts, uploads it at once and keeps it in its
// store when that upload fails or times out; it drains the store one record per tick, quickly
// while records remain and hourly otherwise (the mode is shared by every window of the
// process). Shown on request, it browses the printer's history from the service, fifteen
// records a page. GUI thread only; the store works on its own thread.
class KivoLogManager : public QWidget
{
    Q_OBJECT
public:
    // A window of its own over the page's window (the page is its Qt parent; it opens centred
    // on the page's window). Created hidden.
    explicit KivoLogManager(QWidget* page = nullptr);
    ~KivoLogManager() override;

    // Empties the table, asks for the current page and shows the window.
    void showToUser();
    void setSupportPrinLogFunctionFlag(bool support) { m_supportFlag = support; }
    bool supportPrintLog() const { return m_supportFlag; }

    // The printer whose history the window browses (its page's serial number).
    void setPrinterSerial(const QString& serialNumber) { m_printerSerial = serialNumber; }
    void serchDetailLogInfos(int page);
    void serchLogInfos() { serchDetailLogInfos(1); }
    void paging(int current, int total);

    // Accessors for the page and the tests.
    Ui_KivoPrintLogShow& ui() { return m_ui; }
    KivoUploadingLogInfos* client() const { return m_pClient; }
    KivoLogDataStoreManager* store() const { return m_pStore; }
    const PrintLogInfos& currentRecord() const { return m_printLogInfo; }
    int currentPage() const { return m_currentPage; }
    int totalCount() const { return m_totalCount; }
    QTimer& quickTimer() { return timer_quick; }
    QTimer& slowTimer() { return timer_slow; }
    // The two cadences in milliseconds (5000 and 3 600 000 unless a test sets others).
    void setCadences(int quickMs, int slowMs);
    static bool quickUploadMode() { return s_quickUploadMode; }
    static void resetQuickUploadMode() { s_quickUploadMode = false; }

public slots:
    // taskId of the report; flag 1 when the task started, anything else when it ended early. The
    // record is built from the facts of the task itself (the printer's session keeps them):
    // nothing another printer or page wrote meanwhile reaches the record. The facts of the start
    // are kept per printer (in the settings, across runs), so that the early end of that task,
    // recorded by a session that only has the printer's own figures (after a re-link or a new
    // start of the program), takes what it lacks from them.
    void recordTask(const QString& taskId, signed char flag, const KivoPrintJobFacts& facts);
    void postUploadingPrintInfoData(QJsonObject obj);
    void procCommunicateResult(int code);
    void procSearchResult(QJsonObject& data);

    void m_pBtnAboutusClose_clicked();
    void m_pBtnLast_clicked();
    void m_pBtnNext_clicked();
    void dateEdit_startTime_dateChanged(QDate date);
    void dateEdit_endTime_dateChanged(QDate date);
    void comboBox_resinType_currentTextChanged(QString text);
    void comboBox_printStatus_currentIndexChanged(int index);
    void timer_quick_timeout();
    void timer_slow_timeout();

signals:
    void needInsertPrintInfoToDb(PrintLogInfos data);
    void needUploadingPrintInfo();
    void needDeletePrintLog();
    // A handed-out row's own upload was delivered, or refused by the service.
    void needDeleteUploadedPrintLog(QString taskId);
    void needRefusedPrintLog(QString taskId);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void onRequestOutcome(quint64 requestId, int kind, int code);
    void endBusy();
    void centreOverOwner();

    QTimer timer_quick;
    QTimer timer_slow;
    Ui_KivoPrintLogShow m_ui;
    PrintLogInfos m_printLogInfo;
    KivoLogDataStoreManager* m_pStore = nullptr;
    KivoUploadingLogInfos* m_pClient = nullptr;
    QPoint m_dragPos;
    bool m_dragging = false;
    QRect m_titleRect;
    int m_currentPage = 1;
    int m_totalCount = 0;
    bool m_supportFlag = false;
    QString m_printerSerial;
    bool m_busy = false;
    // Uploads in flight, by request number: task reports (their record is m_printLogInfo when
    // sent) and rows handed out by the store.
    QHash<quint64, PrintLogInfos> m_reportUploads;
    QHash<quint64, QString> m_storedRowUploads; // request number to task identifier

    static bool s_quickUploadMode;
    // Whether a window of this process has told the user that the print log cannot be opened.
    static bool s_openFailureShown;
    // Whether a window of this process has told the user that the print log refuses records.
    static bool s_writeFailureShown;
};
