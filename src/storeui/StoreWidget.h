#pragma once
#include <QWidget>

class ModelDetailWidget;
class ModelView;
class TitleUI;

// The store page of the main window: the title bar over either the model grid or the model
// detail page, handed to the store reply dispatcher, whose error and success reports become
// message boxes while the page shows. Logs the account in at start when the settings ask for it;
// the password comes from the credential store, never from the settings.
class StoreWidget : public QWidget
{
    Q_OBJECT
public:
    explicit StoreWidget(QWidget* parent = nullptr);
    // Takes its pages back from the dispatcher, which outlives them.
    ~StoreWidget() override;

    TitleUI* titleUi() const { return m_pTitleUI; }
    ModelView* modelView() const { return m_pModelView; }
    ModelDetailWidget* modelDetail() const { return m_pModelDetail; }

    // Reads group "KivoStroe" and, when "auto_login_flag" is set, logs "user_name" in with the
    // password the credential store holds for it. An older "pass_word" moves to the store first.
    static void autoLoginFromSettings();

public slots:
    void backward();
    void error(QString errorMsg);
    void success(QString msg);

private:
    void initWidget();
    void initConn();

    TitleUI* m_pTitleUI = nullptr;
    ModelView* m_pModelView = nullptr;
    ModelDetailWidget* m_pModelDetail = nullptr;
};
