#pragma once

#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <unistd.h>
#include <vector>

namespace tarvi {

// Small helpers shared by the storage and command-line tests.
namespace testing {

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Adds a sender with the given number (0: numbered automatically); returns its number.
inline std::int64_t addSender(FileAccess& otkogo, std::int64_t id, const QString& name) {
    if (id == 0) {
        if (!otkogo.primeRecord())
            return 0;
        otkogo.buffer().setText(otk::OTKOGO1, name);
        return otkogo.insert() ? otkogo.buffer().number(otk::ID) : 0;
    }
    otkogo.buffer().clear();
    otkogo.buffer().setNumber(otk::ID, id);
    otkogo.buffer().setText(otk::OTKOGO1, name);
    return otkogo.add() ? id : 0;
}

// Adds a recipient of sender `sender` with the recipient number `id`.
inline bool addRecipient(FileAccess& komu, std::int64_t sender, std::int64_t id,
                         const QString& name) {
    komu.buffer().clear();
    komu.buffer().setNumber(kom::IDOTKOGO, sender);
    komu.buffer().setNumber(kom::ID, id);
    komu.buffer().setText(kom::KOMU1, name);
    return komu.add();
}

// A sender numbered automatically, with an index, as a clerk adds one; returns its number.
inline std::int64_t addNumberedSender(FileAccess& otkogo, const QString& name) {
    otkogo.buffer().clear();
    otkogo.buffer().setText(otk::OTKOGO1, name);
    otkogo.buffer().setNumber(otk::INDEX1, 620014);
    otkogo.primeRecord(true);
    otkogo.insert();
    return otkogo.buffer().number(otk::ID);
}

// A recipient of `sender` numbered automatically, with an index; returns its number.
inline std::int64_t addNumberedRecipient(FileAccess& komu, std::int64_t sender,
                                         const QString& name) {
    komu.buffer().clear();
    komu.buffer().setNumber(kom::IDOTKOGO, sender);
    komu.buffer().setText(kom::KOMU1, name);
    komu.buffer().setNumber(kom::INDEX2, 614000);
    komu.primeRecord(true);
    komu.insert();
    return komu.buffer().number(kom::ID);
}

// "sender/number KOMU1 | KUDA1 | INDEX2" for every recipient, in number order.
inline QStringList recipientSummaries(FileAccess& komu) {
    QStringList out;
    komu.setKey(keys::KOM_K2);
    while (komu.next() == FileStatus::Ok) {
        const Record& r = komu.buffer();
        out << QStringLiteral("%1/%2 %3 | %4 | %5")
                   .arg(r.number(kom::IDOTKOGO))
                   .arg(r.number(kom::ID))
                   .arg(r.text(kom::KOMU1), r.text(kom::KUDA1))
                   .arg(r.number(kom::INDEX2));
    }
    return out;
}

// Values of `field` of every record in position order; stops at the first failed read and
// leaves its status in `status`.
inline std::vector<std::int64_t> numbersInPositionOrder(FileAccess& file, const Field& field,
                                                        FileStatus* status = nullptr) {
    std::vector<std::int64_t> values;
    file.setPositions();
    FileStatus s;
    while ((s = file.next()) == FileStatus::Ok)
        values.push_back(file.buffer().number(field));
    if (status)
        *status = s;
    return values;
}

// Values of `field` of the records of key `key`, read a page at a time in `direction`.
inline std::vector<std::int64_t> numbersInKeyOrder(FileAccess& file, int key, const Field& field,
                                                   Direction direction = Direction::Forward,
                                                   int pageSize = 100) {
    std::vector<std::int64_t> values;
    std::optional<KeyPoint> from;
    const Field& keyField = *file.layout().keys[key].component;
    Record r(file.layout());
    for (;;) {
        std::vector<StoredRecord> page;
        if (file.readPage(key, from, direction, pageSize, page) != FileStatus::Ok)
            break;
        for (const StoredRecord& row : page) {
            r.setImage(row.image);
            values.push_back(r.number(field));
            from = KeyPoint{r.number(keyField), row.position};
        }
        if (int(page.size()) < pageSize)
            break;
    }
    return values;
}

// Makes a directory read-only for everybody, root included, while it lives: a read-only bind
// mount over itself when the process may mount, else (not root) the mode bits.
class ReadOnlyDirectory {
  public:
    explicit ReadOnlyDirectory(QString dir) : m_dir(std::move(dir)) {
        if (::geteuid() == 0) {
            if (run({QStringLiteral("--bind"), m_dir, m_dir})) {
                m_mounted = true;
                m_active = run({QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), m_dir});
            }
            if (!m_active)
                m_reason = QStringLiteral("running as root and a read-only bind mount of %1 is "
                                          "not possible here, so nothing stops writing")
                               .arg(m_dir);
            return;
        }
        const QDir d(m_dir);
        for (const QString& name : d.entryList(QDir::Files))
            QFile::setPermissions(d.filePath(name), QFile::ReadOwner | QFile::ReadGroup);
        QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::ExeOwner);
        m_chmodded = true;
        m_active = true;
    }
    ~ReadOnlyDirectory() {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir});
        if (m_chmodded) {
            QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const QDir d(m_dir);
            for (const QString& name : d.entryList(QDir::Files))
                QFile::setPermissions(d.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
    ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

    bool active() const { return m_active; }
    QString reason() const { return m_reason; }

  private:
    static bool run(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("mount"), args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    QString m_dir;
    QString m_reason;
    bool m_mounted = false;
    bool m_chmodded = false;
    bool m_active = false;
};

} // namespace testing

} // namespace tarvi

// Readable failures when two lists of numbers differ.
template <> inline char* QTest::toString(const std::vector<std::int64_t>& values) {
    QByteArray text = "{";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + QByteArray::number(qint64(values[i]));
    return qstrdup(text + "}");
}
