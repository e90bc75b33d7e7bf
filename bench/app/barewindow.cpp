// The yardstick of bench/app/startup.sh: a bare Qt Widgets window, as small
// as a Qt program that shows a window can be.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(420, 300);
    window.show();
    return app.exec();
}
