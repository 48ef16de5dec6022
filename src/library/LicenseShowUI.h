#pragma once
// The content-licence terms of a purchased model, shown before its job file is downloaded: the
// licence's marks and one sentence naming it. "AGREE && DOWNLOAD" is the only way forward; the
// page keeps one window, hidden until a download control asks for it.
#include "KivoDialog.h"

#include <QString>

class QPushButton;
class QTextBrowser;

class LicenseShowUI : public KivoDialog
{
    Q_OBJECT
public:
    LicenseShowUI(QString title, QWidget* parent);

    // The untranslated name of a licence code (empty for an unknown one).
    static const char* licenseName(int code);
    // Repeats the constructor's form set-up.
    void initWidget();

    QPushButton* pushButton_icon[6] = {};
    QTextBrowser* textBrowser = nullptr;
    QPushButton* pushButton_Agree = nullptr;

signals:
    void agreeBtnClicked();
    // The window was closed without agreeing.
    void sig_dismissed();

public slots:
    void setLicenseContents(int id);
    void on_m_BtnAgree_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildForm();

    QWidget* m_form = nullptr;
    bool m_agreeing = false;
};
