#include "ui/Icons.h"

#include "assets/Assets.h"

namespace tarvi {

namespace {
QString resource(const QString& name) {
    static const bool ready = (initAssets(), true);
    Q_UNUSED(ready);
    return QStringLiteral(":/assets/") + name;
}
} // namespace

namespace icons {

QIcon named(const QString& name) {
    return QIcon(resource(name));
}

QPixmap picture(const QString& name) {
    return QPixmap(resource(name));
}

} // namespace icons

} // namespace tarvi
