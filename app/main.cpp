// Program entry: the application, the main window, the About window, the
// language, the message loop, and the main window's end.
#include "app/about.h"
#include "app/mainwindow.h"
#include "app/platform/exitsignals.h"
#include "app/platform/instance.h"
#include "app/twodwindow.h"
#include "chrome/chromelook.h"
#include "chrome/hints.h"
#include "platform/appdir.h"
#include "platform/settings.h"

#include <QApplication>
#include <QIcon>
#include <QSessionManager>

namespace {

// The ways the program is asked to end from outside close the main window,
// as its close button does, so that the product store and the settings are
// written: SIGTERM, SIGINT and SIGHUP without a question, the desktop's
// logout with one where the desktop lets the program ask.
void closeOnExitRequests(QApplication& app, Tfm& fm, TExitRequests& requests) {
    QObject::connect(&requests, &TExitRequests::signalled, &fm,
                     [&fm](int) { fm.closeForExit(false); });
#if QT_CONFIG(sessionmanager)
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &fm,
                     [&fm](QSessionManager& manager) {
                         const bool ask = manager.allowsInteraction();
                         if (!fm.closeForExit(ask))
                             manager.cancel();
                         if (ask)
                             manager.release();
                     });
#endif
    // The main window closed: the program ends, whatever else is open.
    QObject::connect(&fm, &TCustomGlueForm::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
}

} // namespace

int main(int argc, char* argv[]) {
    // A Wayland session lets no program place its own windows, which the
    // stored position and the snapping need; run through X when it is there.
    preferX11Platform();
    // The windows grow with the desktop's scale, rounded to a whole number.
    chrome::useWholeScaleFactors();

    QApplication app(argc, argv);
    // A file given while the program runs already goes to the running one,
    // which keeps its language and settings.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && handToRunningProgram(arguments.at(1)))
        return 0;
    chrome::installFlatLook(app);
    // Every hint shows in the flat hint window; the main window's status
    // line follows the same application hints.
    THints::application()->setHintWindowEnabled(true);
    QCoreApplication::setOrganizationName(QLatin1String(kOrganisation));
    QCoreApplication::setApplicationName(QLatin1String(kApplication));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zintarra"));
    QIcon icon(QStringLiteral(":/chrome/zintarra_32.png"));
    icon.addFile(QStringLiteral(":/chrome/zintarra_16.png"));
    QApplication::setWindowIcon(icon);

    Tfm fm;
    TfmAbout fmAbout(fm.CheckCount);
    fm.setAboutWindow(&fmAbout);
    TfmTwoD fmTwoD;
    fm.setTwoDWindow(&fmTwoD);
    fm.SetLanguage(fm.CurrentLanguage);

    TExitRequests exitRequests;
    closeOnExitRequests(app, fm, exitRequests);
    TInstanceServer instance;
    QObject::connect(&instance, &TInstanceServer::fileHanded, &fm, [&fm](const QString& path) {
        fm.TrayIconClick();
        fm.openFile(path);
    });
    instance.listen();

    fm.show();
    // A file given on the command line (a file manager's "Open with"): a
    // list opens in the list window, a picture or PDF is read.
    if (arguments.size() > 1)
        fm.openFile(arguments.at(1));
    const int result = app.exec();
    fm.FormDestroy();
    return result;
}
