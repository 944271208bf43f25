// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ErrorBox.h"

#include "platform/Cp1251.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

QString& title() {
    static QString current;
    return current;
}

ErrorBoxSink& sink() {
    static ErrorBoxSink current;
    return current;
}

void showBox(const QString& boxTitle, const QString& text) {
    if (sink()) {
        sink()(boxTitle, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, boxTitle, text, QMessageBox::Ok);
    box.exec();
}

} // namespace

void setApplicationTitle(const QString& newTitle) {
    title() = newTitle;
}

QString applicationTitle() {
    return title();
}

void setErrorBoxSink(ErrorBoxSink newSink) {
    sink() = std::move(newSink);
}

void showErrorBox(const std::string& message) {
    showBox(applicationTitle(), fromCp1251(withFullStop(message)));
}

void guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        showErrorBox(error.what());
    }
}

void showFatalStartupError(const Error& error) {
    showBox(QStringLiteral("Application Error"), QString::fromStdString(error.kind()) +
                                                     QStringLiteral(": ") +
                                                     fromCp1251(withFullStop(error.what())));
}

} // namespace platform
