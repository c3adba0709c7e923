#pragma once

#include "Reporter.h"

#include <QPointer>
#include <QWidget>

// Messages as message boxes over the application's windows. After a fatal message the
// program ends through the application's normal shutdown, so files are closed in order.
class MessageBoxReporter final : public Reporter {
public:
    void notice(const Message& message) override;
    bool question(const Message& message) override;
    void fatal(const Message& message) override;
};
