/*
 * Shows an empty main window and runs the event loop until the application quits.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    // Default-constructed QSettings and the AppDataLocation folder are derived from these names,
    // so they are set before anything else runs.
    QCoreApplication::setOrganizationName("KIVO");
    QCoreApplication::setApplicationName("Kivo");
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Kivo");
    window.setMinimumSize(1200, 830);
    window.show();
    return app.exec();
}
