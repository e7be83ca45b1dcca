// Answering the window's modal dialogs and message boxes from a script: each opens inside its
// own event loop, so the answer is set up before the action that opens it and given from a
// timer once the window shows.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "platform/qt/qt_dialog_runner.h"

// Runs `act` on the next modal window of type W to come up (a parameter dialog, a message box).
template <class W>
void OnNextModal(std::function<void(W*)> act) {
    auto* timer = new QTimer(qApp);  // freed with the application at the latest
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
}

inline QLineEdit* Edit(QWidget* dialog, int id) {
    return dialog->findChild<QLineEdit*>(ControlObjectName(id));
}
inline void Type(QWidget* dialog, int id, const QString& text) {
    Edit(dialog, id)->setText(text);
}
inline void Press(QWidget* dialog, int id) {
    dialog->findChild<QPushButton*>(ControlObjectName(id))->click();
}
