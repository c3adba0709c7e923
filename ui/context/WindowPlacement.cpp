#include "ui/context/WindowPlacement.h"

#include "storage/BookFolderRights.h"

#include <QDir>
#include <QFileInfo>

namespace tarvi {

namespace {
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

QString key(const QString& section, const char* name) {
    return section + QLatin1Char('/') + QLatin1String(name);
}
} // namespace

PlacementSettings::PlacementSettings(const QString& fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

PlacementSettings::~PlacementSettings() = default;

std::optional<Placement> PlacementSettings::read(const QString& section) const {
    if (!m_settings->childGroups().contains(section))
        return std::nullopt;
    Placement p;
    p.maximized = m_settings->value(key(section, "Maximize")).toString() == kYes;
    p.minimized = m_settings->value(key(section, "Minimize")).toString() == kYes;
    bool okX = false, okY = false;
    const int x = m_settings->value(key(section, "XPos")).toInt(&okX);
    const int y = m_settings->value(key(section, "YPos")).toInt(&okY);
    if (okX && okY)
        p.position = QPoint(x, y);
    bool okW = false, okH = false;
    const int w = m_settings->value(key(section, "Width")).toInt(&okW);
    const int h = m_settings->value(key(section, "Height")).toInt(&okH);
    if (okW && okH && w > 0 && h > 0)
        p.size = QSize(w, h);
    return p;
}

void PlacementSettings::write(const QString& section, const Placement& placement, bool resizable) {
    m_settings->setValue(key(section, "Maximize"), placement.maximized ? kYes : kNo);
    m_settings->setValue(key(section, "Minimize"), placement.minimized ? kYes : kNo);
    const bool normal = !placement.maximized && !placement.minimized;
    if (normal && placement.position) {
        m_settings->setValue(key(section, "XPos"), placement.position->x());
        m_settings->setValue(key(section, "YPos"), placement.position->y());
    } else {
        m_settings->remove(key(section, "XPos"));
        m_settings->remove(key(section, "YPos"));
    }
    if (normal && resizable && placement.size) {
        m_settings->setValue(key(section, "Width"), placement.size->width());
        m_settings->setValue(key(section, "Height"), placement.size->height());
    } else {
        m_settings->remove(key(section, "Width"));
        m_settings->remove(key(section, "Height"));
    }
}

void PlacementSettings::writeIndex() {
    m_settings->setValue(QStringLiteral("__Dont_Touch_Me__/Sectors"), 0);
}

QString PlacementSettings::choice(const QString& section, const char* name) const {
    return m_settings->value(key(section, name)).toString();
}

void PlacementSettings::setChoice(const QString& section, const char* name, const QString& value) {
    m_settings->setValue(key(section, name), value);
}

bool PlacementSettings::sync() {
    m_settings->sync();
    const bool written = m_settings->status() == QSettings::NoError;
    return keepBookFilePrivate(m_settings->fileName()) && written;
}

QString PlacementSettings::whyNotKept() const {
    if (m_settings->isWritable())
        return {};
    const QFileInfo file(m_settings->fileName());
    if (file.exists())
        return QStringLiteral("Места окон не сохраняются: файл %1 может изменять только его "
                              "владелец (%2). Разрешите это группе: chmod g+w '%1'")
            .arg(QDir::toNativeSeparators(file.absoluteFilePath()), file.owner());
    return QStringLiteral("Места окон не сохраняются: в папку %1 нельзя записать файл %2.")
        .arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName());
}

} // namespace tarvi
