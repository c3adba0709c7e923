#include "ui/ToolbarButtons.h"

QEvent::Type ToolbarButtonEvent::eventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}
