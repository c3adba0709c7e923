#include "Icons.h"

#include <QApplication>
#include <QFile>
#include <QStyle>

namespace icons {

QIcon named(const QString& name) {
    const QString resource = QStringLiteral(":/assets/") + name;
    if (QFile::exists(resource))
        return QIcon(resource);
    // Until a picture of its own exists, the closest standard one of the style.
    if (name.compare(QStringLiteral("WACANCEL.ICO"), Qt::CaseInsensitive) == 0)
        return QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton);
    return {};
}

} // namespace icons
