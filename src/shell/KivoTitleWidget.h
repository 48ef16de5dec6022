#pragma once
#include <QList>
#include <QPoint>
#include <QWidget>

class KivoPushButton;
class KivoTextButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

// The 50-pixel bar across the top of the main window: logo, the three page buttons, login and
// account controls, the help menu and the printer-model list through which the user chooses the
// application's printer type. Dragging the bar moves the main window.
class KivoTitleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KivoTitleWidget(QWidget* parent = nullptr);

    // Page buttons: 0 "Store", 1 "Library", 2 "Control".
    QPushButton* pageButton(int index) const { return m_pageButtons.value(index, nullptr); }
    QPushButton* loginButton() const;
    QPushButton* accountButton() const { return m_pBtnAccount; }
    QPushButton* helpButton() const { return m_pBtnHelp; }
    QComboBox* printerModelList() const { return m_pPrinterModel; }
    QMenu* accountMenu() const { return m_pAccountMenu; }
    QMenu* helpMenu() const { return m_pHelpMenu; }

    // The models the list offers, in list order.
    static const QStringList& printerModels();

public slots:
    // Selects and applies the entry named type; an unknown name warns and changes nothing.
    void setPrinterModel(QString printerType);
    // Checks the page button whose index is the number in the text and unchecks the others.
    void turnPage(QString current_page);
    // Makes list entry index the application's printer type.
    void onType_changed(int index);
    void onUpdateForSlicing(bool slicing);
    void onHelpButtonPressed();
    void onAccountButtonPressed();
    void onHelp();
    void onVersionNotes();
    void onChangedPassword();
    void onLogout();
    void onAbout();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_pLabelLogo = nullptr;
    QLabel* m_pLabelLogoText = nullptr;
    QComboBox* m_pPrinterModel = nullptr;
    QPushButton* m_pBtnAccount = nullptr;
    KivoTextButton* m_pBtnLogin = nullptr;
    QPushButton* m_pBtnHelp = nullptr;
    KivoPushButton* m_pBtnLoginMenu = nullptr;
    QList<QPushButton*> m_pageButtons;
    QHBoxLayout* m_pLayout = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QPoint m_pressPosition;
    QMenu* m_pAccountMenu = nullptr;
    QMenu* m_pHelpMenu = nullptr;
};
