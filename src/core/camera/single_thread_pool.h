#pragma once

#include <QThreadPool>

// A worker of one thread: what is handed to it runs one piece at a time, in
// the order given, and never takes more than one core from the screen.
class SingleThreadPool : public QThreadPool {
public:
    SingleThreadPool() { setMaxThreadCount(1); }
};
