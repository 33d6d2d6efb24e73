// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QWidget>

// The yardstick for start-up and memory: Qt Widgets showing one empty window of the main
// window's size, and nothing else.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
#ifdef BARE_TOOL_WINDOW
    // Of the main window's kind where that is a tool window with a fixed frame (Windows): Wine
    // shows such a window about 200 ms sooner than a framed one, more than the program's own
    // start-up takes.
    window.setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
#endif
    window.setFixedSize(KALIMBARA_CLIENT_WIDTH, KALIMBARA_CLIENT_HEIGHT);
    window.show();
    return QApplication::exec();
}
