// numbering_writer DIR COUNT NAME: adds COUNT senders named "NAME i" to the data files in
// DIR, each numbered automatically the way the sender form does it (prime, then insert).
// Exits 0 when every one was written and nothing was reported.

#include "DataFiles.h"
#include "HelperReporter.h"
#include "Schema.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: numbering_writer DIR COUNT NAME\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    HelperReporter reporter;
    DataFiles files(dir, reporter);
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
