// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Runs the event loop until the watched widget has painted (ten seconds at the most): the window
// benchmarks time a window and its floor up to their first paint.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget)
        : m_widget(widget) {
        widget->installEventFilter(this);
    }
    void wait() {
        m_painted = false;
        QElapsedTimer limit;
        limit.start();
        while (!m_painted && limit.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_widget;
    bool m_painted = false;
};
