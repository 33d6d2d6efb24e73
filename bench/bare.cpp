#include <QApplication>
#include <QWidget>

// The yardstick for start-up and memory: Qt Widgets showing one empty window of the main
// window's size, and nothing else.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(KALIMBARA_CLIENT_WIDTH, KALIMBARA_CLIENT_HEIGHT);
    window.show();
    return QApplication::exec();
}
