// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline of the benchmarks: the least a Qt Widgets program can do to show a tool window
// of the timer's size. Its start-up time, memory and idle load are the floor for this toolkit.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint);
    window.setWindowTitle(QStringLiteral("Empty window"));
    window.setFixedSize(344, 123);
    window.show();
    return QApplication::exec();
}
