/*
 * Joins the store's filter, search and account controls in one widget that is also a user
 * delegate, so a logout reaches it as a virtual call to userLogout(). Signals of the child widgets
 * enter through the on_ slots, and the sig_ signals carry requests and choices out. The chosen
 * printer type and category are held as ints beside the combo boxes.
 */
#pragma once
#include "KivoStoreHttpOper.h"
#include "KivoStoreKivoModel.h"
#include "KivoStoreUser.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The bar across the store page: printer type, category, sort and price filters, the search
// field, and Payment, My Wishlist and My Cart; Back on the detail, wishlist and cart pages. Each
// filter or button stores the filter state in the service client, shows the busy overlay and
// sends its request; the dispatcher calls updateUI for the page the reply shows. GUI thread only.
class TitleUI : public QWidget, public KivoStore::User::UserDelegate
{
    Q_OBJECT
public:
    explicit TitleUI(QWidget* parent = nullptr);
    ~TitleUI() override;

    void updateUI(KivoStore::HttpOper::OperType type);
    void setPrinceVisible(bool visible);
    bool returnIsVisible() const;
    void userLogout() override;

    // The fixed sort names the service client recognises.
    static const QStringList& sortNames();

    // The accessors from here to cartButton() hand out the bar's own widgets: each is null until
    // its widget has been created, and the caller gets no ownership.
    QPushButton* returnButton() const { return m_pBtnReturnLast; }
    QComboBox* printerTypeCombo() const { return m_pComboBoxPrinterType; }
    QComboBox* categoryCombo() const { return m_pComboBoxCategory; }
    QComboBox* sortCombo() const { return m_pComboBoxSort; }
    QSpinBox* fromBox() const { return m_pSpinboxFrom; }
    QSpinBox* toBox() const { return m_pSpinboxTo; }
    QLineEdit* searchEdit() const { return m_pLineEditSearch; }
    QPushButton* searchButton() const { return m_pBtnSearch; }
    QPushButton* payButton() const { return m_pBtn_title_Pay; }
    QPushButton* favoriteButton() const { return m_pBtn_title_Favorite; }
    QPushButton* cartButton() const { return m_pBtnMycar; }
    int modelCategory() const { return m_modelCategory; }
    int printerType() const { return m_printerType; }

signals:
    // The types are fully qualified because moc keeps signatures as text, and a string-based
    // connection must use the same spelling.
    void sig_PrinterTypeChanged(KivoStore::KivoModel::PrinterType pt);
    void sig_ModelChanged(KivoStore::KivoModel::ModelType type);
    void sig_payment();
    void sig_SearchModelText(QString text);
    void sig_Logout();
    void sig_DonePayment(QString text);
    void sig_back();
    void sig_MyShopCarList();
    void sig_MyWishlist();
    void sig_buyedModel();
    void sig_SearchModelType(QString text, KivoStore::KivoModel::ModelType type);

public slots:
    // QMetaObject::connectSlotsByName looks for names of the form on_object_signal, so for a
    // connection made that way, renaming the slot or the object breaks it without a compile error.
    void on_m_pBtnReturnLast_clicked();
    // QComboBox sends activated only for a choice made by the user, so setting the index from code
    // does not reach a slot bound to it.
    void on_m_pComboBoxPrinterType_activated(const QString& text);
    void on_m_pComboBoxCategory_activated(const QString& text);
    // Unlike activated, currentTextChanged also follows changes made from code, and so does
    // valueChanged of the spin boxes below; filling or resetting these controls can therefore
    // reach the slots unless signals are blocked.
    void on_m_pComboBoxSort_currentTextChanged(const QString& text);
    void on_m_pSpinboxFrom_valueChanged(int value);
    void on_m_pSpinboxTo_valueChanged(int value);
    void on_m_pBtnSearch_clicked();
    void on_m_pBtn_title_Pay_clicked();
    void on_m_pBtn_title_Favorite_clicked();
    void on_m_pBtnMycar_clicked();
    void slot_hasModelType();
    void slot_resetModelType();
    void slot_Logout();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initWidget();
    void initConn();
    void sortInit();
    void storeFilter();
    void showBusy();
    void requireCategory();
    static KivoStore::KivoModel::ModelType asModelType(int value);

    // Both start at 1, so the getters return a defined value before any choice is made.
    int m_modelCategory = 1;
    int m_printerType = 1;
    int m_savedCategoryIndex = 0;

    QHBoxLayout* m_pRow = nullptr;
    QHBoxLayout* m_pSearchLayout = nullptr;
    QPushButton* m_pBtnReturnLast = nullptr;
    QWidget* m_pWidgetCategory = nullptr;
    QLabel* m_pLabelPrinterType = nullptr;
    QComboBox* m_pComboBoxPrinterType = nullptr;
    QLabel* m_pLabelCategory = nullptr;
    QComboBox* m_pComboBoxCategory = nullptr;
    QWidget* m_pWidgetSort = nullptr;
    QLabel* m_pLabelSort = nullptr;
    QComboBox* m_pComboBoxSort = nullptr;
    QSpinBox* m_pSpinboxFrom = nullptr;
    QLabel* m_pLabelDash = nullptr;
    QSpinBox* m_pSpinboxTo = nullptr;
    QWidget* m_pWidgetSearch = nullptr;
    QLineEdit* m_pLineEditSearch = nullptr;
    QPushButton* m_pBtnSearch = nullptr;
    QPushButton* m_pBtn_title_Pay = nullptr;
    QPushButton* m_pBtn_title_Favorite = nullptr;
    QPushButton* m_pBtnMycar = nullptr;
    QFrame* m_pLine = nullptr;
};
