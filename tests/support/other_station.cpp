// Another station: one change to the recipients of a book, committed. It then writes the
// recipient's KOM:ID and the moment of the commit (the system's monotonic clock, in
// nanoseconds, the same for every process) on one line, so that a test or benchmark can time
// how soon the lists of a running program show it.
//   other_station STORE rewrite ID TEXT   gives recipient KOM:ID the name TEXT (KOM:KOMU1)
//   other_station STORE add SENDER TEXT   adds a recipient named TEXT to sender SENDER
//   other_station STORE delete ID         deletes recipient KOM:ID
//   other_station STORE replace ID        empties the recipients' file and writes back every
//                                         recipient but KOM:ID, as an import replacing the
//                                         book does: the records take new places
// STORE: a folder or a postgresql:// address. Exit status 0 when the change was committed.

#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <time.h>
#include <vector>

using namespace tarvi;

namespace {

bool fetchRecipient(FileAccess& komu, const QString& id) {
    komu.buffer().setNumber(kom::ID, id.toLongLong());
    return komu.fetch(keys::KOM_K2) == FileStatus::Ok;
}

bool change(FileAccess& komu, const QStringList& args) {
    const QString& verb = args[2];
    if (verb == QLatin1String("rewrite") && args.size() == 5) {
        if (!fetchRecipient(komu, args[3]))
            return false;
        komu.buffer().setText(kom::KOMU1, args[4]);
        return komu.update(false) == FileAccess::WriteResult::Done;
    }
    if (verb == QLatin1String("add") && args.size() == 5) {
        komu.buffer().clear();
        komu.buffer().setNumber(kom::IDOTKOGO, args[3].toLongLong());
        komu.buffer().setText(kom::KOMU1, args[4]);
        return komu.insert();
    }
    if (verb == QLatin1String("delete") && args.size() == 4)
        return fetchRecipient(komu, args[3]) && komu.erase() == FileStatus::Ok;
    if (verb == QLatin1String("replace") && args.size() == 4) {
        std::vector<QByteArray> kept;
        for (FileStatus s = komu.first(keys::KOM_K2); s == FileStatus::Ok; s = komu.next())
            if (komu.buffer().number(kom::ID) != args[3].toLongLong())
                kept.push_back(komu.buffer().image());
        // In one transaction, as the import writes it: the lists see the book before or after.
        if (komu.file().begin() != FileStatus::Ok || komu.removeAll() != FileStatus::Ok)
            return false;
        for (const QByteArray& image : kept) {
            StoredRecord stored;
            if (komu.file().add(image, stored) != FileStatus::Ok)
                return false;
        }
        if (!kept.empty())
            komu.buffer().setImage(kept.back()); // the number written out is the last one's
        return komu.file().commit() == FileStatus::Ok;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    ScriptedReporter reporter;
    DataFiles files(StoreAddress::parse(args[1], QDir::currentPath()), reporter);
    if (!files.komuRelation().open())
        return 1;
    FileAccess& komu = files.komu();
    if (!change(komu, args))
        return 1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld %lld\n", static_cast<long long>(komu.buffer().number(kom::ID)),
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    return 0;
}
