#include <QApplication>
#include <QWidget>

// The yardstick for start-up and memory: Qt Widgets showing one empty window of the main
// window's size, and nothing else.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(1004, 542);
    window.show();
    return QApplication::exec();
}
