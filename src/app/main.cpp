#include <model/programfiles.h>
#include <ui/mainwindow.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

// The main window's designed size, in twips.
constexpr double MainWindowWidthTwips = 6225;
constexpr double MainWindowHeightTwips = 3225;

// The edges of the main window centred on the primary screen, for the first-start settings.
ProgramFilesOptions centredWindowOptions()
{
    ProgramFilesOptions options;
    options.createSettingsFile = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect geometry = screen->geometry();
        const double widthTwips = geometry.width() * 1440.0 / screen->logicalDotsPerInchX();
        const double heightTwips = geometry.height() * 1440.0 / screen->logicalDotsPerInchY();
        options.windowLeftTwips = (widthTwips - MainWindowWidthTwips) / 2;
        options.windowTopTwips = (heightTwips - MainWindowHeightTwips) / 2;
    }
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Both executables share one application name, so both find the same program directory.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("varnoke"));

    // The stores live from start-up to shut-down.
    Stores stores;
    const QString programDirectory = DecideProgramDirectory();
    if (const IoStatus status = PrepareProgramFiles(programDirectory, stores, centredWindowOptions());
        !status) {
        QMessageBox box(
            QMessageBox::NoIcon, QStringLiteral("Varnoke for Web BBS"), status.message, QMessageBox::Ok);
        box.exec();
    }

    MainWindow window;
    window.show();
    return app.exec();
}
