#pragma once

// Takes up the window's events until a condition holds. The deadline is only for a condition that
// never comes: a test waits for what the program shows, never for a time.

#include <QCoreApplication>

#include <chrono>

template <class Condition>
bool WaitFor(Condition done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}
