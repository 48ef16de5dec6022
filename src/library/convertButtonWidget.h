#pragma once
// The "Convert" cell of an SLC row: the Convert button opens the row's settings
// box; its OK starts a conversion thread and the cell shows the thread's
// progress until 3 s after 100 %. A conversion that fails (its SLC file cannot
// be opened, its job cannot be written, the file is malformed, the job key is
// missing, a resin value does not fit) returns the cell to the Convert button
// at once and says why.
#include <QString>
#include <QWidget>

#include <functional>

class QProgressBar;
class QPushButton;
class convertFileParamWidget;

class convertButtonWidget : public QWidget
{
    Q_OBJECT
public:
    // Reports a failed conversion: (title, text).
    using ErrorReporter = std::function<void(const QString&, const QString&)>;

    explicit convertButtonWidget(QWidget* parent = nullptr);

    void setInputFileName(const QString& path) { m_inputFile = path; }
    QString inputFileName() const { return m_inputFile; }
    void selectStartConvertPage();
    void selectConvertProgressPage();
    void setBtnText(const QString& text);
    void setProgress(int value);
    // Both replace the defaults (the folder dialog and the error box on the main
    // window).
    void setFolderChooser(std::function<QString(const QString&, const QString&)> chooser);
    void setErrorReporter(ErrorReporter reporter) { m_report = std::move(reporter); }
    convertFileParamWidget* paramWidget() const { return m_pParam; }
    // The path of the job file of the last conversion started here, without
    // extension.
    QString outputBase() const { return m_outputBase; }

    QPushButton* m_pBtnConvert = nullptr;
    QProgressBar* m_pProgressbarConvert = nullptr;

public slots:
    void startConvertBtn_pushdown();
    void recieveConvertParam(QString desName, QString resinType, int resinTypeId);
    void reciveConvertProgress(int value);
    void recieveConvertOpenFail();
    void recieveConvertWriteFail();
    void recieveConvertFail(const QString& reason);

private:
    void failed(const QString& text);

    QString m_inputFile;
    QString m_outputBase;
    convertFileParamWidget* m_pParam = nullptr;
    ErrorReporter m_report;
};
