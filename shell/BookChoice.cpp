#include "shell/BookChoice.h"

#include "shell/OfficeSetting.h"
#include "storage/ProgramFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tarvi {

namespace {

// A value that holds a comma reads back as a list: an address may hold one.
QString settingText(const QSettings& ini, const QString& key) {
    const QVariant value = ini.value(key);
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                    : value.toString().trimmed();
}

BookChoice refused(BookChoice::Fault fault, QString error) {
    BookChoice choice;
    choice.fault = fault;
    choice.error = std::move(error);
    return choice;
}

BookChoice inFolder(const QString& dir, std::optional<StoreAddress> store = std::nullopt) {
    BookChoice choice;
    choice.workingDirectory = dir;
    choice.store = store ? *store : StoreAddress::folder(dir);
    return choice;
}

// The working directory's data files, or the server its vardelo.INI names.
BookChoice workingDirectoryBook() {
    const QString dir = QDir::currentPath();
    const QSettings ini(QDir(dir).filePath(kSettingsFileName), QSettings::IniFormat);
    const QString url = settingText(ini, QStringLiteral("Store/Url"));
    if (url.isEmpty())
        return inFolder(dir);
    return inFolder(dir, StoreAddress::server(url, dir));
}

QString usersOwnFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("tarvi"));
}

// The folder or server an office names for all its stations in `path`:
//   [Book]
//   Dir=/srv/tarvi            or            Store=postgresql://host/book
BookChoice officeBook(const QString& path) {
    const OfficeSetting setting = readOfficeSetting(path);
    if (!setting.error.isEmpty())
        return refused(BookChoice::Fault::Setting, setting.error);
    // As the package installs it every line is commented out: the office has named no book.
    if (setting.values.isEmpty())
        return inFolder(usersOwnFolder());
    const QString dir = setting.values.value(QStringLiteral("Book/Dir"));
    const QString url = setting.values.value(QStringLiteral("Book/Store"));
    if (!dir.isEmpty() && !url.isEmpty())
        return refused(BookChoice::Fault::Setting,
                       QStringLiteral("В настройке %1 названы и папка книги (Dir), и сервер "
                                      "(Store): оставьте что-то одно.")
                           .arg(path));
    if (!url.isEmpty()) {
        if (!StoreAddress::isServerAddress(url))
            return refused(BookChoice::Fault::Setting,
                           QStringLiteral("Сервер книги в настройке %1 указан не адресом "
                                          "postgresql://…: %2")
                               .arg(path, url));
        // The windows' places are the user's own, beside nothing else of the book.
        return inFolder(usersOwnFolder(), StoreAddress::server(url, usersOwnFolder()));
    }
    if (dir.isEmpty())
        return refused(BookChoice::Fault::Setting,
                       QStringLiteral("В настройке %1 в разделе [Book] не названы ни папка "
                                      "книги (Dir), ни сервер (Store).")
                           .arg(path));
    // A shared folder that is missing is never made here: it may be a share not mounted yet,
    // and a book begun in its place would split the office's book in two.
    if (QDir::isRelativePath(dir) || !QFileInfo(dir).isDir())
        return refused(BookChoice::Fault::Setting,
                       QStringLiteral("Папка книги %1, названная в настройке %2, недоступна. "
                                      "Проверьте, подключена ли общая папка, или обратитесь "
                                      "к администратору.")
                           .arg(dir, path));
    return inFolder(QDir::cleanPath(dir));
}

// The setting in the system's configuration folders, not in the user's own.
BookChoice defaultBook() {
    const QString users = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        if (folder == users)
            continue;
        const QString path = QDir(folder).filePath(kOfficeSettingName);
        if (QFileInfo::exists(path))
            return officeBook(path);
    }
    return inFolder(usersOwnFolder());
}

} // namespace

BookChoice chooseBook(const QStringList& arguments) {
    QString dir, url;
    bool byDefault = false;
    int named = 0;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool takesValue = a == QStringLiteral("--dir") || a == QStringLiteral("--store");
        if (takesValue && i + 1 >= arguments.size())
            return refused(BookChoice::Fault::CommandLine,
                           QStringLiteral("%1 needs a value").arg(a));
        // An empty value is an unset variable in a script, not the working directory.
        if (takesValue && arguments[i + 1].isEmpty())
            return refused(BookChoice::Fault::CommandLine,
                           QStringLiteral("%1 needs a value, not an empty one").arg(a));
        if (a == QStringLiteral("--dir"))
            dir = arguments[++i];
        else if (a == QStringLiteral("--store"))
            url = arguments[++i];
        else if (a == QStringLiteral("--default-book"))
            byDefault = true;
        else if (a.startsWith(QLatin1Char('-')))
            return refused(BookChoice::Fault::CommandLine,
                           QStringLiteral("unknown option %1").arg(a));
        else if (a == QStringLiteral("data") || a == QStringLiteral("print") ||
                 a == QStringLiteral("batch"))
            // Only the book's folder or server may come before a verb.
            return refused(
                BookChoice::Fault::CommandLine,
                QStringLiteral("only --dir or --store may come before the verb %1").arg(a));
        else
            return refused(BookChoice::Fault::CommandLine,
                           QStringLiteral("unknown verb %1").arg(a));
        ++named;
    }
    if (named > 1)
        return refused(BookChoice::Fault::CommandLine,
                       QStringLiteral("give only one of --dir, --store and --default-book"));
    if (byDefault)
        return defaultBook();
    if (!url.isEmpty()) {
        if (!StoreAddress::isServerAddress(url))
            return refused(BookChoice::Fault::CommandLine,
                           QStringLiteral("--store needs a postgresql:// address"));
        return inFolder(QDir::currentPath(), StoreAddress::server(url, QDir::currentPath()));
    }
    if (!dir.isEmpty()) {
        if (!QFileInfo(dir).isDir())
            return refused(BookChoice::Fault::CommandLine,
                           QStringLiteral("no such directory: %1").arg(dir));
        return inFolder(QFileInfo(dir).absoluteFilePath());
    }
    return workingDirectoryBook();
}

bool enterBook(BookChoice& choice) {
    // A folder made here is the user's own book: nobody else may enter it.
    const QFileInfo folder(choice.workingDirectory);
    const bool made =
        folder.isDir() ||
        (QDir().mkpath(folder.absolutePath()) &&
         QDir().mkdir(folder.absoluteFilePath(),
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    if (!made || !QDir::setCurrent(choice.workingDirectory)) {
        choice.fault = BookChoice::Fault::Setting;
        choice.error = QStringLiteral("Не удалось открыть папку книги %1.")
                           .arg(QDir::toNativeSeparators(choice.workingDirectory));
        return false;
    }
    return true;
}

} // namespace tarvi
