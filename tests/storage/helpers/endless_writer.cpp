// endless_writer STORE: adds senders one transaction at a time until it is stopped, printing
// "NUMBER" on standard output as soon as the sender with that number is written for good.

#include "HelperReporter.h"
#include "storage/DataFiles.h"
#include "storage/Schema.h"

#include <QDir>
#include <QString>
#include <cstdio>

using namespace tarvi;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: endless_writer STORE\n");
        return 2;
    }
    HelperReporter reporter;
    DataFiles files(StoreAddress::parse(QString::fromLocal8Bit(argv[1]), QDir::currentPath()),
                    reporter);
    if (!files.otkogoRelation().open())
        return 1;
    FileAccess& otkogo = files.otkogo();
    for (int i = 0; i < 1000000; ++i) {
        otkogo.buffer().clear();
        otkogo.buffer().setText(otk::OTKOGO1, QStringLiteral("Запись %1").arg(i + 1));
        otkogo.buffer().setText(otk::OTKUDA1, QString(50, QLatin1Char('x')));
        if (!otkogo.insert()) // numbers and adds in one transaction
            return 1;
        std::printf("%lld\n", static_cast<long long>(otkogo.buffer().number(otk::ID)));
        std::fflush(stdout);
    }
    return 0;
}
