// Program entry: the application, the main window, the About window, the
// language, the message loop, and the main window's end.
#include "app/about.h"
#include "app/mainwindow.h"
#include "app/twodwindow.h"
#include "chrome/chromelook.h"
#include "chrome/hints.h"
#include "platform/appdir.h"
#include "platform/settings.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    // A Wayland session lets no program place its own windows, which the
    // stored position and the snapping need; run through X when it is there.
    preferX11Platform();
    // The windows grow with the desktop's scale, rounded to a whole number.
    chrome::useWholeScaleFactors();

    QApplication app(argc, argv);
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

    fm.show();
    // A file given on the command line (a file manager's "Open with"): a
    // list opens in the list window, a picture or PDF is read.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        fm.openFile(arguments.at(1));
    const int result = app.exec();
    fm.FormDestroy();
    return result;
}
