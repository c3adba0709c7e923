#include "ui/ToolbarButtons.h"

namespace tarvi {

QEvent::Type ToolbarButtonEvent::eventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace tarvi
