// numbering_writer STORE COUNT NAME: adds COUNT senders named "NAME i" to the store (a
// folder or a postgresql:// address), each numbered automatically the way the sender form does it
// (prime, then insert). Exits 0 when every one was written and nothing was reported.

#include "HelperReporter.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <QDir>
#include <QString>
#include <cstdio>
#include <cstdlib>

using namespace tarvi;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: numbering_writer STORE COUNT NAME\n");
        return 2;
    }
    const StoreAddress store =
        StoreAddress::parse(QString::fromLocal8Bit(argv[1]), QDir::currentPath());
    const int count = std::atoi(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    HelperReporter reporter;
    DataFiles files(store, reporter);
    if (!files.otkogoRelation().open())
        return 1;
    FileAccess& otkogo = files.otkogo();
    for (int i = 1; i <= count; ++i) {
        if (!otkogo.primeRecord())
            return 1;
        otkogo.buffer().setText(otk::OTKOGO1, QStringLiteral("%1 %2").arg(name).arg(i));
        if (!otkogo.insert())
            return 1;
    }
    return reporter.count == 0 ? 0 : 1;
}
