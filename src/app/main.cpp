#include <model/filesizesignal.h>
#include <model/programfiles.h>
#include <model/version.h>
#include <ui/forms/appcontext.h>
#include <ui/forms/mainwindow.h>
#include <ui/forms/widgetpickers.h>
#include <ui/widgets/prompts.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    // Both executables share one application name, so both find the same program directory.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(u"varnoke"_s);
    QGuiApplication::setDesktopFileName(QLatin1String(VarnokeAppId));

    // Qt's own buttons and boxes speak Japanese like the rest of the program.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Japanese, QLocale::Japan), u"qtbase"_s, u"_"_s,
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);

    // The stores live from start-up to shut-down.
    Stores stores;
    StoreFiles files(DecideProgramDirectory(), stores);
    DialogState state;
    WidgetPrompts prompts;
    WidgetPickers pickers(prompts);

    MainWindow window(AppContext { stores, files, state, prompts, pickers });
    window.startUp();
    window.show();
    return app.exec();
}
