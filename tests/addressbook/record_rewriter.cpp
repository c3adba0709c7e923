// Another station: rewrites the recipient with the given KOM:ID, setting KOM:KOMU1.
//   record_rewriter STORE ID TEXT   (STORE: a folder or a postgresql:// address)

#include "storage/DataFiles.h"
#include "storage/Schema.h"
#include "support/ScriptedReporter.h"

#include <QCoreApplication>
#include <QDir>

using namespace tarvi;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    ScriptedReporter reporter;
    DataFiles files(StoreAddress::parse(args[1], QDir::currentPath()), reporter);
    if (!files.komuRelation().open())
        return 1;
    FileAccess& komu = files.komu();
    komu.buffer().setNumber(kom::ID, args[2].toLongLong());
    if (komu.fetch(keys::KOM_K2) != FileStatus::Ok)
        return 1;
    komu.buffer().setText(kom::KOMU1, args[3]);
    return komu.update(false) == FileAccess::WriteResult::Done ? 0 : 1;
}
