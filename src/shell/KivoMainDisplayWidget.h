#pragma once
#include <QWidget>

class KivoDeviceInformationBar;
class KivoLayout;
class LibraryUI;
class StoreWidget;

// The page area under the title bar: the store page, the library page, the work area page and
// the printer list bar, side by side; the main window's page views show some and hide the others.
class KivoMainDisplayWidget : public QWidget
{
    Q_OBJECT
public:
    // Makes the pages of subsystems that are still stand-ins, so another page (the real one,
    // or a test double) can take a stand-in's place without the frame knowing.
    class PageFactory
    {
    public:
        virtual ~PageFactory() = default;
        virtual KivoLayout* createWorkArea(QWidget* parent);
        virtual KivoDeviceInformationBar* createDeviceBar(QWidget* parent);
    };

    explicit KivoMainDisplayWidget(QWidget* parent = nullptr);

    // Creates the four pages, hidden, the work area and the printer list bar through `pages`
    // (not kept; null: the default pages). Called once.
    void init(PageFactory* pages = nullptr);
    // Keeps the printer control pages' pop-ups beside their buttons after the window moved.
    void onMoving();

    StoreWidget* storePage() const { return m_pStoreWidget; }
    LibraryUI* libraryPage() const { return m_pLibraryUI; }
    KivoLayout* workArea() const { return m_pKivoLayout; }
    KivoDeviceInformationBar* deviceBar() const { return m_pDeviceBar; }

protected:
    void enterEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    StoreWidget* m_pStoreWidget = nullptr;
    LibraryUI* m_pLibraryUI = nullptr;
    KivoLayout* m_pKivoLayout = nullptr;
    KivoDeviceInformationBar* m_pDeviceBar = nullptr;
};
